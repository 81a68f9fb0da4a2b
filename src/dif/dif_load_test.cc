/*
 * Tests the table check, the translation into a sample file and the leaving of the program on Esc.
 * Small tables are built as text in memory, larger ones come from fixture files. A text is read
 * twice: once to fill the DifTable, then from its start again to translate with that table. The
 * translation tests share a fixture that owns the folder, the target path and a fake terminal, so
 * they can compare the saved bytes and count what is left in the folder.
 */
#include "dif/dif_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/test_support.h"
#include "platform/runtime/fake_program_starter.h"
#include "platform/terminal/fake_backend.h"
#include "workbench/sample_file.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// A DIF text: the header, then one row per entry; a cell is a number, or a text in quotes.
std::string Dif(float vectors, float tuples, const std::vector<std::vector<std::string>>& rows,
                bool end = true) {
  std::ostringstream out;
  // The header takes 12 lines, a row marker 2 and each cell 2. The line numbers in the expected
  // messages rest on this: the fifth cell of the first row starts at 12 + 2 + 4 * 2 + 1 = 23.
  out << "TABLE\n0,1\n\"test\"\nVECTORS\n0," << vectors << "\n\"\"\nTUPLES\n0," << tuples
      << "\n\"\"\nDATA\n0,0\n\"\"\n";
  for (const auto& row : rows) {
    out << "-1,0\nBOT\n";
    for (const auto& cell : row) {
      // The cell is not checked, so an unquoted x becomes the line "0,x", which is how a test gets
      // a malformed number. An empty cell would give "0," and be malformed too.
      if (!cell.empty() && cell[0] == '"')
        out << "1,0\n" << cell << "\n";
      else
        out << "0," << cell << "\nV\n";
    }
  }
  // Without EOD the text stops after the last cell, which the reader takes as a row cut off by the
  // end of the file.
  if (end) out << "-1,0\nEOD\n";
  return out.str();
}

// Binary mode hands the line ends to the reader as they are stored. A missing fixture throws, so
// it cannot pass for an empty table.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/dif/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ReadTable(const std::string& text, DifTable& table) {
  std::istringstream in(text);
  return ReadDifTable(in, table);
}

// Three leading texts, then per characteristic a label and its readings.
std::vector<std::string> Row(const std::vector<std::vector<std::string>>& characteristics) {
  std::vector<std::string> row = {"\"a\"", "\"b\"", "\"c\""};
  for (const auto& c : characteristics) row.insert(row.end(), c.begin(), c.end());
  return row;
}

// The rows may hold fewer cells than VECTORS announces: the number of characteristics comes from
// the header, the sample size from the first row. With VECTORS 23 and four readings, (23 - 3) / 5
// gives 4, though the row holds just one characteristic.
TEST(DifTable, CountsAndRounding) {
  struct Case {
    std::string name, text;
    int tuples, sampleSize, characteristics;
  } cases[] = {
      {"VECTORS 23, four readings", Dif(23, 1, {Row({{"\"T\"", "1", "2", "3", "4"}})}), 1, 4, 4},
      // (13 - 3) / 4 = 2.5 goes to the even 2; (17 - 3) / 4 = 3.5 to the even 4.
      {"2.5 rounds down", Dif(13, 1, {Row({{"\"T\"", "1", "2", "3"}})}), 1, 3, 2},
      {"3.5 rounds up", Dif(17, 1, {Row({{"\"T\"", "1", "2", "3"}})}), 1, 3, 4},
      {"10.5 is still 10", Dif(24, 1, {Row({{"\"T\"", "1"}})}), 1, 1, 10},
      {"TUPLES rounded half to even", Dif(5, 2.5f, {Row({{"\"x\"", "1"}}), Row({{"\"x\"", "2"}})}),
       2, 1, 1},
      // The count stops at the first value that is not numeric (the next label here).
      {"count ends at a text", Dif(9, 1, {Row({{"\"T\"", "1", "2"}, {"\"T\"", "3", "4"}})}), 1, 2,
       2},
  };
  for (const auto& c : cases) {
    DifTable t;
    EXPECT_EQ(ReadTable(c.text, t), "") << c.name;
    EXPECT_EQ(t.tuples, c.tuples) << c.name;
    EXPECT_EQ(t.sampleSize, c.sampleSize) << c.name;
    EXPECT_EQ(t.characteristics, c.characteristics) << c.name;
  }
}

TEST(DifTable, Refusals) {
  // A table that would be accepted: (8 - 3) / 5 = 1 characteristic. Two cases cut it short, at the
  // DATA topic and before the third reading, so that the cut alone causes the refusal.
  std::string good = Dif(8, 1, {Row({{"\"T\"", "1", "2", "3", "4"}})});
  struct Case {
    std::string name, text, message;
  } cases[] = {
      {"not DIF", "Part,x1,x2\n1,2,3\n", "Not a DIF file (line 1)"},
      {"ends before DATA", good.substr(0, good.find("DATA")),
       "The DIF file ends before its DATA topic"},
      {"no VECTORS", "TUPLES\n0,1\n\"\"\nDATA\n0,0\n\"\"\n-1,0\nEOD\n",
       "The DIF file gives no VECTORS count"},
      {"no TUPLES", "VECTORS\n0,8\n\"\"\nDATA\n0,0\n\"\"\n-1,0\nEOD\n",
       "The DIF file gives no TUPLES count"},
      {"TUPLES negative", Dif(8, -1, {}), "The TUPLES count of the DIF file is out of range"},
      {"TUPLES beyond 16 bits", Dif(8, 40000, {}),
       "The TUPLES count of the DIF file is out of range"},
      {"no rows", Dif(8, 1, {}), "The DIF table has no rows"},
      {"first row cut in its readings", good.substr(0, good.find("0,3")),
       "The DIF file ends in the middle of row 1"},
      {"first row cut after its readings",
       Dif(13, 1, {Row({{"\"T\"", "1", "2", "3", "4"}, {"\"T\""}})}, false),
       "The DIF file ends in the middle of row 1"},
      {"sample size 0", Dif(8, 1, {Row({{"\"T\"", "\"x1\"", "2"}})}),
       "The first row gives no readings (sample size 0)"},
      {"seven readings", Dif(11, 1, {Row({{"\"T\"", "1", "2", "3", "4", "5", "6", "7"}})}),
       "The table has more than 6 readings per characteristic"},
      {"eleven characteristics", Dif(25, 1, {Row({{"\"T\"", "1"}})}),
       "The table has more than 10 characteristics"},
      {"no characteristic", Dif(3, 1, {Row({{"\"T\"", "1"}})}), "The table has no characteristic"},
      {"number too large", Dif(8, 1, {Row({{"\"T\"", "1E39"}})}),
       "Number too large in line 23 of the DIF file"},
  };
  for (const auto& c : cases) {
    DifTable t;
    EXPECT_EQ(ReadTable(c.text, t), c.message) << c.name;
  }
}

TEST(DifTable, FixturesMadeBySpreadsheetProgram) {
  struct Case {
    std::string file, message;
    int tuples, sampleSize, characteristics;
  } cases[] = {
      {"four_characteristics.dif", "", 3, 4, 4},
      {"twelve_rows.dif", "", 12, 5, 2},
      {"unmarked.dif", "", 4, 2, 1},
      {"eleven_characteristics.dif", "The table has more than 10 characteristics", 0, 0, 0},
      {"seven_readings.dif", "The table has more than 6 readings per characteristic", 0, 0, 0},
      {"title_row.dif", "The first row gives no readings (sample size 0)", 0, 0, 0},
  };
  for (const auto& c : cases) {
    DifTable t;
    EXPECT_EQ(ReadTable(Fixture(c.file), t), c.message) << c.file;
    // The counts of a refused table are not to be used, so the zeros in those cases are mere
    // fillers.
    if (!c.message.empty()) continue;
    EXPECT_EQ(t.tuples, c.tuples) << c.file;
    EXPECT_EQ(t.sampleSize, c.sampleSize) << c.file;
    EXPECT_EQ(t.characteristics, c.characteristics) << c.file;
  }
}

// The order of the members matters: dir_ is made from folder_, save_ from dir_, and term_ takes
// backend_, so each must be declared after the one it needs.
class Translate : public ::testing::Test {
 protected:
  test_support::TempFolder folder_{"dif-test"};
  std::string dir_ = folder_.path();
  std::string save_ = dir_ + "/SAMPLE.DAT";

  Translation Run(const std::string& text, int16_t characteristic) {
    DifTable table;
    std::string refusal = ReadTable(text, table);
    // A refusal of the header or first row returns here, before the translation is called; faults
    // in later rows are left for the translation to find.
    if (!refusal.empty()) return {refusal, 0};
    std::istringstream in(text);
    return TranslateCharacteristic(term_, in, table, characteristic, save_);
  }
  // Read as binary so that the CR LF pairs can be compared. A file that does not exist gives "".
  std::string Saved() const {
    std::ifstream in(save_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts the entries directly in the folder, whatever their names, so a leftover temporary file
  // shows up without the test knowing what it is called.
  size_t FilesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  FakeBackend backend_;
  Terminal term_{backend_};
};

// The table has three rows of four readings; 8 readings mean that two of them are marked for
// characteristic 2.
TEST_F(Translate, WritesTheMarkedRowsOfTheCharacteristic) {
  Translation t = Run(Fixture("four_characteristics.dif"), 2);
  EXPECT_EQ(t.refusal, "");
  EXPECT_EQ(t.readings, 8);
  // Numbers that are not negative carry a blank in place of the sign, fractions have no 0 before
  // the point, and the count fills five digits.
  EXPECT_EQ(Saved(),
            "\"SAMPLE\"\r\n00008\r\n\"-1.5\"\r\n\" 2.5\"\r\n\" 0\"\r\n\" 1000\"\r\n"
            "\"-.25\"\r\n\" 3\"\r\n\" 4\"\r\n\" 5\"\r\n");
  // The test programs read it back as it was written.
  Sample s = ReadSampleFile(save_);
  EXPECT_EQ(s.count, 8);
  EXPECT_EQ(s.readings[0], "-1.5");
  EXPECT_EQ(s.readings[1], " 2.5");
  EXPECT_EQ(s.readings[7], " 5");
  EXPECT_EQ(term_.screen().RowText(18), std::string(80, ' '));  // "Saving Sample" cleared again
}

// With five readings a row, ten rows make exactly 50, which is still allowed; one more would make
// 55. The row is left out whole and the sample is written without a refusal.
TEST_F(Translate, StopsBeforeTheRowThatPassesFiftyReadings) {
  Translation t = Run(Fixture("twelve_rows.dif"), 1);
  EXPECT_EQ(t.readings, 50);
  Sample s = ReadSampleFile(save_);
  EXPECT_EQ(s.count, 50);
  EXPECT_EQ(s.readings[0], " 1.1");
  EXPECT_EQ(s.readings[49], " 10.5");  // row 10 is the last one written
  // The first line is 8 characters and CR LF, so the count begins at offset 10.
  EXPECT_EQ(Saved().substr(10, 7), "00050\r\n");
}

// A table without a marked row is no error: the file is written with a count of 0.
TEST_F(Translate, NoMarkedRowGivesAnEmptySample) {
  Translation t = Run(Fixture("unmarked.dif"), 1);
  EXPECT_EQ(t.refusal, "");
  EXPECT_EQ(Saved(), "\"SAMPLE\"\r\n00000\r\n");
}

// EOD follows the short row, so it counts as complete. Without EOD the same lack of readings is a
// refusal, as in the "cut in row 2" case below.
TEST_F(Translate, ShortRowsReadAsEmptyCells) {
  // The second row ends after the label: its readings are taken as 0.
  std::string text = Dif(6, 2, {Row({{"\"T\"", "1", "2"}}), Row({{"\"T\""}})});
  Translation t = Run(text, 1);
  EXPECT_EQ(t.refusal, "");
  EXPECT_EQ(Saved(), "\"SAMPLE\"\r\n00004\r\n\" 1\"\r\n\" 2\"\r\n\" 0\"\r\n\" 0\"\r\n");
}

// The first row is good in each case, so ReadDifTable accepts the table and the fault is met while
// translating, after readings of row 1 have been taken.
TEST_F(Translate, RefusedTableLeavesTheOldFileAlone) {
  const std::string old = "\"SAMPLE\"\r\n3\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n";
  struct Case {
    std::string name, text, refusal;
  } cases[] = {
      {"fewer rows than TUPLES",
       Dif(6, 3, {Row({{"\"T\"", "1", "2"}}), Row({{"\"T\"", "3", "4"}})}),
       "The DIF file holds 2 of its 3 rows"},
      {"cut in row 2", Dif(6, 2, {Row({{"\"T\"", "1", "2"}}), Row({{"\"T\"", "3"}})}, false),
       "The DIF file ends in the middle of row 2"},
      {"not DIF in row 2", Dif(6, 2, {Row({{"\"T\"", "1", "2"}}), Row({{"\"T\"", "3", "x"}})}),
       "Not a DIF file (line 39)"},
  };
  for (const auto& c : cases) {
    // The unnamed stream closes at the end of this statement, so the old content is in the file
    // before the translation starts.
    std::ofstream(save_, std::ios::binary) << old;
    Translation t = Run(c.text, 1);
    EXPECT_EQ(t.refusal, c.refusal) << c.name;
    EXPECT_EQ(Saved(), old) << c.name;
    EXPECT_EQ(FilesInFolder(), 1u) << c.name;  // no temporary file left behind
  }
}

// The table is accepted first, so the error can come only from the writing. The folder count of 0
// also shows that the missing folders were not created.
TEST_F(Translate, MissingFolderRaisesAndWritesNothing) {
  save_ = dir_ + "/no/such/folder/S";
  DifTable table;
  std::string text = Fixture("four_characteristics.dif");
  ASSERT_EQ(ReadTable(text, table), "");
  std::istringstream in(text);
  EXPECT_EQ(Trap([&] { TranslateCharacteristic(term_, in, table, 1, save_); }), kErrPathNotFound);
  EXPECT_EQ(FilesInFolder(), 0u);
}

// Esc is typed before the program runs and is waiting when the first prompt asks for a key.
// RunUntilStart gives back the program started, which must be checked for presence before its name
// and mode are read.
TEST(DifLoadHandOff, EscAtAPromptGoesBackToTheMainMenu) {
  FakeBackend backend;
  backend.Type(CharKey(kEsc));
  Terminal term(backend);
  Program program{"DIFLOAD", term};
  FakeProgramStarter fake;
  std::optional<StartedProgram> started =
      RunUntilStart(fake, backend, [&] { DifLoadMain(program); });
  ASSERT_TRUE(started.has_value());
  EXPECT_EQ(started->name, "STATHUB");
  EXPECT_EQ(started->mode, StartMode::kFresh);
  EXPECT_EQ(term.screen().RowText(13).substr(34, 11), "Please Wait");
}

}  // namespace
}  // namespace suite
