// The command line of every program: the options it takes, one line of help each, --help and
// --version, and the refusal of anything else. Each program's entry point reads its command line
// with ReadCommandLine before it touches the terminal, so that `PROGRAM --help` prints and ends
// and a mistyped option ends with the usage instead of starting the program.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace suite {

// One option: its name ("--block"), the name of its value ("FILE"; empty for an option without
// one; in brackets, "[PRINTER]", for a value that may be left out) and one line of help.
struct OptionSpec {
  std::string name;
  std::string value;
  std::string help;
};

// What a program takes: its operands as the usage line shows them ("[STUDY.CSV [N]]") and how
// many there may be, its options (--help and --version come with every program) and where the
// README says more (a section's name).
struct CommandLineSpec {
  std::string program;
  std::string operands;
  int minOperands = 0;
  int maxOperands = 0;
  std::vector<OptionSpec> options;
  std::string more;
};

// A command line as read: the options given with their values ("" for one without a value) and
// the operands in order.
struct CommandLine {
  std::map<std::string, std::string> options;
  std::vector<std::string> operands;

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Value(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? std::string() : it->second;
  }
};

// The suite's version, the build's project version ("1.0.0").
std::string SuiteVersion();

// The usage: "Usage: PROGRAM ...", the options one line each, and where the README says more.
std::string UsageText(const CommandLineSpec& spec);

// Reads argv (argv[0] the program) by `spec`. --help writes the usage to standard output and
// --version "PROGRAM (statistics suite) 1.0.0"; both give status 0. An option the program does not
// take, an option given twice, a missing value or operands too many or too few write the fault
// and the usage to standard error: status 2. Otherwise none, with `line` filled. An argument
// that begins with "-" (but is not "-" alone) is an option; one that follows an option with a
// value is that value, whatever it begins with (an optional value is never an option).
std::optional<int> ReadCommandLine(int argc, char** argv, const CommandLineSpec& spec,
                                   CommandLine& line);

// Refuses a line the program's own rules do not take ("--figures goes with --block FILE"): the
// fault after the program's name, then the usage, on standard error; status 2.
int RefuseCommandLine(const CommandLineSpec& spec, const std::string& fault);

// The same for a program that needs nothing of the line but its checks.
std::optional<int> CheckCommandLine(int argc, char** argv, const CommandLineSpec& spec);

}  // namespace suite
