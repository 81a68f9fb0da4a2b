// The test-selection menu, through the real binaries.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/harness.h"

namespace suite::test {
namespace {

// The 25 screen rows of 80 cells each, counted from 0 here but from 1 in the checks, so row 10 is
// element 9. The whole vector is compared at once, so the trailing blanks count, as does the blank
// that stands for the bottom right corner in row 24.
const std::vector<std::string> kMenuScreen = {
    "╔════════════════════════════════════════╗ ╔═══════════════════════════════════╗",
    "║          ROUTINE SELECTION             ║ ║       DESIGNED EXPERIMENTS        ║",
    "╠════════════════════════════════════════╣ ╠═══════════════════════════════════╣",
    "║                                        ║ ║        TESTS OF HYPOTHESIS        ║",
    "║       ENTER CHOICE: 1                  ║ ║                                   ║",
    "║                                        ║ ║                                   ║",
    "║                                        ║ ║                                   ║",
    "║    TEST ON VARIANCE                    ║ ║                                   ║",
    "║                                        ║ ║                                   ║",
    "║  1. SINGLE VARIANCE (CHI SQUARE)       ║ ╠═══════════════════════════════════╣",
    "║                                        ║ ║           INSTRUCTIONS            ║",
    "║  2. TWO VARIANCES   (F)                ║ ╠═══════════════════════════════════╣",
    "║                                        ║ ║                                   ║",
    "║                                        ║ ║   <Esc>  Exit                     ║",
    "║    TEST ON MEANS                       ║ ║                                   ║",
    "║                                        ║ ║                                   ║",
    "║  3. SINGLE MEAN (t)                    ║ ║                                   ║",
    "║                                        ║ ║                                   ║",
    "║  4. TWO MEANS   (t')                   ║ ║                                   ║",
    "║                                        ║ ║                                   ║",
    "║                                        ║ ║                                   ║",
    "║                                        ║ ║                                   ║",
    "║                                        ║ ║                                   ║",
    "╚════════════════════════════════════════╝ ╚═══════════════════════════════════ ",
    "                                                                                ",
};

// Looks in the program folder only for a file of that name; ChoicesAndEscStartTheirPrograms picks
// its expectations by the answer.
bool Built(const std::string& program) {
  return std::filesystem::exists(BinDir() + "/" + program);
}

// Removes trailing blanks only; leading ones stay, since the check of the centred message counts
// them. For a row of blanks find_last_not_of gives npos, which plus 1 wraps to 0, so the whole
// string is erased and the result is empty.
std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(Testpick, DrawsTheMenuWithTheChoiceFieldAtOne) {
  Workspace ws;
  // With no keys to read the program stops at its first field, so the last screen is the untouched
  // menu. The colours variable is set in the tests that check Fg and Bg.
  RunResult r = ws.Run("TESTPICK", "", {{"SUITE_SCREEN_COLOURS", "1"}});
  EXPECT_EQ(r.status, 3);
  ASSERT_FALSE(r.screens.empty());
  const Snapshot& s = r.Last();
  EXPECT_EQ(s.lines, kMenuScreen);
  EXPECT_EQ(s.row, 5);
  // Frame 1, seven blanks, the 13 characters of "ENTER CHOICE:" and one blank make 22 cells, so
  // the field is at column 23.
  EXPECT_EQ(s.col, 23);
  EXPECT_TRUE(s.cursor);
  EXPECT_EQ(s.Fg(5, 23), 15);  // the field: white on blue
  EXPECT_EQ(s.Bg(5, 23), 1);
  EXPECT_EQ(s.Fg(1, 1), 10);  // frame 10 on 0
  EXPECT_EQ(s.Bg(1, 1), 0);
  EXPECT_EQ(s.Bg(2, 30), 0);  // the title bar
  EXPECT_EQ(s.Fg(2, 12), 15);
  EXPECT_EQ(s.Bg(2, 12), 0);
  EXPECT_EQ(s.Fg(11, 56), 15);
  EXPECT_EQ(s.Bg(11, 56), 0);
  EXPECT_EQ(s.Fg(10, 4), 15);  // menu texts 15 on 9
  EXPECT_EQ(s.Bg(10, 4), 9);
  EXPECT_EQ(s.Bg(24, 80), 9);  // the corner left unwritten
  EXPECT_EQ(s.Fg(25, 1), 7);   // row 25 blanked 7 on 0
  EXPECT_EQ(s.Bg(25, 1), 0);
  EXPECT_EQ(r.trace, std::vector<std::string>{"TESTPICK fresh"});
}

// The trace lists the programs in the order they started, so its second entry tells where a choice
// led. Esc goes to STATHUB even with a valid 4 typed, and after a refused 7 the field takes a new
// choice.
TEST(Testpick, ChoicesAndEscStartTheirPrograms) {
  struct Case {
    std::string keys, started;
  } cases[] = {
      {"{Enter}", "VARONE"},  // the field starts at 1
      {"2{Enter}", "VARTWO"},
      {"3{Down}", "MEANONE"},
      {"4{Enter}", "MEANTWO"},
      {"4{Esc}", "STATHUB"},
      {"{Esc}", "STATHUB"},
      // Page keys and function keys do nothing; Up re-enters the field after its check.
      {"{PgUp}{PgDn}{F1}{F10}{Up}3{Enter}", "MEANONE"},
      {"7{Enter}2{Enter}", "VARTWO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Workspace ws;
    RunResult r = ws.Run("TESTPICK", c.keys);
    ASSERT_GE(r.trace.size(), 1u);
    EXPECT_EQ(r.trace[0], "TESTPICK fresh");
    // The size is asserted before the second entry is read, because indexing past the end of a
    // vector is undefined.
    if (Built(c.started)) {
      ASSERT_GE(r.trace.size(), 2u);
      EXPECT_EQ(r.trace[1], c.started + " fresh");
    } else {
      // Not in this build's program folder yet: the failed start names the program.
      EXPECT_EQ(r.status, 1);
      ASSERT_FALSE(r.screens.empty());
      EXPECT_NE(r.Last().Row(13).find(c.started), std::string::npos) << r.Last().Row(13);
    }
  }
}

// Enter, Down and Esc all check the range first: 0{Esc} is refused here, while 4{Esc} leaves the
// menu in the test above.
TEST(Testpick, ChoicesOutsideOneToFourAreRefusedAndThePageStays) {
  struct Case {
    std::string keys, message;
    char shown;
  } cases[] = {
      {"7{Enter}{Snap}", " The maximum value allowed in this field is  4", '7'},
      {"9{Down}{Snap}", " The maximum value allowed in this field is  4", '9'},
      {"0{Esc}{Snap}", " The minimum value allowed in this field is  1", '0'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Workspace ws;
    RunResult r = ws.Run("TESTPICK", c.keys, {{"SUITE_SCREEN_COLOURS", "1"}});
    // Status 3 and a trace of one entry together show that the menu was still waiting for keys and
    // had started nothing.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.trace, std::vector<std::string>{"TESTPICK fresh"});
    ASSERT_FALSE(r.screens.empty());
    const Snapshot& s = r.screens[0];
    // (81 - 46) / 2 = 17.5: the message starts at column 18, black on white.
    EXPECT_EQ(Trimmed(s.Row(25)), std::string(17, ' ') + c.message);
    EXPECT_EQ(s.Fg(25, 18), 0);
    EXPECT_EQ(s.Bg(25, 18), 7);
    // The refused digit stays in the field and the cursor returns to it; row 10 stands for the
    // rest of the page, which must not be cleared.
    EXPECT_EQ(s.Cells(5, 23, 1), std::string(1, c.shown));
    EXPECT_EQ(s.Row(10), kMenuScreen[9]);
    EXPECT_EQ(s.row, 5);
    EXPECT_EQ(s.col, 23);
  }
}

TEST(Testpick, AMissingTestProgramEndsWithTheFileErrorReport) {
  Workspace ws;
  // Only the chosen program is removed, so TESTPICK itself starts normally and fails when it hands
  // over.
  ws.RemovePrograms({"MEANTWO"});
  RunResult r = ws.Run("TESTPICK", "4{Enter}");
  EXPECT_EQ(r.status, 1);
  ASSERT_FALSE(r.screens.empty());
  const Snapshot& s = r.Last();
  // These rows must be empty: the menu, whose frame filled them, is cleared before the report is
  // written.
  for (int row : {1, 9, 12, 14}) EXPECT_EQ(Trimmed(s.Row(row)), "") << row;
  EXPECT_EQ(Trimmed(s.Row(10)), "There is a problem finding a file on the disk.   Error code= 53");
  EXPECT_EQ(Trimmed(s.Row(11)), "(HINT:Check disk for .SCR file)");
  // The run-time's own report follows on row 13.
  EXPECT_NE(s.Row(13).find("53"), std::string::npos) << s.Row(13);
  EXPECT_NE(s.Row(13).find("MEANTWO"), std::string::npos) << s.Row(13);
  EXPECT_EQ(r.trace, std::vector<std::string>{"TESTPICK fresh"});
}

TEST(Testpick, MissingStathubAsksForTheProgramDiskUntilItStarts) {
  Workspace ws;
  ws.RemovePrograms({"STATHUB"});
  // Esc brings up the prompt for the first snapshot. The x is the "any key" that makes the program
  // try again; STATHUB is still absent, so the second snapshot must show the same prompt.
  RunResult r = ws.Run("TESTPICK", "{Esc}{Snap}x{Snap}", {{"SUITE_SCREEN_COLOURS", "1"}});
  EXPECT_EQ(r.status, 3);  // still waiting at the prompt when the keys ran out
  EXPECT_EQ(r.trace, std::vector<std::string>{"TESTPICK fresh"});
  // The two snapshots come first in the list, and the loop below reads both.
  ASSERT_GE(r.screens.size(), 2u);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    const Snapshot& s = r.screens[i];
    EXPECT_EQ(s.Cells(12, 20, 37), "Place Program Disk 1 in default drive");
    EXPECT_EQ(s.Cells(14, 20, 28), "and press any key to cotinue");
    EXPECT_EQ(Trimmed(s.Row(13)), "");  // "Please Wait" is gone
    EXPECT_EQ(s.Bg(1, 1), 9);
    EXPECT_EQ(s.Fg(12, 20), 15);
  }
}

}  // namespace
}  // namespace suite::test
