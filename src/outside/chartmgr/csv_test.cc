/*
 * Checks ReadCsv on one text that mixes its cell forms and on two inputs it must refuse, with the
 * line numbers it reports.
 */
#include "outside/chartmgr/csv.h"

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
  // The last two commas are each followed by an empty cell, hence four cells.
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"A, B", "say \"hi\"", "", ""}));
  EXPECT_EQ(rows[2].cells, (std::vector<std::string>{"two\nlines", "x"}));
  EXPECT_EQ(rows[2].line, 3);
  EXPECT_EQ(rows[3].line, 5);  // the quoted line end counts
  EXPECT_EQ(rows[3].cells, std::vector<std::string>{"last"});
}

TEST(Csv, RefusesAnOpenQuoteAndOverlongCells) {
  std::vector<CsvRow> rows;
  std::string message;
  EXPECT_FALSE(ReadCsv("a\n\"open,\n", rows, message));
  EXPECT_EQ(message, "line 2: quote not closed");
  EXPECT_FALSE(ReadCsv("a\nb\n" + std::string(kMaxCsvCell + 1, 'x'), rows, message));
  EXPECT_EQ(message, "line 3: cell too long");
}

}  // namespace
}  // namespace suite::chartmgr
