// DIFLOAD through the real binary: the screen, the three prompts, the sample files it writes from
// DIF tables made by a spreadsheet program (tests/fixtures/dif, see tools/make_dif_fixtures.sh),
// its refusals, and a sample it wrote retrieved by a test program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace suite::test {
namespace {

const std::map<std::string, std::string> kColours = {{"SUITE_SCREEN_COLOURS", "1"}};

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/dif/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text of a row from column c to the last non-blank character inside the frame (column 79;
// on row 25, which has no frame, column 80).
std::string Trimmed(const Snapshot& s, int row, int col = 2) {
  std::string text = s.Cells(row, col, (row == 25 ? 81 : 80) - col);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

const std::string kFiller = "■";
std::string Fillers(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += kFiller;
  return out;
}

void ExpectHandedToMenu(const RunResult& r, const std::string& keys) {
  ASSERT_EQ(r.trace.size(), 2u) << keys;
  EXPECT_EQ(r.trace[0], "DIFLOAD fresh") << keys;
  EXPECT_EQ(r.trace[1], "STATHUB fresh") << keys;
  EXPECT_EQ(r.Last().program, "STATHUB") << keys;
}

// A refused table: the message on row 25 in the message colours, the DIF file prompt back with
// the name kept, nothing of a table shown.
void ExpectRefusedAtDifPrompt(const Snapshot& s, const std::string& name,
                              const std::string& message) {
  EXPECT_EQ(s.row, 6);
  EXPECT_EQ(s.col, 27);
  EXPECT_EQ(s.Cells(6, 27, 40), name + Fillers(40 - static_cast<int>(name.size())));
  std::string row25 = Trimmed(s, 25, 1);
  EXPECT_EQ(row25.substr(row25.find_first_not_of(' ')), message);
  int col = static_cast<int>(row25.find_first_not_of(' ')) + 1;
  EXPECT_EQ(s.Fg(25, col), 0);
  EXPECT_EQ(s.Bg(25, col), 7);
  for (int r : {9, 10, 11, 13, 15}) EXPECT_EQ(Trimmed(s, r), "") << "row " << r;
}

// A note on row 25 in the message colours.
void ExpectNote(const Snapshot& s, const std::string& note) {
  ASSERT_EQ(NoteOf(s), note);
  int first = static_cast<int>(s.Row(25).find_first_not_of(' ')) + 1;
  EXPECT_EQ(s.Fg(25, first), 0);
  EXPECT_EQ(s.Bg(25, first), 7);
}

TEST(Difload, DrawsItsScreenAndAsksForTheDifFile) {
  Workspace ws;
  RunResult r = ws.Run("DIFLOAD", "", kColours);
  EXPECT_EQ(r.status, 3);
  const Snapshot& s = r.Last();
  EXPECT_EQ(s.Row(1), Utf8("\xC9" + std::string(78, '\xCD') + "\xBB"));
  EXPECT_EQ(s.Row(2),
            Utf8("\xBA" + std::string(14, ' ') + "Designed Experiments      Translations Routines" +
                 std::string(17, ' ') + "\xBA"));
  EXPECT_EQ(s.Row(4), Utf8("\xCC" + std::string(78, '\xCD') + "\xB9"));
  EXPECT_EQ(s.Row(22), s.Row(4));
  EXPECT_EQ(s.Row(24), Utf8("\xC8" + std::string(78, '\xCD') + " "));
  EXPECT_EQ(s.Cells(23, 35, 10), "<Esc> Exit");
  EXPECT_EQ(Trimmed(s, 6), "   Enter DIF File Name:  " + Fillers(40));
  EXPECT_EQ(Trimmed(s, 7), "   (Drive) and/or (Path) may be included");
  EXPECT_EQ(s.row, 6);
  EXPECT_EQ(s.col, 27);
  EXPECT_TRUE(s.cursor);
  EXPECT_EQ(s.Fg(2, 16), 15);  // title 15 on 0
  EXPECT_EQ(s.Bg(2, 16), 0);
  EXPECT_EQ(s.Fg(1, 1), 10);  // frame 10 on 0
  EXPECT_EQ(s.Bg(6, 5), 9);   // prompts 15 on 9
  EXPECT_EQ(s.Fg(6, 5), 15);
  EXPECT_EQ(s.Bg(24, 80), 9);  // no bottom-right corner
  EXPECT_EQ(s.Bg(25, 1), 0);
}

TEST(Difload, ShowsTheTableAndWritesEachCharacteristicToItsFile) {
  Workspace ws;
  ws.Write("F.DIF", Fixture("four_characteristics.dif"));  // VECTORS 23, 4 numeric cells
  ws.Write("B", "an older file that is replaced");
  const std::string keys = "F.DIF{Enter}{Snap}2{Enter}A{Enter}{Snap}4{Enter}B{Enter}{Snap}{Esc}";
  RunResult r = ws.Run("DIFLOAD", keys);
  ASSERT_GE(r.screens.size(), 3u);
  const Snapshot& table = r.screens[0];
  EXPECT_EQ(Trimmed(table, 9, 5), "No. of Characteristics:  4");
  EXPECT_EQ(Trimmed(table, 10, 5), "No. of. Samples:  3");
  EXPECT_EQ(Trimmed(table, 11, 5), "Sample Size:  4");
  EXPECT_EQ(Trimmed(table, 13, 5), "Enter Charactesistic no.:  " + Fillers(2));
  EXPECT_EQ(table.row, 13);
  EXPECT_EQ(table.col, 32);
  // After a translation: the characteristic asked again (empty), the save name kept.
  const Snapshot& after = r.screens[1];
  EXPECT_EQ(after.row, 13);
  EXPECT_EQ(after.col, 32);
  EXPECT_EQ(after.Cells(13, 32, 2), Fillers(2));
  EXPECT_EQ(Trimmed(after, 15, 5), "Enter File Name to save:  A" + Fillers(39));
  EXPECT_EQ(Trimmed(after, 18), "");  // "Saving Sample" cleared
  // A negative reading has no leading blank; 2.5 has one.
  EXPECT_EQ(ws.Read("A"),
            "\"SAMPLE\"\r\n00008\r\n\"-1.5\"\r\n\" 2.5\"\r\n\" 0\"\r\n\" 1000\"\r\n"
            "\"-.25\"\r\n\" 3\"\r\n\" 4\"\r\n\" 5\"\r\n");
  EXPECT_EQ(ws.Read("B"),
            "\"SAMPLE\"\r\n00008\r\n\" 1\"\r\n\" 2\"\r\n\" 3\"\r\n\" 4\"\r\n"
            "\" 11\"\r\n\" 12\"\r\n\" 13\"\r\n\" 14\"\r\n");
  EXPECT_EQ(Trimmed(r.screens[2], 15, 31), "B" + Fillers(39));
  ExpectHandedToMenu(r, keys);
}

TEST(Difload, StopsAtFiftyReadings) {
  Workspace ws;
  ws.Write("T.DIF", Fixture("twelve_rows.dif"));  // N 5, twelve rows marked
  RunResult r = ws.Run("DIFLOAD", "T.DIF{Enter}1{Enter}S{Enter}");
  std::string saved = ws.Read("S");
  EXPECT_EQ(saved.substr(0, 17), "\"SAMPLE\"\r\n00050\r\n");
  std::vector<std::string> lines;
  std::istringstream in(saved);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 52u);  // ten rows of five
  EXPECT_EQ(lines[2], "\" 1.1\"\r");
  EXPECT_EQ(lines[51], "\" 10.5\"\r");
}

TEST(Difload, NoMarkedRowGivesCountZero) {
  Workspace ws;
  ws.Write("U.DIF", Fixture("unmarked.dif"));
  ws.Run("DIFLOAD", "U.DIF{Enter}1{Enter}S{Enter}");
  EXPECT_EQ(ws.Read("S"), "\"SAMPLE\"\r\n00000\r\n");
}

TEST(Difload, EscAtEachPromptStartsTheMenu) {
  struct Case {
    std::string keys;
    bool written;
  } cases[] = {
      {"{Esc}", false},
      {"F.DIF{Enter}{Esc}", false},
      {"F.DIF{Enter}1{Enter}{Esc}", false},
      {"F.DIF{Enter}1{Enter}S{Esc}", false},  // Esc at the save prompt writes nothing
      {"F.DIF{Enter}1{Enter}S{Enter}{Esc}", true},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.Write("F.DIF", Fixture("four_characteristics.dif"));
    RunResult r = ws.Run("DIFLOAD", c.keys);
    ExpectHandedToMenu(r, c.keys);
    EXPECT_EQ(ws.Exists("S"), c.written) << c.keys;
  }
}

TEST(Difload, AsksAgainForAMissingFileOrACharacteristicOutOfRange) {
  Workspace ws;
  // NOPE.DIF is missing. The name is kept for correction: FOUR typed over it gives FOUR.DIF.
  ws.Write("FOUR.DIF", Fixture("four_characteristics.dif"));
  RunResult r = ws.Run("DIFLOAD",
                       "NOPE.DIF{Snap}{Enter}{Snap}FOUR{Enter}0{Enter}{Snap}5{Enter}"
                       "{Snap}x{Enter}{Snap}4{Enter}{Snap}",
                       kColours);
  ASSERT_EQ(r.screens.size(), 7u);  // the six asked for and the last one
  const Snapshot& missing = r.screens[1];
  // The prompt again, the name kept, and a note of what went wrong.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(missing.Row(row), r.screens[0].Row(row)) << row;
  ExpectNote(missing, "File not found: NOPE.DIF");
  EXPECT_EQ(missing.row, 6);
  EXPECT_EQ(missing.col, 27);
  EXPECT_EQ(missing.Cells(6, 27, 8), "NOPE.DIF");
  for (int i : {2, 3, 4}) {
    EXPECT_EQ(r.screens[i].row, 13) << i;
    EXPECT_EQ(r.screens[i].Cells(13, 32, 2), Fillers(2)) << i;
    EXPECT_EQ(Trimmed(r.screens[i], 25), "") << i;
  }
  EXPECT_EQ(r.screens[5].row, 15);  // 4 is in range: the save prompt
  EXPECT_EQ(r.screens[5].col, 31);
}

TEST(Difload, RefusesTablesItCannotTranslateAndGoesOn) {
  std::string four = Fixture("four_characteristics.dif");
  struct Case {
    std::string name, content, message;
  } cases[] = {
      {"eleven characteristics", Fixture("eleven_characteristics.dif"),
       "The table has more than 10 characteristics"},
      {"seven readings", Fixture("seven_readings.dif"),
       "The table has more than 6 readings per characteristic"},
      {"title row", Fixture("title_row.dif"), "The first row gives no readings (sample size 0)"},
      {"not DIF", "Part,x1,x2\r\nP1,1.5,2.5\r\n", "Not a DIF file (line 1)"},
      {"ends before DATA", four.substr(0, four.find("DATA")),
       "The DIF file ends before its DATA topic"},
      {"ends in row 1", four.substr(0, four.find("0,9.9")),
       "The DIF file ends in the middle of row 1"},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.Write("X.DIF", c.content);
    ws.Write("G.DIF", four);
    // Refused; then G typed over the name's first letter gives a good table: the message goes.
    RunResult r = ws.Run("DIFLOAD", "X.DIF{Enter}{Snap}G{Enter}{Snap}", kColours);
    ASSERT_EQ(r.screens.size(), 3u) << c.name;
    SCOPED_TRACE(c.name);
    ExpectRefusedAtDifPrompt(r.screens[0], "X.DIF", c.message);
    const Snapshot& next = r.screens[1];
    EXPECT_EQ(next.row, 13);
    EXPECT_EQ(Trimmed(next, 25), "");
    EXPECT_EQ(next.Bg(25, 40), 0);
    EXPECT_EQ(Trimmed(next, 9, 5), "No. of Characteristics:  4");
  }
}

TEST(Difload, RefusalWhileTranslatingKeepsTheFilesAsTheyWere) {
  std::string four = Fixture("four_characteristics.dif");
  std::string tooFew = four;
  tooFew.replace(tooFew.find("TUPLES\n0,3"), 10, "TUPLES\n0,5");  // 5 rows told, 3 there
  Workspace ws;
  ws.Write("X.DIF", tooFew);
  ws.Write("OLD", "\"SAMPLE\"\r\n3\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n");
  RunResult r =
      ws.Run("DIFLOAD", "X.DIF{Enter}1{Enter}OLD{Enter}{Snap}{Enter}1{Enter}{Snap}NEW{Enter}{Snap}",
             kColours);
  ASSERT_EQ(r.screens.size(), 4u);
  ExpectRefusedAtDifPrompt(r.screens[0], "X.DIF", "The DIF file holds 3 of its 5 rows");
  EXPECT_EQ(ws.Read("OLD"), "\"SAMPLE\"\r\n3\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n");
  // The same table again, to a new name: refused, and the new name is not left behind empty.
  EXPECT_EQ(r.screens[1].row, 15);
  ExpectRefusedAtDifPrompt(r.screens[2], "X.DIF", "The DIF file holds 3 of its 5 rows");
  EXPECT_FALSE(ws.Exists("NEW"));
}

TEST(Difload, SaveNameThatCannotBeOpenedOrIsTheTableComesBack) {
  Workspace ws;
  std::string four = Fixture("four_characteristics.dif");
  ws.Write("F.DIF", four);
  RunResult r =
      ws.Run("DIFLOAD", "F.DIF{Enter}1{Enter}none/S{Enter}{Snap}./F.DIF{Enter}{Snap}", kColours);
  ASSERT_EQ(r.screens.size(), 3u);
  const Snapshot& bad = r.screens[0];  // a missing folder: the prompt again with a note
  EXPECT_EQ(bad.row, 15);
  EXPECT_EQ(bad.col, 31);
  EXPECT_EQ(bad.Cells(15, 31, 6), "none/S");
  ExpectNote(bad, "Path not found: none/S");
  // ./F.DIF typed over it: the DIF file itself, which the sample must not replace.
  const Snapshot& same = r.screens[1];
  EXPECT_EQ(same.row, 15);
  std::string row25 = Trimmed(same, 25, 1);
  EXPECT_EQ(row25.substr(row25.find_first_not_of(' ')),
            "The sample file cannot replace the DIF file");
  EXPECT_EQ(ws.Read("F.DIF"), four);
}

TEST(Difload, NamesLoseTheirTrailingBlanksAndEachTranslationIsTold) {
  Workspace ws;
  ws.Write("F.DIF", Fixture("four_characteristics.dif"));
  // A long name first, then shorter ones typed over it with blanks.
  RunResult r = ws.Run("DIFLOAD",
                       "F.DIF   {Enter}2{Enter}LONGNAME.DAT{Enter}{Snap}"
                       "4{Snap}{Enter}C2.DAT      {Enter}{Snap}",
                       kColours);
  ASSERT_EQ(r.screens.size(), 4u);
  EXPECT_EQ(r.screens[0].row, 13);  // back at the characteristic prompt
  ExpectNote(r.screens[0], "8 readings of characteristic 2 saved to LONGNAME.DAT");
  // The key after a note takes it away and goes to the prompt as usual.
  EXPECT_EQ(Trimmed(r.screens[1], 25), "");
  EXPECT_EQ(r.screens[1].Cells(13, 32, 1), "4");
  ExpectNote(r.screens[2], "8 readings of characteristic 4 saved to C2.DAT");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(ws.dir()))
    if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"C2.DAT", "F.DIF", "LONGNAME.DAT"}));
  EXPECT_EQ(ws.Read("C2.DAT").substr(0, 17), "\"SAMPLE\"\r\n00008\r\n");
}

TEST(Difload, RefusesWhatIsNotAPlainFileOrCannotBeRead) {
  Workspace ws;
  ASSERT_EQ(::mkfifo(ws.PathOf("PIPE.DIF").c_str(), 0600), 0);
  ::mkdir(ws.PathOf("FOLDER").c_str(), 0700);
  struct Case {
    std::string name, note;
  } cases[] = {
      {"PIPE.DIF", "Not a plain file: PIPE.DIF"},
      {"/dev/zero", "Not a plain file: /dev/zero"},
      {"FOLDER", "Path/File access error: FOLDER"},
      {"/proc/self/mem", "The DIF file cannot be read"},  // a read error
  };
  for (const auto& c : cases) {
    RunResult r = ws.Run("DIFLOAD", c.name + "{Enter}{Snap}", kColours);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.status, 3) << r.errors;  // waiting at the prompt when the keys ran out
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_EQ(r.screens[0].row, 6);
    EXPECT_EQ(r.screens[0].Cells(6, 27, static_cast<int>(c.name.size())), c.name);
    ExpectNote(r.screens[0], c.note);
  }
}

TEST(Difload, ASampleFileThatCannotBeWrittenIsToldAndNothingIsLeftBehind) {
  Workspace ws;
  ws.Write("F.DIF", Fixture("four_characteristics.dif"));
  ws.Write("OLD", "\"SAMPLE\"\r\n3\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n");
  ws.LimitFileSize(40);  // the disk fills up while the sample is written
  RunResult r = ws.Run("DIFLOAD", "F.DIF{Enter}2{Enter}NEW{Enter}{Snap}OLD{Enter}{Snap}", kColours);
  EXPECT_EQ(r.status, 3) << r.errors;
  ASSERT_EQ(r.screens.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(r.screens[i].row, 15) << i;  // the save name prompt again
    EXPECT_EQ(Trimmed(r.screens[i], 18), "") << i;
  }
  ExpectNote(r.screens[0], "Disk full: NEW");
  ExpectNote(r.screens[1], "Disk full: OLD");
  EXPECT_FALSE(ws.Exists("NEW"));
  EXPECT_EQ(ws.Read("OLD"), "\"SAMPLE\"\r\n3\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n");
  for (const auto& e : std::filesystem::directory_iterator(ws.dir()))
    EXPECT_EQ(e.path().filename().string().find(".NEW"), std::string::npos);
}

TEST(Difload, ASaveNameInAFolderTheUserCannotWriteIsTold) {
  Workspace ws;
  ws.Write("F.DIF", Fixture("four_characteristics.dif"));
  std::filesystem::create_directory(ws.PathOf("RO"));
  ::chmod(ws.PathOf("RO").c_str(), 0555);
  ws.RunUnprivileged();
  RunResult r = ws.Run("DIFLOAD", "F.DIF{Enter}2{Enter}RO/S{Enter}{Snap}", kColours);
  if (r.status == Workspace::kCannotRunUnprivileged) GTEST_SKIP() << "programs not runnable";
  EXPECT_EQ(r.status, 3) << r.errors;
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].row, 15);
  ExpectNote(r.screens[0], "Permission denied: RO/S");
  ::chmod(ws.PathOf("RO").c_str(), 0755);
  EXPECT_TRUE(std::filesystem::is_empty(ws.PathOf("RO")));
}

TEST(Difload, SampleFromASpreadsheetComesBackInTheTestProgram) {
  Workspace ws;
  ws.CopyData("EXPT.CNF");
  ws.Write("F.DIF", Fixture("four_characteristics.dif"));  // written by ssconvert
  ws.Run("DIFLOAD", "F.DIF{Enter}2{Enter}S2{Enter}{Esc}");
  RunResult r = ws.Run("MEANTWO", "{F5}{F4}Y{Enter}S2{Enter}{Snap}");
  ASSERT_FALSE(r.screens.empty());
  const Snapshot& page = r.screens[0];
  EXPECT_EQ(page.program, "MEANTWO");
  EXPECT_EQ(page.Cells(4, 30, 2), " 8");
  const std::vector<std::string> expected = {"-1.5", " 2.5", " 0", " 1000",
                                             "-.25", " 3",   " 4", " 5"};
  for (size_t i = 0; i < expected.size(); ++i) {
    std::string cell = page.Cells(5 + static_cast<int>(i), 7, 7);
    EXPECT_EQ(cell.substr(0, cell.find_last_not_of(' ') + 1), expected[i]) << "reading " << i + 1;
  }
}

TEST(Difload, ShippedExampleTranslates) {
  Workspace ws;
  ws.CopyData("EXAMPLE.DIF");
  ws.Run("DIFLOAD", "EXAMPLE.DIF{Enter}2{Enter}LENGTH{Enter}");
  std::string saved = ws.Read("LENGTH");
  EXPECT_EQ(saved.substr(0, 17), "\"SAMPLE\"\r\n00020\r\n");  // four rows marked, five readings
  EXPECT_NE(saved.find("\" 45.1\"\r\n\" 45.3\"\r\n"), std::string::npos);
}

}  // namespace
}  // namespace suite::test
