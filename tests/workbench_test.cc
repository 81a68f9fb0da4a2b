// The test workbench through MEANTWO: pages and keys, confirm exit, the sample file dialogues,
// printing.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/harness.h"

namespace suite::test {
namespace {

const std::string kSampleTitle1 = "DATA VALUES (SAMPLE 1)";

// The page title on row 2 of the left box, without the frame and blanks.
std::string Title(const Snapshot& s) {
  std::string t = s.Cells(2, 2, 40);
  // On a blank row find_first_not_of gives npos and this clears the string; the next line then
  // computes npos + 1, which wraps to 0, a valid position in an empty string. The result is an
  // empty title, not an exception.
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// Builds the text a saved sample must match byte for byte: a quoted header, the bare count, then
// one quoted reading per line, all with CR LF. Passing count overrides the true number, so that a
// test can make a file whose count disagrees with its readings.
std::string SampleFile(std::initializer_list<std::string> readings, const std::string& count = "") {
  std::string s =
      "\"SAMPLE\"\r\n" + (count.empty() ? std::to_string(readings.size()) : count) + "\r\n";
  for (const auto& r : readings) s += "\"" + r + "\"\r\n";
  return s;
}

// GoogleTest makes a new fixture object for each test, so the workspace and its files are not
// carried from one test to the next. Within a test, several runs share the same workspace.
class WorkbenchE2e : public ::testing::Test {
 protected:
  // EXPT.CNF supplies the heading of the printed report and Z-TABLE the table MEANTWO needs for
  // its report; tests that need one missing or damaged change it afterwards.
  void SetUp() override {
    ws.CopyData("EXPT.CNF");
    ws.CopyData("Z-TABLE");
  }
  Workspace ws;
};

// PgUp on the first page and PgDn on the last leave the page as it is, which is why PROCESS
// INFORMATION and REPORT each appear twice in a row among the titles. F1 and F2 both lead to the
// first page.
TEST_F(WorkbenchE2e, EveryPageByEveryKeyAndExitToTestpick) {
  RunResult r =
      ws.Run("MEANTWO",
             "{Snap}{PgUp}{Snap}{F3}{Snap}{PgDn}{Snap}{PgDn}{Snap}{PgDn}{Snap}{PgDn}{Snap}"
             "{F1}{Snap}{F5}{Snap}{F7}{Snap}{F9}{Snap}{PgUp}{Snap}{F2}{Snap}"
             "{Esc}x{Snap}Y");
  const std::vector<std::string> titles = {"PROCESS INFORMATION",
                                           "PROCESS INFORMATION",
                                           "SPECIFICATIONS",
                                           kSampleTitle1,
                                           "DATA VALUES (SAMPLE 2)",
                                           "REPORT",
                                           "REPORT",
                                           "PROCESS INFORMATION",
                                           kSampleTitle1,
                                           "DATA VALUES (SAMPLE 2)",
                                           "REPORT",
                                           "DATA VALUES (SAMPLE 2)",
                                           "PROCESS INFORMATION"};
  // The 13 titles use screens 0 to 12; the one extra is screen 13, taken while the exit question
  // is up.
  ASSERT_GE(r.screens.size(), titles.size() + 1) << r.errors;
  for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(Title(r.screens[i]), titles[i]) << i;
  // Title() strips the blanks around a title, so these checks with fixed columns are what pins
  // down its position in the box.
  EXPECT_EQ(r.screens[0].Cells(2, 12, 19), "PROCESS INFORMATION");
  EXPECT_EQ(r.screens[3].Cells(2, 10, 22), kSampleTitle1);
  EXPECT_EQ(r.screens[5].Cells(2, 18, 6), "REPORT");
  EXPECT_EQ(r.screens[5].Cells(25, 15, 40), "              Press a key to continue   ");
  // Sample pages offer Retrieve and Save, the others do not.
  EXPECT_EQ(r.screens[3].Cells(20, 71, 8), "Retrieve");
  EXPECT_EQ(r.screens[2].Cells(20, 71, 3), "---");
  EXPECT_EQ(r.screens[2].Cells(7, 47, 8), "PROCESS:");
  EXPECT_EQ(r.screens[0].Cells(7, 47, 8), "        ");
  // Esc then another key: the question stands.
  EXPECT_EQ(r.screens[13].Cells(25, 30, 20), "Confirm Exit (Y/N) ?");
  // Answering Y must leave MEANTWO and start TESTPICK, so the trace holds exactly the two programs
  // in that order.
  ASSERT_EQ(r.trace.size(), 2u);
  EXPECT_EQ(r.trace[0], "MEANTWO fresh");
  EXPECT_EQ(r.trace[1], "TESTPICK fresh");
}

TEST_F(WorkbenchE2e, MissingExptCnfGivesAnEmptyHeading) {
  std::filesystem::remove(ws.PathOf("EXPT.CNF"));
  RunResult r = ws.Run("MEANTWO", "{F10}{Snap}");
  EXPECT_EQ(Title(r.Last()), "PROCESS INFORMATION") << r.errors;
  std::string printed = ws.Read("LPT1.PRN");
  // The heading line is still printed, as 39 blanks, so the layout below it does not move up: 2 +
  // 39 + 2 = 43 characters with both line ends.
  EXPECT_EQ(printed.substr(0, 43), "\r\n" + std::string(39, ' ') + "\r\n");
  EXPECT_NE(printed.find("* TEST ON MEANS - TWO MEANS *"), std::string::npos);
  EXPECT_NE(printed.find("DATE: 12-23-2026"), std::string::npos);
}

TEST_F(WorkbenchE2e, F10PrintsAndResumesTheSamePageUntouched) {
  RunResult r = ws.Run("MEANTWO", "{F5}12{Enter}{Snap}{F10}{Snap}{Chr 27}n{Snap}");
  // Three {Snap} keys give four screens, because the run adds one of its own at the end. The exact
  // counts in the other tests follow the same rule.
  ASSERT_EQ(r.screens.size(), 4u) << r.errors;
  // Row 25 is left out of the comparison because it carries the note about the printout.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(r.screens[1].Row(row), r.screens[0].Row(row));
  // Editing again, with a note of where the report went, which the next key takes away.
  EXPECT_EQ(NoteOf(r.screens[1]), "Report printed to LPT1.PRN");
  std::string printed = ws.Read("LPT1.PRN");
  EXPECT_NE(printed.find("QUALITY ENGINEERING DEPARTMENT"), std::string::npos);
  // The size typed on the page reaches the report although no reading has been entered yet.
  EXPECT_NE(printed.find("SAMPLE SIZE 1 =  12 "), std::string::npos);
  EXPECT_EQ(printed.back(), '\f');
  // "N" to the exit question: editing goes on where it was, the status row cleared.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(r.screens[2].Row(row), r.screens[0].Row(row));
  EXPECT_EQ(r.screens[2].Row(25), std::string(80, ' '));
}

// The lone {Enter} after 1.5 leaves the second reading empty. After the save, sample 2 is
// retrieved without typing a name: the prompt already holds the one used for sample 1, and {Enter}
// accepts it.
TEST_F(WorkbenchE2e, SaveThenRetrieveSharesTheFileName) {
  RunResult r = ws.Run("MEANTWO",
                       "{F5}5{Enter}1.5{Enter}{Enter}-3{Enter}4{Enter}5{Enter}"
                       "{F6}S.DAT{Enter}{F7}{F4}y{Enter}{Snap}{Enter}{Snap}");
  // An empty reading is written as a pair of quotes, so the count of 5 still agrees with the lines
  // that follow.
  EXPECT_EQ(ws.Read("S.DAT"), SampleFile({"1.5", "", "-3", "4", "5"}));
  ASSERT_EQ(r.screens.size(), 3u) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(14, 35, 6), "S.DAT" + Utf8("\xFE"));
  const Snapshot& page = r.screens[1];
  EXPECT_EQ(Title(page), "DATA VALUES (SAMPLE 2)");
  // Sample 2 takes its size from the count in the file. Reading n stands on row n + 4, so readings
  // 1 to 3 are on rows 5 to 7.
  EXPECT_EQ(page.Cells(4, 30, 2), " 5");
  EXPECT_EQ(page.Cells(5, 7, 7), "1.5    ");
  EXPECT_EQ(page.Cells(6, 7, 7), "       ");  // the empty reading comes back empty
  EXPECT_EQ(page.Cells(7, 7, 7), "-3     ");
}

// The count drops from 10 to 5, but a retrieve replaces just the readings the file holds. Row 9 is
// reading 5, the last one replaced, and row 10 is reading 6, the first one left alone.
TEST_F(WorkbenchE2e, RetrieveOfFiveReadingsIntoASampleOfTen) {
  ws.Write("FIVE.DAT", SampleFile({"21", "22", "23", "24", "25"}));
  RunResult r = ws.Run("MEANTWO",
                       "{F5}10{Enter}1{Enter}2{Enter}3{Enter}4{Enter}5{Enter}6{Enter}7{Enter}"
                       "8{Enter}9{Enter}10{Enter}{F4}Y{Enter}FIVE.DAT{Enter}{Snap}");
  const Snapshot& s = r.Last();
  EXPECT_EQ(s.Cells(4, 30, 2), " 5") << r.errors;
  EXPECT_EQ(s.Cells(5, 7, 2), "21");
  EXPECT_EQ(s.Cells(9, 7, 2), "25");
  EXPECT_EQ(s.Cells(10, 7, 2), "6 ");  // readings 6 to 10 keep their texts
  EXPECT_EQ(s.Cells(14, 7, 2), "10");
}

TEST_F(WorkbenchE2e, EnterOnTheOverwriteQuestionKeepsTheSample) {
  ws.Write("FIVE.DAT", SampleFile({"21", "22", "23", "24", "25"}));
  RunResult r = ws.Run("MEANTWO", "{F5}4{Enter}7{Enter}{F4}{Snap}{Enter}{Snap}");
  ASSERT_EQ(r.screens.size(), 3u) << r.errors;
  // N is already filled in, so a bare {Enter} declines and FIVE.DAT, though valid, is not loaded.
  EXPECT_EQ(r.screens[0].Cells(10, 20, 20), "Overwrite (Y/N) ?: N");
  EXPECT_EQ(r.screens[1].Cells(4, 30, 2), " 4");
  EXPECT_EQ(r.screens[1].Cells(5, 7, 2), "7 ");
}

TEST_F(WorkbenchE2e, BadSampleFilesAreRefusedWithTheNameKept) {
  // BIG.DAT claims 51 readings and holds one, SHORT.DAT claims 3 and holds 2, and OTHER.DAT is
  // well formed except for its header word.
  ws.Write("BIG.DAT", SampleFile({"1"}, "51"));
  ws.Write("SHORT.DAT", SampleFile({"1", "2"}, "3"));
  ws.Write("OTHER.DAT", "\"SAMPLES\"\r\n3\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n");
  // The literal is split because E is a hexadecimal digit and would be read as part of the \x7F
  // escape. The explicit length of 10 keeps the three zero bytes, at which a plain C string would
  // end.
  ws.Write("BINARY.DAT", std::string("\x7F"
                                     "ELF\x02\x01\x01\x00\x00\x00",
                                     10));
  std::filesystem::create_directory(ws.PathOf("FOLDER"));
  const struct {
    std::string name, note;
  } cases[] = {
      {"BIG.DAT", "Not a sample file: BIG.DAT"},
      {"SHORT.DAT", "Not a sample file: SHORT.DAT"},
      {"OTHER.DAT", "Not a sample file: OTHER.DAT"},
      {"BINARY.DAT", "Not a sample file: BINARY.DAT"},
      {"NONE.DAT", "File not found: NONE.DAT"},
      {"NOSUCH/S.DAT", "Path not found: NOSUCH/S.DAT"},
      {"FOLDER", "Path/File access error: FOLDER"},
  };
  for (const auto& [name, note] : cases) {
    SCOPED_TRACE(name);
    // The three snapshots show the refusal, the prompt after one more key and the page after
    // {Esc}. A size of 4 and a first reading of 7 are typed beforehand so that a file loaded in
    // part would show.
    RunResult r = ws.Run(
        "MEANTWO", "{F5}4{Enter}7{Enter}{F4}y{Enter}" + name + "{Enter}{Snap}x{Snap}{Esc}{Snap}");
    ASSERT_EQ(r.screens.size(), 4u) << r.errors;
    EXPECT_EQ(r.screens[0].Cells(14, 15, 17), "Enter File Name: ");
    // The refused name stays in the prompt, where it can be corrected.
    EXPECT_EQ(r.screens[0].Cells(14, 35, name.size()), name);
    // A note of what went wrong, taken away by the next key.
    EXPECT_EQ(NoteOf(r.screens[0]), note);
    EXPECT_EQ(NoteOf(r.screens[1]), "");
    // Dropping the first screen shifts the indices: from here screens[0] is the one after x and
    // screens[1] the one after {Esc}.
    r.screens.erase(r.screens.begin());
    EXPECT_EQ(Title(r.screens[1]), kSampleTitle1);
    EXPECT_EQ(r.screens[1].Cells(4, 30, 2), " 4");
    EXPECT_EQ(r.screens[1].Cells(5, 7, 2), "7 ");
  }
}

// The names grow from 6 to 12 to 15 characters, so each hides the last one completely. OK.DAT is
// shorter and is followed by 9 blanks to cover all 15 characters of /dev/full/S.DAT. /dev/full is
// a device, not a folder, so a path through it cannot be found.
TEST_F(WorkbenchE2e, FailedSaveGoesBackToThePromptAndKeepsTheOldFile) {
  ws.Write("OLD.DAT", SampleFile({"1", "2", "3"}));
  std::filesystem::create_directory(ws.PathOf("FOLDER"));
  // Each name covers the one before: the entry has no deletion, blanks shorten a name.
  RunResult r = ws.Run("MEANTWO",
                       "{F5}{F6}FOLDER{Enter}{Snap}{Esc}{F6}NOSUCH/S.DAT{Enter}{Snap}{Esc}"
                       "{F6}/dev/full/S.DAT{Enter}{Snap}{Esc}{Snap}"
                       "{F6}OK.DAT         {Enter}{Snap}");
  ASSERT_EQ(r.screens.size(), 6u) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(14, 35, 6), "FOLDER");
  EXPECT_EQ(NoteOf(r.screens[0]), "Path/File access error: FOLDER");
  EXPECT_EQ(r.screens[1].Cells(14, 35, 12), "NOSUCH/S.DAT");
  EXPECT_EQ(NoteOf(r.screens[1]), "Path not found: NOSUCH/S.DAT");
  EXPECT_EQ(r.screens[2].Cells(14, 35, 15), "/dev/full/S.DAT");
  EXPECT_EQ(NoteOf(r.screens[2]), "Path not found: /dev/full/S.DAT");
  EXPECT_EQ(Title(r.screens[3]), kSampleTitle1);
  // A failed save must not leave anything behind, neither a file inside the folder nor a newly
  // made NOSUCH.
  EXPECT_TRUE(std::filesystem::is_empty(ws.PathOf("FOLDER")));
  EXPECT_FALSE(ws.Exists("NOSUCH"));
  EXPECT_EQ(ws.Read("OLD.DAT"), SampleFile({"1", "2", "3"}));
  // Nothing was typed on the sample page, so the save writes its untouched state: three empty
  // readings.
  EXPECT_EQ(ws.Read("OK.DAT"), SampleFile({"", "", ""}));
  EXPECT_EQ(Title(r.screens[4]), kSampleTitle1);
}

TEST_F(WorkbenchE2e, SaveOnAFullDiskOrOverAProtectedFileIsToldAndKeepsTheSample) {
  ws.Write("OLD.DAT", SampleFile({"1", "2", "3"}));
  // The new sample needs 10 + 3 + 3 * 7 = 34 bytes, so a limit of 20 makes the write fail part of
  // the way through.
  ws.LimitFileSize(20);
  RunResult r = ws.Run("MEANTWO",
                       "{F5}3{Enter}1.5{Enter}2.5{Enter}3.5{Enter}{F6}OLD.DAT{Enter}{Snap}"
                       "{Esc}{Snap}");
  ASSERT_EQ(r.screens.size(), 3u) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(14, 35, 7), "OLD.DAT");
  EXPECT_EQ(NoteOf(r.screens[0]), "Disk full: OLD.DAT");
  EXPECT_EQ(ws.Read("OLD.DAT"), SampleFile({"1", "2", "3"}));
  EXPECT_EQ(Title(r.screens[1]), kSampleTitle1);
  EXPECT_EQ(r.screens[1].Cells(5, 7, 3), "1.5");
  // Looks for leftovers of the failed save. The search text starts with a dot, so OLD.DAT itself
  // does not match, while a name such as x.OLD.DAT would.
  for (const auto& e : std::filesystem::directory_iterator(ws.dir()))
    EXPECT_EQ(e.path().filename().string().find(".OLD.DAT"), std::string::npos);
}

// Every failure must leave the program running with the typed sample, and the note must name the
// cause. For a command the note gives its first word, without the bar or the arguments.
TEST_F(WorkbenchE2e, PrinterFailuresKeepTheExperiment) {
  ws.Write("LPT1.PRN", "an earlier report\r\n");
  struct Case {
    std::string printer, note;
    long fileSizeLimit;
  } cases[] = {
      {"|no-such-printer-command -x", "Device unavailable: no-such-printer-command", -1},
      {"|false", "Device I/O error: false", -1},  // a command that fails
      {ws.PathOf("NOFOLDER/P.PRN"), "Path not found: " + ws.PathOf("NOFOLDER/P.PRN"), -1},
      {"", "Disk full: LPT1.PRN", 30},  // the printer file cannot take the report
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    // Set again for each case, as all of them share one workspace and differ in the limit they
    // need.
    ws.LimitFileSize(c.fileSizeLimit);
    // {Right} serves as a key that changes no data, so the third snapshot shows the note gone and
    // the size of 12 still there.
    RunResult r = ws.Run("MEANTWO", "{F5}12{Enter}3.5{Enter}{Snap}{F10}{Snap}{Right}{Snap}",
                         {{"SUITE_PRINTER", c.printer}});
    EXPECT_EQ(r.status, 3) << r.errors;  // still running when the keys ran out
    ASSERT_EQ(r.screens.size(), 4u) << r.errors;
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(r.screens[1].Row(row), r.screens[0].Row(row));
    EXPECT_EQ(NoteOf(r.screens[1]), c.note);
    EXPECT_EQ(NoteOf(r.screens[2]), "");  // the next key takes the note away
    EXPECT_EQ(r.screens[2].Cells(4, 30, 2), "12");
  }
  // Nothing of the report that failed is left in the printer file.
  EXPECT_EQ(ws.Read("LPT1.PRN"), "an earlier report\r\n");
  EXPECT_FALSE(ws.Exists("NOFOLDER"));
}

// A print from the report page that fails goes back to the report page, not to the first
// sample's page; a printout stopped with Esc while its command runs is not printed.
TEST_F(WorkbenchE2e, AFailedPrintGoesBackToThePagePrintedFrom) {
  struct Case {
    std::string printer, keys, note;
  } cases[] = {
      {"|false", "", "Device I/O error: false"},
      {"|sleep 600", "{Esc}", "Not printed: |sleep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    // {F7} opens the report page in MEANONE, which has a single sample; the snapshot before {F10}
    // is the page the failed print must return to. In the second case {Esc} has to end the
    // command, which would otherwise run for ten minutes.
    RunResult r = ws.Run("MEANONE",
                         "{F3}10.5{Enter}1{Enter}2{F5}3{Enter}1.5{Enter}2.5{Enter}3.5{Enter}{F7}"
                         "{Snap}{F10}" +
                             c.keys + "{Snap}",
                         {{"SUITE_PRINTER", c.printer}});
    ASSERT_GE(r.screens.size(), 2u) << r.errors;
    // Searched for within the row rather than compared whole, so the note may continue after the
    // word sleep.
    EXPECT_NE(r.screens[1].Row(25).find(c.note), std::string::npos) << r.screens[1].Row(25);
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(r.screens[1].Row(row), r.screens[0].Row(row));
  }
}

TEST_F(WorkbenchE2e, PrintingToACommandTellsItsName) {
  RunResult r = ws.Run("MEANTWO", "{F10}{Snap}", {{"SUITE_PRINTER", "|cat -u"}});
  ASSERT_EQ(r.screens.size(), 2u) << r.errors;
  EXPECT_EQ(NoteOf(r.screens[0]), "Report printed to cat");
}

TEST_F(WorkbenchE2e, TableFileProblemsAndOverflowKeepTheExperiment) {
  // The reading 2E19 fits in single precision, but its square, 4E38, is past the maximum of about
  // 3.4E38.
  ws.Write("BIG.DAT", SampleFile({"1", "2E19", "3"}));
  struct Case {
    // keys are pressed after sample 2 has been typed, and title is the page expected afterwards. A
    // table problem leaves sample 2 on the screen, while the overflow leads back to sample 1.
    std::string what, keys, note, title;
    std::function<void()> prepare;
  } cases[] = {
      {"missing table", "{F9}", "File not found: Z-TABLE", "DATA VALUES (SAMPLE 2)",
       [&] { std::filesystem::remove(ws.PathOf("Z-TABLE")); }},
      {"zero table", "{F9}", "Bad table file: Z-TABLE", "DATA VALUES (SAMPLE 2)",
       [&] { ws.Write("Z-TABLE", std::string(38 * 24, '\0')); }},
      {"missing table at print", "{F10}", "File not found: Z-TABLE", "DATA VALUES (SAMPLE 2)",
       [&] { std::filesystem::remove(ws.PathOf("Z-TABLE")); }},
      {"overflow", "{F5}{F4}y{Enter}BIG.DAT{Enter}{F7}{F9}",
       "Overflow: the readings are too large for the test", kSampleTitle1, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the table before each case, since the one before may have deleted or overwritten
    // it; prepare then does its own damage. Reversing the two calls would undo that damage.
    ws.CopyData("Z-TABLE");
    c.prepare();
    RunResult r = ws.Run("MEANTWO", "{F7}3{Enter}4{Enter}5{Enter}6{Enter}" + c.keys + "{Snap}");
    EXPECT_EQ(r.status, 3) << r.errors;
    const Snapshot& s = r.Last();
    EXPECT_EQ(Title(s), c.title);
    EXPECT_EQ(NoteOf(s), c.note);
    if (c.title == kSampleTitle1) {
      // Row 6 holds the second reading, which came from BIG.DAT.
      EXPECT_EQ(s.Cells(6, 7, 4), "2E19");  // the retrieved readings are kept
    } else {
      EXPECT_EQ(s.Cells(4, 30, 2), " 3");  // the typed readings are kept
      EXPECT_EQ(s.Cells(7, 7, 1), "6");
    }
  }
}

TEST_F(WorkbenchE2e, SaveRefusesWhatTheUserCouldNotWrite) {
  ws.Write("OLD.DAT", SampleFile({"1", "2", "3"}));
  ::chmod(ws.PathOf("OLD.DAT").c_str(), 0444);
  std::filesystem::create_directory(ws.PathOf("RO"));
  ::chmod(ws.PathOf("RO").c_str(), 0555);
  // The superuser is not held back by permission bits, so the programs must run as an ordinary
  // user for modes 0444 and 0555 to have an effect.
  ws.RunUnprivileged();
  // After the first refusal the prompt is still open, so the second name is typed straight over
  // the first, without {Esc} and {F6}.
  RunResult r = ws.Run("MEANTWO",
                       "{F5}3{Enter}7{Enter}8{Enter}9{Enter}{F6}OLD.DAT{Enter}{Snap}"
                       "RO/S.DAT{Enter}{Snap}{Esc}{Snap}");
  if (r.status == Workspace::kCannotRunUnprivileged) GTEST_SKIP() << "programs not runnable";
  ASSERT_EQ(r.screens.size(), 4u) << r.errors;
  EXPECT_EQ(NoteOf(r.screens[0]), "Permission denied: OLD.DAT");
  EXPECT_EQ(NoteOf(r.screens[1]), "Permission denied: RO/S.DAT");
  EXPECT_EQ(r.screens[2].Cells(5, 7, 1), "7");  // back on the page with the sample
  ::chmod(ws.PathOf("RO").c_str(), 0755);
  EXPECT_EQ(ws.Read("OLD.DAT"), SampleFile({"1", "2", "3"}));
  EXPECT_TRUE(std::filesystem::is_empty(ws.PathOf("RO")));
}

// A save or a report refused by a read-only file system says so, not "Permission denied".
TEST_F(WorkbenchE2e, AReadOnlyFileSystemIsSaidAsSuch) {
  std::filesystem::create_directory(ws.PathOf("RO"));
  // Mounting needs rights the test may not have, in which case it is skipped.
  if (!MakeReadOnlyFileSystem(ws.PathOf("RO"))) GTEST_SKIP() << "no read-only mount here";
  RunResult r = ws.Run("MEANTWO", "{F5}3{Enter}7{Enter}8{Enter}9{Enter}{F6}RO/S.DAT{Enter}{Snap}",
                       {{"SUITE_PRINTER", "RO/LPT1.PRN"}});
  // Both runs finish before the file system is detached, and the assertions come after that, so a
  // failed one cannot return early and leave the mount in the workspace.
  RunResult printed = ws.Run("MEANTWO", "{F5}12{Enter}{F10}{Snap}", {{"SUITE_PRINTER", "RO/P"}});
  ::umount2(ws.PathOf("RO").c_str(), MNT_DETACH);
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_EQ(NoteOf(r.screens[0]), "Read-only file system: RO/S.DAT");
  ASSERT_FALSE(printed.screens.empty()) << printed.errors;
  EXPECT_EQ(NoteOf(printed.Last()), "Read-only file system: RO/P");
  // With the mount gone, this looks at the directory beneath it.
  EXPECT_TRUE(std::filesystem::is_empty(ws.PathOf("RO")));
}

TEST_F(WorkbenchE2e, SaveOverOtherUsersFilesAndLinks) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user need the superuser to make";
  constexpr uid_t kNobody = 65534;
  // Another user's sample: saving over it keeps its owner and mode.
  ws.Write("THEIRS.DAT", SampleFile({"1", "2", "3"}));
  ASSERT_EQ(::chown(ws.PathOf("THEIRS.DAT").c_str(), kNobody, kNobody), 0);
  ::chmod(ws.PathOf("THEIRS.DAT").c_str(), 0640);
  // Another user's link in a shared sticky folder is not followed.
  std::filesystem::create_directory(ws.PathOf("SHARED"));
  ::chmod(ws.PathOf("SHARED").c_str(), 01777);
  ws.Write("MINE.DAT", SampleFile({"4", "5", "6"}));
  std::filesystem::create_symlink(ws.PathOf("MINE.DAT"), ws.PathOf("SHARED/LINK"));
  // lchown changes the link itself, where chown would follow it and hand over MINE.DAT. The link's
  // owner is then neither the user running the program nor the owner of the folder.
  ASSERT_EQ(::lchown(ws.PathOf("SHARED/LINK").c_str(), kNobody, kNobody), 0);
  RunResult r = ws.Run("MEANTWO",
                       "{F5}3{Enter}7{Enter}8{Enter}9{Enter}{F6}THEIRS.DAT{Enter}"
                       "{F6}SHARED/LINK{Enter}{Snap}");
  ASSERT_EQ(r.screens.size(), 2u) << r.errors;
  EXPECT_EQ(ws.Read("THEIRS.DAT"), SampleFile({"7", "8", "9"}));
  struct stat st;
  ASSERT_EQ(::stat(ws.PathOf("THEIRS.DAT").c_str(), &st), 0);
  // A file newly made by the superuser would belong to the superuser, so these checks show that a
  // save keeps the owner, the group and the mode. The mask 07777 removes the file type bits from
  // st_mode.
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(NoteOf(r.screens[0]), "Permission denied: SHARED/LINK");
  EXPECT_EQ(ws.Read("MINE.DAT"), SampleFile({"4", "5", "6"}));
  // The link must also survive as a link, not be replaced by a regular file of the same name.
  EXPECT_TRUE(std::filesystem::is_symlink(ws.PathOf("SHARED/LINK")));
}

// The printer file as another user's link in a shared sticky folder is not followed: the report
// is refused with a note and the file the link points to stays as it was. A link of the user's
// own, named in SUITE_PRINTER, is followed.
TEST_F(WorkbenchE2e, PrinterFileLinkOfAnotherUserIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser to make";
  constexpr uid_t kNobody = 65534;
  ::chmod(ws.dir().c_str(), 01777);
  ws.Write("MINE", "private\r\n");
  ::chmod(ws.PathOf("MINE").c_str(), 0600);
  std::filesystem::create_symlink(ws.PathOf("MINE"), ws.PathOf("LPT1.PRN"));
  ASSERT_EQ(::lchown(ws.PathOf("LPT1.PRN").c_str(), kNobody, kNobody), 0);
  RunResult r = ws.Run("MEANTWO", "{F5}12{Enter}{F10}{Snap}");
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_EQ(NoteOf(r.Last()), "Permission denied: LPT1.PRN");
  // Has to be checked before the second run, which does write to MINE.
  EXPECT_EQ(ws.Read("MINE"), "private\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(ws.PathOf("LPT1.PRN")));
  // This link lies in the same shared folder and points to the same file; the difference is that
  // it belongs to the user running the program.
  std::filesystem::create_symlink(ws.PathOf("MINE"), ws.PathOf("MYPRINTER"));
  r = ws.Run("MEANTWO", "{F5}12{Enter}{F10}{Snap}", {{"SUITE_PRINTER", ws.PathOf("MYPRINTER")}});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  // The note gives the name from SUITE_PRINTER, not the file the link leads to.
  EXPECT_EQ(NoteOf(r.Last()), "Report printed to " + ws.PathOf("MYPRINTER"));
  EXPECT_NE(ws.Read("MINE").find("SAMPLE SIZE 1 =  12 "), std::string::npos);
  ::chmod(ws.dir().c_str(), 0700);
}

}  // namespace
}  // namespace suite::test
