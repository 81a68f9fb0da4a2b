/*
 * Checks the ReadCsv overload that gathers all rows: cell texts, the line a row starts on, and the
 * messages for refused input.
 */
#include "studies/csv.h"

#include <gtest/gtest.h>

namespace suite::chartmgr {
namespace {

TEST(Csv, CellsAsSpreadsheetsWriteThem) {
  std::vector<CsvRow> rows;
  std::string message;
  ASSERT_TRUE(
      ReadCsv("\xEF\xBB\xBFSTUDY, 12 \r\n"
              "\"A, B\",\"say \"\"hi\"\"\",,\r\n"
              "\"two\nlines\",x\n"
              "last",
              rows, message))
      << message;
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"STUDY", "12"}));
  // The two commas before the line end leave two empty cells, one between them and one after.
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"A, B", "say \"hi\"", "", ""}));
  EXPECT_EQ(rows[2].cells, (std::vector<std::string>{"two\nlines", "x"}));
  EXPECT_EQ(rows[2].line, 3);
  EXPECT_EQ(rows[3].line, 5);  // the quoted line end counts
  EXPECT_EQ(rows[3].cells, std::vector<std::string>{"last"});
}

// A line end inside a quoted cell (CR LF, LF or CR) is one line for the rows after it.
TEST(Csv, LineEndsInsideQuotesCountOnce) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::vector<CsvRow> rows;
    std::string message;
    const std::string e = end;
    ASSERT_TRUE(ReadCsv("a" + e + "\"x" + e + "y" + e + "z\",b" + e + "c" + e, rows, message));
    ASSERT_EQ(rows.size(), 3u) << message;
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"x" + e + "y" + e + "z", "b"}));
    EXPECT_EQ(rows[2].line, 5);
    EXPECT_FALSE(ReadCsv("a" + e + "\"x" + e + "y\"" + e + "\"open", rows, message));
    EXPECT_EQ(message, "line 4: quote not closed");
  }
}

TEST(Csv, RefusesAnOpenQuoteAndOverlongCells) {
  std::vector<CsvRow> rows;
  std::string message;
  EXPECT_FALSE(ReadCsv("a\n\"open,\n", rows, message));
  EXPECT_EQ(message, "line 2: quote not closed");
  // One character over the limit is refused, with no line end needed after it.
  EXPECT_FALSE(ReadCsv("a\nb\n" + std::string(kMaxCsvCell + 1, 'x'), rows, message));
  EXPECT_EQ(message, "line 3: cell too long");
}

}  // namespace
}  // namespace suite::chartmgr
