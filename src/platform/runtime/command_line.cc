/*
 * Reads a program's arguments against its CommandLineSpec and either fills a CommandLine or gives
 * the exit status to end with. ReadCommandLine first sorts all arguments into options and
 * operands, then answers --help and --version, and checks the number of operands last. Faults go
 * through Refuse to standard error with the usage text, which is built from the same spec.
 */
#include "platform/runtime/command_line.h"

#include <algorithm>
#include <cstdio>

#ifndef SUITE_VERSION
#error "SUITE_VERSION is set by the build (the project's version)"
#endif

namespace suite {
namespace {

const std::vector<OptionSpec>& CommonOptions() {
  static const std::vector<OptionSpec> common = {
      {"--help", "", "print this help and end"},
      {"--version", "", "print the suite's version and end"},
  };
  return common;
}

// The result points into `spec` or the static common list, so it must not outlive `spec`. A
// program's own option hides a common one of the same name.
const OptionSpec* FindOption(const CommandLineSpec& spec, const std::string& name) {
  for (const OptionSpec& o : spec.options)
    if (o.name == name) return &o;
  for (const OptionSpec& o : CommonOptions())
    if (o.name == name) return &o;
  return nullptr;
}

int Refuse(const CommandLineSpec& spec, const std::string& fault) {
  const std::string text = spec.program + ": " + fault + "\n" + UsageText(spec);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  return 2;
}

int Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushing here brings write errors to light, such as a full disk, while they can still become
  // status 1.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

std::string SuiteVersion() {
  return SUITE_VERSION;
}

std::string UsageText(const CommandLineSpec& spec) {
  std::string out = "Usage: " + spec.program;
  if (!spec.operands.empty()) out += " " + spec.operands;
  out += " [OPTION]...\nOptions:\n";
  std::vector<OptionSpec> all = spec.options;
  all.insert(all.end(), CommonOptions().begin(), CommonOptions().end());
  // The help texts line up two blanks after the longest head; "--block FILE" counts 7 + 1 + 4 =
  // 12.
  size_t width = 0;
  for (const OptionSpec& o : all)
    width = std::max(width, o.name.size() + (o.value.empty() ? 0 : o.value.size() + 1));
  for (const OptionSpec& o : all) {
    std::string head = o.name + (o.value.empty() ? "" : " " + o.value);
    out += "  " + head + std::string(width - head.size() + 2, ' ') + o.help + "\n";
  }
  if (!spec.more.empty()) out += "More in README.md, section \"" + spec.more + "\".\n";
  return out;
}

std::optional<int> ReadCommandLine(int argc, char** argv, const CommandLineSpec& spec,
                                   CommandLine& line) {
  line = CommandLine{};
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    // An empty argument and "-" alone are operands.
    if (a.size() < 2 || a[0] != '-') {
      line.operands.push_back(a);
      continue;
    }
    // Faults in this loop end the reading at once, so an unknown option is refused even on a line
    // that holds --help.
    const OptionSpec* o = FindOption(spec, a);
    if (o == nullptr) return Refuse(spec, "unknown option " + a);
    if (line.Has(a)) return Refuse(spec, a + " given twice");
    std::string value;
    if (!o->value.empty() && o->value[0] == '[') {
      // An optional value: the next argument unless that is an option itself.
      if (k + 1 < argc && (argv[k + 1][0] != '-' || argv[k + 1][1] == '\0')) value = argv[++k];
    } else if (!o->value.empty()) {
      if (k + 1 >= argc) return Refuse(spec, a + " needs a value (" + o->value + ")");
      value = argv[++k];
    }
    line.options[a] = value;
  }
  // --help and --version answer whatever else the line holds.
  if (line.Has("--help")) return Print(UsageText(spec));
  if (line.Has("--version"))
    return Print(spec.program + " (statistics suite) " + SuiteVersion() + "\n");
  // Counted only after --help and --version, which therefore work without the required operands.
  const int n = static_cast<int>(line.operands.size());
  if (n > spec.maxOperands)
    return Refuse(spec,
                  "unexpected argument " + line.operands[static_cast<size_t>(spec.maxOperands)]);
  if (n < spec.minOperands) return Refuse(spec, "missing " + spec.operands);
  return std::nullopt;
}

int RefuseCommandLine(const CommandLineSpec& spec, const std::string& fault) {
  return Refuse(spec, fault);
}

// The parsed line is dropped; only the status, if there is one, reaches the caller.
std::optional<int> CheckCommandLine(int argc, char** argv, const CommandLineSpec& spec) {
  CommandLine line;
  return ReadCommandLine(argc, argv, spec, line);
}

}  // namespace suite
