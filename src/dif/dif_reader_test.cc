/*
 * Checks the DIF reader by feeding it whole files as text and comparing the header, rows, faults
 * and line numbers that come back. The Parse helper drives the reader in the order it needs: the
 * header first, then rows until a fault, the end of the data or a row cut off by the end of the
 * text. The tests build their input from lists of lines, apart from one that reads a fixture from
 * the source tree. They cover accepted forms, limits on kept cells and text, refusals and
 * truncated files, and a last test checks the number syntax on its own.
 */
#include "dif/dif_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace suite {
namespace {

// Joins lines with the given line end.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\n") {
  std::string out;
  for (const auto& l : lines) out += l + end;
  return out;
}

// What one parse gave. The two faults are kept apart so that a test can tell a refused header from
// a refused row, and rowFault stays kNone when the header was refused.
struct Parsed {
  DifFault headerFault = DifFault::kNone;
  DifHeader header;
  std::vector<DifRow> rows;
  DifFault rowFault = DifFault::kNone;
  long line = 0;
};

// Reads text to its end or first fault. The default keep of 100 is above the cell count of the
// tables here, so limiting cells is left to the test that passes its own number.
Parsed Parse(const std::string& text, size_t keep = 100) {
  std::istringstream in(text);
  DifReader r = MakeDifReader(in);
  Parsed p;
  p.headerFault = ReadDifHeader(r, p.header);
  // No row is read after a refused header. The line is taken here too, because the refusal tests
  // compare it for header faults.
  if (p.headerFault != DifFault::kNone) {
    p.line = r.line;
    return p;
  }
  for (;;) {
    DifRow row;
    bool ended = false;
    p.rowFault = ReadDifRow(r, row, keep, ended);
    // A row that came with a fault or with the end flag is not stored, so p.rows holds no
    // half-filled entry from the last call.
    if (p.rowFault != DifFault::kNone || ended) break;
    p.rows.push_back(row);
    // A cut-off row is stored before the loop ends, so that tests can look at the cells it did
    // get.
    if (row.cutOff) break;
  }
  p.line = r.line;
  return p;
}

// One table with many accepted spellings. Its first row has five cells, as VECTORS says, and its
// second has three, so a row shorter than the declared width must be accepted as it is.
const std::vector<std::string> kSmallTable = {
    "TABLE",        "0,1",
    "\"EXCEL\"",  //
    "TUPLES",       "0,2",
    "\"\"",  // before VECTORS: any order
    "LABEL",        "1,0",
    "\"Readings\"",  // a topic that is passed over
    "VECTORS",      "0,+5E+00",
    "\"\"",  //
    "DATA",         "0,0",
    "\"\"",                               //
    "-1,0",         "BOT",                //
    "1,0",          "\"Lot \"\"A\"\"\"",  // doubled quotes stand for one
    "0,-1.5E-1",    "V",                  //
    "1,0",          "plain text ",        // unquoted, blanks around dropped
    "0,1",          "TRUE",               // a logical value: numeric part 1
    "1,0",          "\"\"",               // an empty cell
    "-1,0",         "BOT",                //
    "0,.5",         "V",                  //
    "0,3.",         "V",                  //
    "0,1D2",        "V",                  // the run-time's D exponent
    "-1,0",         "EOD"};

TEST(DifReader, ReadsTheHeaderAndRowsWithAnyLineEnd) {
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    Parsed p = Parse(Lines(kSmallTable, end));
    // The message prints the first character's code: 10 for "\n", but 13 for both "\r\n" and "\r".
    ASSERT_EQ(p.headerFault, DifFault::kNone) << "line end " << int(end[0]);
    EXPECT_TRUE(p.header.hasVectors);
    EXPECT_FLOAT_EQ(p.header.vectors, 5);
    EXPECT_TRUE(p.header.hasTuples);
    EXPECT_FLOAT_EQ(p.header.tuples, 2);
    EXPECT_EQ(p.rowFault, DifFault::kNone);
    ASSERT_EQ(p.rows.size(), 2u);
    const DifRow& a = p.rows[0];
    ASSERT_EQ(a.cells.size(), 5u);
    // Here cells and cellCount agree, because the limit of 100 cells is not reached.
    EXPECT_EQ(a.cellCount, 5);
    EXPECT_FALSE(a.cutOff);
    EXPECT_EQ(a.cells[0].type, 1);
    EXPECT_EQ(a.cells[0].text, "Lot \"A\"");
    EXPECT_EQ(a.cells[1].type, 0);
    EXPECT_FLOAT_EQ(a.cells[1].number, -0.15f);
    EXPECT_EQ(a.cells[1].text, "V");
    EXPECT_EQ(a.cells[2].text, "plain text");
    EXPECT_FLOAT_EQ(a.cells[3].number, 1);
    EXPECT_EQ(a.cells[3].text, "TRUE");
    EXPECT_EQ(a.cells[4].text, "");
    const DifRow& b = p.rows[1];
    ASSERT_EQ(b.cells.size(), 3u);
    EXPECT_FLOAT_EQ(b.cells[0].number, 0.5f);
    EXPECT_FLOAT_EQ(b.cells[1].number, 3);
    EXPECT_FLOAT_EQ(b.cells[2].number, 100);
  }
}

TEST(DifReader, KeepsOnlyTheCellsAskedForButCountsAll) {
  // With a limit of 2 the rows of five and three cells both keep two, while cellCount still gives
  // 5 and 3. A caller can thus see that cells were left out.
  Parsed p = Parse(Lines(kSmallTable), 2);
  ASSERT_EQ(p.rows.size(), 2u);
  EXPECT_EQ(p.rows[0].cells.size(), 2u);
  EXPECT_EQ(p.rows[0].cellCount, 5);
  EXPECT_EQ(p.rows[1].cells.size(), 2u);
  EXPECT_EQ(p.rows[1].cellCount, 3);
}

TEST(DifReader, ReadsWhatTheSpreadsheetProgramWrote) {
  // Made by tools/make_dif_fixtures.sh with ssconvert: LF line ends, short rows padded with
  // empty texts, EOD at the end.
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/dif/four_characteristics.dif",
                   std::ios::binary);
  ASSERT_TRUE(in.is_open());
  std::stringstream text;
  // The file is opened in binary and copied whole, so the reader meets the line ends exactly as
  // they are stored.
  text << in.rdbuf();
  Parsed p = Parse(text.str());
  ASSERT_EQ(p.headerFault, DifFault::kNone);
  EXPECT_FLOAT_EQ(p.header.vectors, 23);
  EXPECT_FLOAT_EQ(p.header.tuples, 3);
  EXPECT_EQ(p.rowFault, DifFault::kNone);
  ASSERT_EQ(p.rows.size(), 3u);
  for (const DifRow& row : p.rows) EXPECT_EQ(row.cellCount, 23);
  const DifRow& first = p.rows[0];
  EXPECT_EQ(first.cells[0].text, "Lot 1");
  EXPECT_EQ(first.cells[3].text, "T");
  EXPECT_FLOAT_EQ(first.cells[4].number, 10.1f);
  EXPECT_EQ(first.cells[4].text, "V");
  EXPECT_FLOAT_EQ(first.cells[9].number, -1.5f);
  EXPECT_EQ(first.cells[13].type, 1);  // the empty label of characteristic 3
  EXPECT_EQ(first.cells[13].text, "");
}

TEST(DifReader, EndsTheFileAtCtrlZ) {
  // EOD follows DATA directly, so the table is valid with no rows, and the text behind the Ctrl-Z
  // must not turn into a fault.
  Parsed p = Parse(Lines({"VECTORS", "0,4", "\"\"", "DATA", "0,0", "\"\"", "-1,0", "EOD"}) +
                   "\x1A" + "garbage that is not DIF\n");
  EXPECT_EQ(p.headerFault, DifFault::kNone);
  EXPECT_EQ(p.rowFault, DifFault::kNone);
  EXPECT_TRUE(p.rows.empty());
}

TEST(DifReader, RefusesWhatIsNotDif) {
  const std::string header = Lines({"VECTORS", "0,4", "\"\"", "DATA", "0,0", "\"\""});
  // When the text ends too early, the expected line is one past the last: five lines of cut header
  // give 6, and an empty file gives 1. The binary case passes its length of 10, since a plain
  // literal would stop at the first zero byte, and its literal is split because the E of ELF would
  // otherwise be read as part of the hex escape.
  struct Case {
    std::string name, text;
    DifFault headerFault, rowFault;
    long line;
  } cases[] = {
      {"empty file", "", DifFault::kEndsBeforeData, DifFault::kNone, 1},
      {"CSV text", "Part,x1,x2\nP1,1,2\n", DifFault::kNotDif, DifFault::kNone, 1},
      {"binary",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       DifFault::kNotDif, DifFault::kNone, 1},
      {"topic without numbers", "TABLE\nGNUMERIC\n", DifFault::kNotDif, DifFault::kNone, 2},
      {"one number only", "TABLE\n0\n\"\"\n", DifFault::kNotDif, DifFault::kNone, 2},
      {"header cut", "TABLE\n0,1\n\"x\"\nVECTORS\n0,4\n", DifFault::kEndsBeforeData,
       DifFault::kNone, 6},
      {"no DATA", "TABLE\n0,1\n\"x\"\n", DifFault::kEndsBeforeData, DifFault::kNone, 4},
      {"number too large", "VECTORS\n0,1E39\n\"\"\n", DifFault::kNumberTooLarge, DifFault::kNone,
       2},
      {"line beyond the limit", "TABLE\n" + std::string(kMaxLineLength + 1, '0') + "\n",
       DifFault::kNotDif, DifFault::kNone, 2},
      {"unknown value type", header + "-1,0\nBOT\n2,0\n\"x\"\n", DifFault::kNone, DifFault::kNotDif,
       9},
      {"unknown marker", header + "-1,0\nBOT\n-1,0\nEND\n", DifFault::kNone, DifFault::kNotDif, 10},
      {"data without marker", header + "0,1\nV\n", DifFault::kNone, DifFault::kNotDif, 8},
      {"bad value number", header + "-1,0\nBOT\n0,1.2.3\nV\n", DifFault::kNone, DifFault::kNotDif,
       9},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.text);
    EXPECT_EQ(p.headerFault, c.headerFault) << c.name;
    EXPECT_EQ(p.rowFault, c.rowFault) << c.name;
    EXPECT_EQ(p.line, c.line) << c.name;
  }
}

TEST(DifReader, MarksARowCutOffByTheEndOfTheFile) {
  const std::string header = Lines({"VECTORS", "0,4", "\"\"", "DATA", "0,0", "\"\""});
  // Cut between two values, and in the middle of one (its text line missing).
  for (const std::string tail : {"1,0\n\"a\"\n0,2\nV\n", "1,0\n\"a\"\n0,2\nV\n0,3\n"}) {
    // The second BOT ends the first row, which is therefore whole. Both tails leave two cells in
    // the second row: the value "0,3" without its text line is not counted as a cell.
    Parsed p = Parse(header + "-1,0\nBOT\n0,1\nV\n-1,0\nBOT\n" + tail);
    EXPECT_EQ(p.rowFault, DifFault::kNone);
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_FALSE(p.rows[0].cutOff);
    EXPECT_TRUE(p.rows[1].cutOff);
    EXPECT_EQ(p.rows[1].cells.size(), 2u);
  }
  // A file that ends right after DATA holds no rows.
  Parsed empty = Parse(header);
  EXPECT_EQ(empty.rowFault, DifFault::kNone);
  EXPECT_TRUE(empty.rows.empty());
}

TEST(DifReader, KeepsLongTextsOnlyInPart) {
  // Longer than the reader keeps of a line, both as a header text and as a cell. Neither may cause
  // a fault, and the closing quote lies beyond the kept part, so only the opening one is
  // subtracted below.
  std::string longText(5000, 'x');
  Parsed p = Parse(Lines({"VECTORS", "0,1", "\"" + longText + "\"", "DATA", "0,0", "\"\"", "-1,0",
                          "BOT", "1,0", "\"" + longText + "\"", "-1,0", "EOD"}));
  ASSERT_EQ(p.headerFault, DifFault::kNone);
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0].cells[0].text.size(), kMaxKeptLine - 1);  // the opening quote is dropped
}

TEST(DifReader, NumberTexts) {
  // Blanks around the number, a missing digit group on one side of the point and a D exponent are
  // all accepted.
  for (const char* good : {"0", "-1", "+2", " 10.25 ", ".5", "5.", "-.5E-3", "1e10", "2D+3"})
    EXPECT_TRUE(IsNumberText(good)) << good;
  // Refused are texts without a digit in the mantissa, an exponent without digits, inner blanks,
  // hexadecimal and a decimal comma.
  for (const char* bad : {"", " ", ".", "-", "1.2.3", "1e", "1e+", "E5", "1 2", "0x10", "V", "1,2"})
    EXPECT_FALSE(IsNumberText(bad)) << bad;
}

}  // namespace
}  // namespace suite
