// Batch reporting from end to end: from the data manager's example study of two characteristics,
// the report program's item 8 prints the Xbar and R charts, the capability module prints its three
// pages and hands back to the data manager, which goes on with the second characteristic and ends
// with "BATCH REPORTING COMPLETE". The printer is a file: the pages that reach it are counted,
// and each is recognised by texts of its screen read back from the printed dots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/graphics_screen.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

// The screen of 640 x 200 pixels a printed page was made from: the page has two dots across and
// 4.8 dots down for each pixel, ink black on white.
struct PrintedScreen {
  Bitmap page;
  bool Lit(int x, int y) const {
    const int row = (y * page.height + 199) / 200;
    return !page.At(2 * x, row);
  }
  // True when the cells of `text` at (row, col) hold exactly the glyphs the graphics screen
  // draws for it.
  bool Shows(int row, int col, const std::string& text) const {
    GraphicsScreen want(GraphicsMode::k640x200);
    want.PrintAt(row, col, text);
    for (int y = (row - 1) * 8; y < row * 8; ++y)
      for (int x = (col - 1) * 8; x < (col - 1 + static_cast<int>(text.size())) * 8; ++x)
        if (Lit(x, y) != want.Pixel(x, y)) return false;
    return true;
  }
};

TEST(BatchRoad, TwoCharacteristicsPrintEightPagesInOrder) {
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  RunResult r = ws.Run("CHARTMGR", "8{Enter}{Enter}", {}, {"STUDY12.CSV", "1"});
  EXPECT_EQ(r.trace, (std::vector<std::string>{"CHARTMGR fresh", "SPCVIEW kept", "CPKVIEW kept",
                                               "CHARTMGR kept", "SPCVIEW kept", "CPKVIEW kept",
                                               "CHARTMGR kept"}))
      << r.errors;
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(r.Last().Text().find("BATCH REPORTING COMPLETE"), std::string::npos);

  // Each characteristic: the charts with ten empty lines after them, then three pages each
  // followed by a line end and a form feed.
  std::string one;
  for (int i = 0; i < 10; ++i) one += "\r\n";
  for (int i = 0; i < 3; ++i) one += "\r\n\f";
  EXPECT_TRUE(ws.Read("LPT1.PRN") == one + one);

  struct Page {
    int row, col;
    std::string text;      // what tells the page apart
    std::string measured;  // the characteristic's line, at (measuredRow, measuredCol)
    int measuredRow, measuredCol;
  };
  const std::string c1 = "C/M: BORE DIAMETER", c2 = "C/M: BORE DEPTH";
  const Page pages[] = {
      {3, 19, "X BAR CHART", c1, 6, 59}, {2, 9, "HISTOGRAM", c1, 5, 43},
      {2, 9, "CAPABILITY", c1, 5, 43},   {2, 9, "NORMAL PROBABILITY CHART", c1, 5, 43},
      {3, 19, "X BAR CHART", c2, 6, 59}, {2, 9, "HISTOGRAM", c2, 5, 43},
      {2, 9, "CAPABILITY", c2, 5, 43},   {2, 9, "NORMAL PROBABILITY CHART", c2, 5, 43},
  };
  for (int i = 0; i < 8; ++i) {
    const std::string name = "LPT1-000" + std::to_string(i + 1) + ".png";
    SCOPED_TRACE(name);
    PrintedScreen s;
    ASSERT_TRUE(DecodePng(ws.Read(name), s.page));
    ASSERT_EQ(s.page.width, 1280);
    EXPECT_TRUE(s.Shows(pages[i].row, pages[i].col, pages[i].text));
    EXPECT_TRUE(s.Shows(pages[i].measuredRow, pages[i].measuredCol, pages[i].measured));
  }
  EXPECT_FALSE(ws.Exists("LPT1-0009.png"));
  EXPECT_NE(r.Last().Text().find("BATCH REPORTING COMPLETE: 8 PAGES, LPT1-0001.png TO"),
            std::string::npos)
      << r.Last().Text();
}

// A printer command gets one job a page: eight pictures, no jobs of line ends and form feeds.
// Into a PDF the batch goes as eight picture pages.
TEST(BatchRoad, OneJobAPage) {
  struct Case {
    std::string printer, complete;
  } cases[] = {
      {"|logprinter", "BATCH REPORTING COMPLETE: 8 PAGES, |logprinter"},
      {"BATCH.PDF", "BATCH REPORTING COMPLETE: 8 PAGES, BATCH.PDF, PAGES 1-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    Workspace ws;
    ws.CopyData("STUDY12.CSV");
    // Each job into a file of its own: job-1, job-2, ...
    ws.Write("logprinter", "#!/bin/sh\nn=$(ls jobs | wc -l)\ncat > jobs/job-$((n + 1))\n");
    std::filesystem::permissions(ws.PathOf("logprinter"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directory(ws.PathOf("jobs"));
    RunResult r = ws.Run(
        "CHARTMGR", "8{Enter}{Enter}",
        {{"SUITE_PRINTER", c.printer}, {"PATH", ws.dir() + ":" + std::string(std::getenv("PATH"))}},
        {"STUDY12.CSV", "1"});
    ASSERT_FALSE(r.screens.empty()) << r.errors;
    EXPECT_NE(r.Last().Text().find(c.complete), std::string::npos) << r.Last().Text();
    if (c.printer[0] != '|') continue;
    for (int i = 1; i <= 8; ++i) {
      SCOPED_TRACE(i);
      Bitmap page;
      ASSERT_TRUE(DecodePng(ws.Read("jobs/job-" + std::to_string(i)), page));
      EXPECT_EQ(page.width, 1280);
    }
    EXPECT_FALSE(ws.Exists("jobs/job-9"));
  }
}

// A page the printer fails is given up with F2 and the batch goes on with the next page; the
// count at the end holds only the pages printed.
TEST(BatchRoad, APageGivenUpIsSkippedAndTheBatchGoesOn) {
  struct Case {
    std::string printer, keys, complete;
    int jobs;
  } cases[] = {
      // A printer that fails its first job and takes the rest.
      {"|failfirst", "{F2}", "BATCH REPORTING COMPLETE: 7 PAGES, |failfirst", 7},
      {"NOFOLDER/LPT1.PRN", "{F2}{F2}{F2}{F2}{F2}{F2}{F2}{F2}",
       "BATCH REPORTING COMPLETE: NO PAGES PRINTED", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    Workspace ws;
    ws.CopyData("STUDY12.CSV");
    ws.Write("failfirst",
             "#!/bin/sh\nif [ ! -e failed ]; then : > failed; cat > /dev/null; exit 1; fi\n"
             "n=$(ls jobs | wc -l)\ncat > jobs/job-$((n + 1))\n");
    std::filesystem::permissions(ws.PathOf("failfirst"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directory(ws.PathOf("jobs"));
    RunResult r = ws.Run(
        "CHARTMGR", "8{Enter}{Enter}" + c.keys + "{Snap}",
        {{"SUITE_PRINTER", c.printer}, {"PATH", ws.dir() + ":" + std::string(std::getenv("PATH"))}},
        {"STUDY12.CSV", "1"});
    ASSERT_FALSE(r.screens.empty()) << r.errors;
    EXPECT_NE(r.Last().Text().find(c.complete), std::string::npos) << r.Last().Text();
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back(), "CHARTMGR kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ws.PathOf("jobs")),
                            std::filesystem::directory_iterator()),
              c.jobs);
  }
}

}  // namespace
}  // namespace suite::test
