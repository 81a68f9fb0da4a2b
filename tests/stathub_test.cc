// The main menu and the programs around it, through the real binaries.
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace suite::test {
namespace {

// The whole 25-row, 80-column screen, compared as one value, so a single changed blank fails the
// test. Row 8 holds the block cursor in its input field. Row 24 ends in a blank where a corner
// would stand, and row 25 is all blanks, so neither may be trimmed.
const std::vector<std::string> kMenuScreen = {
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║                    Designed Experiments      MAIN MENU                       ║",
    "║                                                                              ║",
    "╠══════════════════════════════════════════════════════════════════════════════╣",
    "║                                                                              ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "║                       Enter Selection:  ■                                    ║",
    "║                                                                              ║",
    "║                            1. Tests of significance                          ║",
    "║                            2. Designed Experiments (Factors)                 ║",
    "║                            3. Translation Routines                           ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "╠══════════════════════════════════════════════════════════════════════════════╣",
    "║                                 <Esc> Exit                                   ║",
    "╚══════════════════════════════════════════════════════════════════════════════ ",
    "                                                                                ",
};

TEST(Stathub, DrawsTheMenuInItsColours) {
  Workspace ws;
  RunResult r = ws.Run("STATHUB", "", {{"SUITE_SCREEN_COLOURS", "1"}});
  // No keys are given, so the menu never gets a choice and status 3 is expected. Other tests here
  // expect 0 for leaving the suite by Esc, 1 for a program that cannot start and 2 for a bad key
  // name.
  EXPECT_EQ(r.status, 3);
  const Snapshot& s = r.Last();
  EXPECT_EQ(s.lines, kMenuScreen);
  // Rows and columns count from 1: the eighth string of kMenuScreen has its block at column 43.
  EXPECT_EQ(s.row, 8);
  EXPECT_EQ(s.col, 43);
  EXPECT_TRUE(s.cursor);
  EXPECT_EQ(s.Fg(1, 1), 10);  // frame 10 on 0
  EXPECT_EQ(s.Bg(1, 1), 0);
  EXPECT_EQ(s.Fg(2, 22), 15);  // title 15 on 0
  EXPECT_EQ(s.Bg(2, 22), 0);
  EXPECT_EQ(s.Bg(10, 30), 9);  // menu 15 on 9
  EXPECT_EQ(s.Bg(24, 80), 9);  // the missing corner keeps the screen background
  EXPECT_EQ(s.Bg(25, 40), 0);  // the black bar
  EXPECT_EQ(s.Fg(23, 35), 15);
}

// In the longest case the letters, the digits outside 1 to 3, F1, Up and both Enters on the empty
// field leave the menu standing; only the later 3 with Enter starts DIFLOAD.
TEST(Stathub, SelectionsStartTheirPrograms) {
  struct Case {
    std::string keys, started;
  } cases[] = {
      {"1{Enter}", "TESTPICK"},
      {"2{Enter}", "FACTORS"},
      {"3{Enter}", "DIFLOAD"},
      {"13{Enter}", "DIFLOAD"},  // a second digit replaces the first
      {"2{Esc}", "FACTORS"},     // a digit and Esc start like Enter
      {"{Esc}", "QCHOME"},
      {"a0459{F1}{Up}{Enter}{Enter}3{Enter}", "DIFLOAD"},  // other keys are ignored, not echoed
  };
  for (const auto& c : cases) {
    Workspace ws;
    RunResult r = ws.Run("STATHUB", c.keys);
    // Stops before trace[1] is read if nothing was started. More than two entries are accepted, as
    // only the first hand-off matters here.
    ASSERT_GE(r.trace.size(), 2u) << c.keys;
    EXPECT_EQ(r.trace[0], "STATHUB fresh");
    EXPECT_EQ(r.trace[1], c.started + " fresh") << c.keys;
  }
}

TEST(Stathub, IgnoredKeysLeaveTheFieldAsItWas) {
  Workspace ws;
  // The first snapshot shows the 2 alone, the second the screen after four ignored keys. Enter
  // then has to start FACTORS, which proves that the stored selection survived as well as the
  // displayed one.
  RunResult r = ws.Run("STATHUB", "2{Snap}a0{F5}{Left}{Snap}{Enter}{Snap}");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].Cells(8, 43, 1), "2");
  EXPECT_EQ(r.screens[1].lines, r.screens[0].lines);
  EXPECT_EQ(r.trace.back(), "FACTORS fresh");
}

TEST(Stathub, EnterOnAnEmptySelectionStartsAgain) {
  Workspace ws;
  RunResult r = ws.Run("STATHUB", "{Enter}{Snap}");
  EXPECT_EQ(r.screens.at(0).lines, kMenuScreen);
  // One trace entry means that the menu was redrawn within the same run, not started a second
  // time.
  EXPECT_EQ(r.trace.size(), 1u);
}

TEST(Stathub, MissingTestpickAsksForTheDiskUntilF2OrItIsThere) {
  Workspace ws;
  ws.RemovePrograms({"TESTPICK"});
  // Both x and Up must leave the prompt up, so that F10 is the key that repeats the check. Three
  // {Snap} keys are sent but four screens are expected, so the indexes below use only the first
  // three.
  RunResult r = ws.Run("STATHUB", "1{Enter}{Snap}x{Up}{F10}{Snap}{F2}{Snap}");
  ASSERT_EQ(r.screens.size(), 4u);
  const Snapshot& prompt = r.screens[0];
  EXPECT_EQ(prompt.Cells(13, 29, 32), "PLACE PROGRAM DISK #2 IN DRIVE A");
  EXPECT_EQ(prompt.Cells(14, 29, 32), "AND PRESS <F10>.    <F2> TO EXIT");
  // F10 with the file still missing: the check is made again and the prompt comes back.
  EXPECT_EQ(r.screens[1].lines, prompt.lines);
  // F2: a freshly drawn menu with an empty selection.
  EXPECT_EQ(r.screens[2].lines, kMenuScreen);
  EXPECT_EQ(r.trace.size(), 1u);
}

// Unlike TESTPICK, a missing FACTORS brings no disk prompt: the run ends with status 1, and the
// failed start adds nothing to the trace.
TEST(Stathub, ProgramThatCannotStartEndsTheMenuWithoutAMessage) {
  Workspace ws;
  ws.RemovePrograms({"FACTORS"});
  RunResult r = ws.Run("STATHUB", "2{Enter}");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.trace, std::vector<std::string>{"STATHUB fresh"});
}

// The roads of the outside programs back into the suite, and the way out.
TEST(OutsidePrograms, HandOffsFollowTheSuitesPaths) {
  Workspace ws;
  // Traced through: 2 and Enter start FACTORS, Esc and Y return to STATHUB, Esc there goes to
  // QCHOME, and the last Esc ends the run.
  RunResult r = ws.Run("STATHUB", "2{Enter}{Esc}Y{Esc}{Esc}");
  std::vector<std::string> expected = {"STATHUB fresh", "FACTORS fresh", "STATHUB fresh",
                                       "QCHOME fresh"};
  EXPECT_EQ(r.trace, expected);
  EXPECT_EQ(r.status, 0);  // Esc in QCHOME leaves the suite

  // The home menu (QCHOME and QUALDESK): control charts through the data manager, whose Esc goes
  // back home; the designed experiments; Esc ends the suite.
  RunResult q = ws.Run("QCHOME", "x2{Esc}1");
  // The x adds no entry, 2 starts CHARTMGR, its Esc leads to QUALDESK rather than QCHOME, and 1
  // there starts STATHUB.
  std::vector<std::string> road = {"QCHOME fresh", "CHARTMGR fresh", "QUALDESK fresh",
                                   "STATHUB fresh"};
  EXPECT_EQ(q.trace, road);

  RunResult d = ws.Run("QUALDESK", "{Snap}x{Esc}");
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.trace, std::vector<std::string>{"QUALDESK fresh"});
  const Snapshot& home = d.screens.at(0);
  // Padded with blanks to the full 30 cells that are read; the second entry fills them exactly.
  EXPECT_EQ(home.Cells(10, 26, 30), "1. Designed experiments       ");
  EXPECT_EQ(home.Cells(11, 26, 30), "2. Statistical process control");
}

TEST(OutsidePrograms, GxChecksItsInputFile) {
  Workspace ws;
  ws.Write("PLOT.PLT", "IN;SP1;PU;PA0,0;PD;PA1000,1000;SP0;");
  // Must succeed first: it shows that the directory change and GX itself work, so the failure
  // expected below can be put down to the absent NONE.PLT.
  EXPECT_EQ(std::system(("cd " + ws.dir() + " && " + BinDir() + "/GX PLOT.PLT PLOT.GX").c_str()),
            0);
  EXPECT_NE(
      std::system(
          ("cd " + ws.dir() + " && " + BinDir() + "/GX NONE.PLT PLOT.GX 2>/dev/null").c_str()),
      0);
}

TEST(Headless, UnknownKeyNameIsAClearError) {
  Workspace ws;
  RunResult r = ws.Run("STATHUB", "{Bogus}");
  EXPECT_EQ(r.status, 2);
  // Searches for the message as a part of the error output, so text around it does not matter, but
  // the key name must be quoted with its braces.
  EXPECT_NE(r.errors.find("unknown key name {Bogus}"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace suite::test
