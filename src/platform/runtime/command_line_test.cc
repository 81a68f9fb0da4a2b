/*
 * Checks the command-line reader and its usage text against one fixed spec, without starting a
 * program. Rows of arguments go through a helper that builds an argv, calls the reader and hands
 * back its status together with the filled line. An empty status means the program should go on,
 * and a number is the exit status to end with. The usage text is compared whole, so a change of
 * spacing or wording fails too.
 */
#include "platform/runtime/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace suite {
namespace {

const CommandLineSpec kSpec{"PROG",
                            "[FILE [N]]",
                            0,
                            2,
                            {{"--block", "FILE", "a block"},
                             {"--flag", "", "a flag"},
                             {"--batch", "[PRINTER]", "an optional value"},
                             {"--printer", "SPEC", "a printer"}},
                            "Some section"};

struct Read {
  std::optional<int> status;
  CommandLine line;
};

Read ReadLine(std::vector<std::string> args) {
  // The reader gets a program name first, as in a real argv. This insert must come before the
  // pointers are taken, since it moves the strings they point into.
  args.insert(args.begin(), "PROG");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Read r;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  r.status = ReadCommandLine(static_cast<int>(argv.size()), argv.data(), kSpec, r.line);
  // Ends the capture and drops the text; a capture left open would make the next call's capture
  // abort.
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return r;
}

// Values, optional values, operands in any place; a value is taken whatever it begins with, an
// optional value only when it is no option.
TEST(CommandLine, ReadsOptionsValuesAndOperands) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> options;
    std::vector<std::string> operands;
  } cases[] = {
      {{}, {}, {}},
      {{"S.CSV", "--block", "B", "2"}, {{"--block", "B"}}, {"S.CSV", "2"}},
      {{"--block", "-odd-name"}, {{"--block", "-odd-name"}}, {}},
      {{"S.CSV", "--batch", "OUT.pdf"}, {{"--batch", "OUT.pdf"}}, {"S.CSV"}},
      {{"S.CSV", "--batch", "--printer", "|lp"},
       {{"--batch", ""}, {"--printer", "|lp"}},
       {"S.CSV"}},
      {{"--batch"}, {{"--batch", ""}}, {}},
      {{"--batch", "-", "--flag"}, {{"--batch", "-"}, {"--flag", ""}}, {}},
      {{"-"}, {}, {"-"}},
  };
  for (const Case& c : cases) {
    Read r = ReadLine(c.args);
    EXPECT_FALSE(r.status.has_value());
    EXPECT_EQ(r.line.options, c.options);
    EXPECT_EQ(r.line.operands, c.operands);
  }
}

// The first decisive argument wins: "--bogus --help" gives 2, not the 0 of help. A repeated option
// and a third operand are refused as well.
TEST(CommandLine, AnswersAndRefusals) {
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--help"}, 0},      {{"S.CSV", "--version"}, 0},
      {{"--bogus"}, 2},     {{"--bogus", "--help"}, 2},
      {{"--block"}, 2},     {{"--flag", "--flag"}, 2},
      {{"A", "B", "C"}, 2},
  };
  for (const Case& c : cases) {
    Read r = ReadLine(c.args);
    // Stops here when there is no status, because the next line dereferences it.
    ASSERT_TRUE(r.status.has_value()) << c.args[0];
    EXPECT_EQ(*r.status, c.status) << c.args[0];
  }
}

TEST(CommandLine, UsageListsEachOptionOnALineAndTheSection) {
  // Descriptions line up two spaces after the longest entry: "--batch [PRINTER]" has 17
  // characters, so "--block FILE", with 12, gets 7 spaces.
  EXPECT_EQ(UsageText(kSpec),
            "Usage: PROG [FILE [N]] [OPTION]...\n"
            "Options:\n"
            "  --block FILE       a block\n"
            "  --flag             a flag\n"
            "  --batch [PRINTER]  an optional value\n"
            "  --printer SPEC     a printer\n"
            "  --help             print this help and end\n"
            "  --version          print the suite's version and end\n"
            "More in README.md, section \"Some section\".\n");
}

}  // namespace
}  // namespace suite
