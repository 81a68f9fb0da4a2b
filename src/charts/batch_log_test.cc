#include "charts/batch_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/test_support.h"

namespace suite {
namespace {

using test_support::ScopedEnv;

// The closing words of a batch from the places its pages went: one place once, a range of PDF
// pages (a page's own range counting from its first page to the last one's end; said to hold
// other jobs' pages when the batch's pages did not follow each other), or the first and last
// place otherwise.
TEST(BatchLog, TheClosingWordsSayWhereThePagesWent) {
  struct Case {
    std::vector<std::string> where;
    const char* words;
  } cases[] = {
      {{}, "NO PAGES PRINTED"},
      {{"LPT1-0001.png"}, "1 PAGE, LPT1-0001.png"},
      {{"|lp"}, "1 PAGE, |lp"},
      {{"|lp", "|lp"}, "2 PAGES, |lp"},
      {{"B.PDF, PAGE 3"}, "1 PAGE, B.PDF, PAGE 3"},
      {{"B.PDF, PAGE 1", "B.PDF, PAGES 2-4"}, "2 PAGES, B.PDF, PAGES 1-4"},
      {{"B.PDF, PAGES 1-2", "B.PDF, PAGE 3"}, "2 PAGES, B.PDF, PAGES 1-3"},
      // Another job's pages between the batch's own.
      {{"P.pdf, PAGE 1", "P.pdf, PAGE 3"},
       "2 PAGES, P.pdf, PAGES 1-3 WITH OTHER JOBS' PAGES BETWEEN"},
      {{"P.pdf, PAGE 2", "P.pdf, PAGES 3-4", "P.pdf, PAGE 9", "P.pdf, PAGE 10"},
       "4 PAGES, P.pdf, PAGES 2-10 WITH OTHER JOBS' PAGES BETWEEN"},
      {{"A.PDF, PAGE 1", "B.PDF, PAGE 1"}, "2 PAGES, A.PDF, PAGE 1 TO B.PDF, PAGE 1"},
      {{"LPT1-0001.png", "LPT1-0002.png", "LPT1-0003.png"},
       "3 PAGES, LPT1-0001.png TO LPT1-0003.png"},
  };
  ScopedEnv noList(kBatchPagesVariable, std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ScopedEnv tally("SUITE_BATCH_PRINTED", std::nullopt);
    StartBatchLog();
    for (const std::string& where : c.where) LogBatchPage(where, "PAGE");
    EXPECT_EQ(EndBatchLog(), c.words);
    EXPECT_EQ(EndBatchLog(), "");  // the tally goes with the batch
  }
  ScopedEnv tally("SUITE_BATCH_PRINTED", std::nullopt);
  LogBatchPage("LPT1-0001.png");  // no batch begun: nothing kept
  EXPECT_EQ(EndBatchLog(), "");
}

// The unattended batch's list, written by the programs and read back by the data manager: one
// line a page, its fields kept whole whatever line ends or tabs they held.
TEST(BatchLog, TheListReadsBackAsWritten) {
  test_support::TempFolder dir("batch-log");
  dir.Write("pages", "");
  ScopedEnv list(kBatchPagesVariable, dir.Path("pages"));
  ScopedEnv tally("SUITE_BATCH_PRINTED", std::nullopt);
  StartBatchLog();
  NoteBatchCharacteristic(2);
  LogBatchPage("OUT.pdf, PAGE 1", "HISTOGRAM");
  LogBatchPage("A\rB\nC\tD", "NAME\tWITH TAB");
  const BatchList read = ReadBatchList(dir.Read("pages"));
  ASSERT_EQ(read.pages.size(), 2u);
  EXPECT_EQ(read.pages[0].characteristic, 2);
  EXPECT_EQ(read.pages[0].name, "HISTOGRAM");
  EXPECT_EQ(read.pages[0].where, "OUT.pdf, PAGE 1");
  EXPECT_EQ(read.pages[1].name, "NAME WITH TAB");
  EXPECT_EQ(read.pages[1].where, "A B C D");
  EXPECT_FALSE(read.ended);
}

TEST(BatchLog, TheEndLineSaysWhetherTheBatchIsComplete) {
  struct Case {
    const char* text;
    bool ended, complete;
    const char* words;
    size_t pages;
  } cases[] = {
      {"CHARACTERISTIC\t1\nPAGE\tCAP\tLPT1.PRN\nEND\t1 PAGE, LPT1.PRN\n", true, true,
       "1 PAGE, LPT1.PRN", 1},
      {"CHARACTERISTIC\t1\nFAIL\tPrinter not ready\n", true, false, "Printer not ready", 0},
      {"CHARACTERISTIC\t1\nPAGE\tCAP\tLPT1.PRN\n", false, false, "", 1},
      {"no tab here\nPAGE\tCAP\n", false, false, "", 1},  // a page without a place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const BatchList list = ReadBatchList(c.text);
    EXPECT_EQ(list.ended, c.ended);
    EXPECT_EQ(list.complete, c.complete);
    EXPECT_EQ(list.text, c.words);
    EXPECT_EQ(list.pages.size(), c.pages);
  }
}

}  // namespace
}  // namespace suite
