#include "charts/batch_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace suite {
namespace {

// The end line of a batch names where its pages went: one range of a PDF when they follow each
// other, the range with a warning when another job's pages came between them, first and last
// otherwise.
TEST(BatchLog, EndLineNamesWhereThePagesWent) {
  struct Case {
    std::vector<std::string> pages;
    const char* end;
  };
  const Case cases[] = {
      {{}, "NO PAGES PRINTED"},
      {{"|lp"}, "1 PAGE, |lp"},
      {{"LPT1-0001.png", "LPT1-0002.png"}, "2 PAGES, LPT1-0001.png TO LPT1-0002.png"},
      {{"P.pdf, PAGE 1", "P.pdf, PAGES 2-3", "P.pdf, PAGE 4"}, "3 PAGES, P.pdf, PAGES 1-4"},
      {{"P.pdf, PAGE 1", "P.pdf, PAGE 3"},
       "2 PAGES, P.pdf, PAGES 1-3 WITH OTHER JOBS' PAGES BETWEEN"},
      {{"P.pdf, PAGE 2", "P.pdf, PAGES 3-4", "P.pdf, PAGE 9", "P.pdf, PAGE 10"},
       "4 PAGES, P.pdf, PAGES 2-10 WITH OTHER JOBS' PAGES BETWEEN"},
      {{"A.pdf, PAGE 1", "B.pdf, PAGE 1"}, "2 PAGES, A.pdf, PAGE 1 TO B.pdf, PAGE 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    StartBatchLog();
    for (const std::string& where : c.pages) LogBatchPage(where, "PAGE");
    EXPECT_EQ(EndBatchLog(), c.end);
  }
  EXPECT_EQ(EndBatchLog(), "");  // the tally went with the end
}

}  // namespace
}  // namespace suite
