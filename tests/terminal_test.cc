// The programs with the terminal backend where no usable terminal is: each ends at once with a
// plain message on standard error and status 1 (never an abort or an error report nobody can
// answer). The terminal itself is exercised under tmux (tmux_smoke.sh, tmux_terminal.sh).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/harness.h"

namespace suite::test {
namespace {

// The terminal backend instead of the headless one (the harness keeps curses' lifelong records
// out of the leak checker's reports).
std::map<std::string, std::string> TerminalEnv(const std::string& term) {
  return {{"SUITE_DISPLAY", ""}, {"TERM", term}};
}

TEST(TerminalE2e, NoUsableTerminalEndsWithAPlainMessage) {
  struct Case {
    std::string term;  // "" unsets TERM
    std::string message;
  } cases[] = {
      {"", "cannot use the terminal: TERM is not set"},
      {"dumb", "cannot use the terminal: the terminal type TERM=dumb cannot place the cursor"},
      {"no-such-terminal",
       "cannot use the terminal: the terminal type TERM=no-such-terminal is "
       "unknown"},
  };
  Workspace ws;
  ws.OutputToTerminal();
  for (const auto& c : cases) {
    for (const char* program : {"STATHUB", "MEANONE"}) {
      RunResult r = ws.Run(program, "1{Enter}", TerminalEnv(c.term));
      EXPECT_EQ(r.status, 1) << program << " TERM=" << c.term << ": " << r.errors;
      EXPECT_EQ(r.errors.find(std::string(program) + ": " + c.message), 0u)
          << program << " TERM=" << c.term << ": " << r.errors;
    }
  }
}

// A closed standard input or output would be taken over by the first file the program opens; a
// standard output that is no terminal (here /dev/null) would leave the user without a screen.
TEST(TerminalE2e, ClosedStandardInputOrOutputEndsWithAPlainMessage) {
  struct Case {
    std::string redirection, message;
  } cases[] = {
      {"<&-", "MEANONE: cannot use the terminal: standard input is closed"},
      {">&-", "MEANONE: cannot use the terminal: standard output is closed"},
      {"", "MEANONE: cannot use the terminal: standard output is not a terminal"},
  };
  Workspace ws;
  for (const auto& c : cases) {
    RunResult r = ws.Run("/bin/sh", "", TerminalEnv("xterm"),
                         {"-c", "exec \"$0\" " + c.redirection, BinDir() + "/MEANONE"});
    EXPECT_EQ(r.status, 1) << c.redirection << ": " << r.errors;
    EXPECT_EQ(r.errors.find(c.message), 0u) << c.redirection << ": " << r.errors;
  }
}

// Keys from a file that ends: the program ends when they run out, also inside its error handler.
TEST(TerminalE2e, EndOfTheKeysEndsWithAPlainMessage) {
  Workspace ws;
  ws.OutputToTerminal();
  for (const char* keys : {"", "{F5}", "1{Enter}"}) {
    RunResult r = ws.Run("MEANONE", keys, TerminalEnv("xterm"));
    EXPECT_EQ(r.status, 1) << keys << ": " << r.errors;
    EXPECT_NE(r.errors.find("MEANONE: the keyboard input has ended; the program ends"),
              std::string::npos)
        << keys << ": " << r.errors;
    EXPECT_EQ(r.errors.find("error"), std::string::npos) << keys << ": " << r.errors;
  }
}

// Typed UTF-8 (the headless key script is UTF-8 as a terminal is): the characters code page 437
// has go into the field, the euro sign (which it lacks) is refused.
TEST(KeyboardE2e, Utf8TypingTakesTheCodePageCharacters) {
  Workspace ws;
  RunResult r = ws.Run("MEANONE", "µm°€é±{Snap}");
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(6, 6, 15), "PROCESS:  µm°é±");
}

}  // namespace
}  // namespace suite::test
