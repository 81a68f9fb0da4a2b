// The command line of every program: --help prints the usage (each option on a line of its own,
// and the README section that says more), --version the suite's version, and an unknown option or
// a missing value is refused with the usage on standard error and status 2 -- all before a
// terminal is touched (the runs here have no terminal and no headless backend, so a program that
// started its screens would end with status 1 instead).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace suite::test {
namespace {

struct ProgramLine {
  std::string name;
  std::vector<std::string> options;  // besides --help and --version
  std::string withValue;             // an option that needs a value, "" when there is none
};

const std::vector<ProgramLine>& EveryProgram() {
  static const std::vector<ProgramLine> programs = {
      {"STATHUB", {}, ""},
      {"TESTPICK", {}, ""},
      {"MEANONE", {}, ""},
      {"MEANTWO", {}, ""},
      {"VARONE", {}, ""},
      {"VARTWO", {}, ""},
      {"DIFLOAD", {}, ""},
      {"FACTORS", {"--analyse FILE.CSV", "--level N"}, "--analyse"},
      {"SPCVIEW", {"--block FILE", "--findings", "--limits"}, "--block"},
      {"PENCHART", {"--block FILE"}, "--block"},
      {"CPKVIEW", {"--block FILE", "--figures"}, "--block"},
      {"MRVIEW", {"--block FILE", "--findings", "--figures"}, "--block"},
      {"CHARTMGR",
       {"--block FILE", "--write-block FILE", "--first K", "--batch [PRINTER]", "--printer SPEC",
        "--add READINGS", "--date DATE", "--time TIME", "--comment TEXT"},
       "--write-block"},
      {"QCHOME", {}, ""},
      {"QUALDESK", {}, ""},
      {"GX", {}, ""},
      {"GXMONO", {"--block FILE"}, "--block"},
      {"PDFPRINT", {}, ""},
  };
  return programs;
}

// No terminal at all: no TERM, no headless backend.
const std::map<std::string, std::string> kNoTerminal = {{"SUITE_DISPLAY", ""}, {"TERM", ""}};

std::string Readme() {
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CommandLine, EveryProgramAnswersHelpVersionAndRefusesWhatItDoesNotTake) {
  const std::string readme = Readme();
  const std::regex version("^[A-Z]+ \\(statistics suite\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$");
  for (const ProgramLine& p : EveryProgram()) {
    SCOPED_TRACE(p.name);
    Workspace ws;
    RunResult help = ws.Run(p.name, "", kNoTerminal, {"--help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    EXPECT_EQ(help.output.rfind("Usage: " + p.name, 0), 0u) << help.output;
    std::vector<std::string> options = p.options;
    options.insert(options.end(), {"--help", "--version"});
    for (const std::string& o : options)
      EXPECT_NE(help.output.find("\n  " + o + "  "), std::string::npos) << o << "\n" << help.output;
    // The section the usage points to is in the README.
    std::smatch more;
    ASSERT_TRUE(std::regex_search(help.output, more, std::regex("section \"([^\"]+)\"")));
    EXPECT_NE(readme.find("\n## " + more[1].str() + "\n"), std::string::npos) << more[1];
    EXPECT_TRUE(help.screens.empty());
    EXPECT_TRUE(help.trace.empty());  // the program proper never started

    RunResult shown = ws.Run(p.name, "", kNoTerminal, {"--version"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(std::regex_match(shown.output, version)) << shown.output;
    EXPECT_EQ(shown.output.rfind(p.name + " ", 0), 0u);

    std::vector<std::vector<std::string>> refused = {{"--bogus"}, {"-x"}};
    if (!p.withValue.empty()) refused.push_back({p.withValue});
    for (const auto& args : refused) {
      SCOPED_TRACE(args[0]);
      RunResult r = ws.Run(p.name, "", kNoTerminal, args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.output, "");
      EXPECT_EQ(r.errors.rfind(p.name + ": ", 0), 0u) << r.errors;
      EXPECT_NE(r.errors.find(args[0]), std::string::npos) << r.errors;
      EXPECT_NE(r.errors.find("\nUsage: " + p.name), std::string::npos) << r.errors;
      EXPECT_TRUE(r.trace.empty());
    }
  }
}

// Operands a program does not take are refused as unknown options are; those it needs, when
// missing, too.
TEST(CommandLine, OperandsTooManyOrTooFew) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string fault;
  } cases[] = {
      {"STATHUB", {"extra"}, "STATHUB: unexpected argument extra\n"},
      {"SPCVIEW", {"--block", "B.BLK", "more"}, "SPCVIEW: unexpected argument more\n"},
      {"CHARTMGR", {"S.CSV", "1", "2"}, "CHARTMGR: unexpected argument 2\n"},
      {"GX", {}, "GX: missing PLOTFILE [OUTFILE]\n"},
      {"PDFPRINT", {"A.pdf", "B.pdf"}, "PDFPRINT: unexpected argument B.pdf\n"},
      {"SPCVIEW", {"--block", "A", "--block", "B"}, "SPCVIEW: --block given twice\n"},
      {"CHARTMGR", {"S.CSV", "--first", "3"}, "CHARTMGR: --first goes with --write-block\n"},
      {"CHARTMGR", {"S.CSV", "1", "--date", "1.1.26"}, "CHARTMGR: --date goes with --add\n"},
      {"CHARTMGR",
       {"S.CSV", "--add", "1;2"},
       "CHARTMGR: --add needs the study and the characteristic: STUDY.CSV N\n"},
      {"CHARTMGR",
       {"S.CSV", "1", "--add", "1", "--batch"},
       "CHARTMGR: --write-block, --batch and --add are three modes: give one\n"},
      {"SPCVIEW", {"--findings"}, "SPCVIEW: --findings goes with --block FILE\n"},
      {"SPCVIEW", {"--limits"}, "SPCVIEW: --limits goes with --block FILE\n"},
      {"SPCVIEW",
       {"--block", "B.BLK", "--limits", "--findings"},
       "SPCVIEW: --findings and --limits are two outputs: give one\n"},
      {"CPKVIEW", {"--figures"}, "CPKVIEW: --figures goes with --block FILE\n"},
      {"FACTORS", {"--level", "5"}, "FACTORS: --level goes with --analyse FILE.CSV\n"},
      {"MRVIEW", {"--figures"}, "MRVIEW: --figures goes with --block FILE\n"},
      {"MRVIEW",
       {"--block", "B.BLK", "--figures", "--findings"},
       "MRVIEW: --findings and --figures are two outputs: give one\n"},
      {"CHARTMGR",
       {"S.CSV", "--batch", "A.PDF", "--printer", "B.PDF"},
       "CHARTMGR: give the printer once: --batch PRINTER or --printer SPEC\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.fault);
    Workspace ws;
    RunResult r = ws.Run(c.program, "", kNoTerminal, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors.substr(0, c.fault.size()), c.fault) << r.errors;
    EXPECT_NE(r.errors.find("Usage: " + c.program), std::string::npos);
    EXPECT_TRUE(r.trace.empty());
  }
}

}  // namespace
}  // namespace suite::test
