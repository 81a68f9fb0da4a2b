// Batch reporting from end to end: from the data manager's example study of two characteristics,
// the report program's item 8 prints the Xbar and R charts (and their FINDINGS page when the rule
// set finds anything), the capability module prints its three reports (the capability report's
// second page of figures too, when it has one) and hands back to the data manager, which goes on
// with the second characteristic and ends with "BATCH REPORTING COMPLETE". The printer is a file:
// the pages that reach it are counted, and each is recognised by texts of its screen read back from
// the printed dots.
#include <gtest/gtest.h>

#include <cstdio>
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

TEST(BatchRoad, TwoCharacteristicsPrintTenPagesInOrder) {
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  RunResult r = ws.Run("CHARTMGR", "8{Enter}{Enter}", {}, {"STUDY12.CSV", "1"});
  EXPECT_EQ(r.trace, (std::vector<std::string>{"CHARTMGR fresh", "SPCVIEW kept", "CPKVIEW kept",
                                               "CHARTMGR kept", "SPCVIEW kept", "CPKVIEW kept",
                                               "CHARTMGR kept"}))
      << r.errors;
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(r.Last().Text().find("BATCH REPORTING COMPLETE"), std::string::npos);

  // Each characteristic: the charts with ten empty lines after them, then four pages each
  // followed by a line end and a form feed (no findings under the suite's rule set).
  std::string one;
  for (int i = 0; i < 10; ++i) one += "\r\n";
  for (int i = 0; i < 4; ++i) one += "\r\n\f";
  EXPECT_TRUE(ws.Read("LPT1.PRN") == one + one);

  struct Page {
    int row, col;
    std::string text;      // what tells the page apart
    std::string measured;  // the characteristic's line, at (measuredRow, measuredCol)
    int measuredRow, measuredCol;
  };
  const std::string c1 = "C/M: BORE DIAMETER", c2 = "C/M: BORE DEPTH";
  const Page pages[] = {
      {3, 19, "X BAR CHART", c1, 6, 59},
      {2, 9, "HISTOGRAM", c1, 5, 43},
      {2, 9, "CAPABILITY", c1, 5, 43},
      {7, 43, "Cpk 95%", c1, 5, 43},
      {2, 9, "NORMAL PROBABILITY CHART", c1, 5, 43},
      {3, 19, "X BAR CHART", c2, 6, 59},
      {2, 9, "HISTOGRAM", c2, 5, 43},
      {2, 9, "CAPABILITY", c2, 5, 43},
      {7, 43, "Cpk 95%", c2, 5, 43},
      {2, 9, "NORMAL PROBABILITY CHART", c2, 5, 43},
  };
  for (int i = 0; i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "LPT1-%04d.png", i + 1);
    SCOPED_TRACE(name);
    PrintedScreen s;
    ASSERT_TRUE(DecodePng(ws.Read(name), s.page));
    ASSERT_EQ(s.page.width, 1280);
    EXPECT_TRUE(s.Shows(pages[i].row, pages[i].col, pages[i].text));
    EXPECT_TRUE(s.Shows(pages[i].measuredRow, pages[i].measuredCol, pages[i].measured));
  }
  EXPECT_FALSE(ws.Exists("LPT1-0011.png"));
  EXPECT_NE(r.Last().Text().find("BATCH REPORTING COMPLETE: 10 PAGES, LPT1-0001.png TO"),
            std::string::npos)
      << r.Last().Text();
}

// A characteristic whose run tests find something gets its FINDINGS page after its charts, as P
// prints it, headed with what it is of; the other characteristic, with no findings, none.
TEST(BatchRoad, FindingsPageFollowsTheChartsThatHaveFindings) {
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  // The first eight subgroups of the second characteristic far above the rest.
  std::string study = ws.Read("STUDY12.CSV");
  size_t at = study.find("CHARACTERISTIC,BORE DEPTH");
  ASSERT_NE(at, std::string::npos);
  for (int k = 0; k < 8; ++k) {
    at = study.find("\n01-", at) + 1;
    const size_t values = [&] {
      size_t p = at;
      for (int comma = 0; comma < 6; ++comma) p = study.find(',', p) + 1;
      return p;
    }();
    study.replace(values, study.find('\r', values) - values, "12.15,12.15,12.15,12.15,12.15");
  }
  ws.Write("STUDY12.CSV", study);
  RunResult r = ws.Run("CHARTMGR", "8{Enter}{Enter}", {}, {"STUDY12.CSV", "1"});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_NE(r.Last().Text().find("BATCH REPORTING COMPLETE: 11 PAGES"), std::string::npos)
      << r.Last().Text();
  std::string lines, pages;
  for (int i = 0; i < 10; ++i) lines += "\r\n";
  for (int i = 0; i < 4; ++i) pages += "\r\n\f";
  const std::string printed = ws.Read("LPT1.PRN");
  const std::string findings = printed.substr(0, printed.size() - pages.size());
  EXPECT_EQ(printed.substr(0, lines.size() + pages.size() + lines.size()), lines + pages + lines);
  EXPECT_EQ(printed.substr(printed.size() - pages.size()), pages);
  const std::string head =
      "FINDINGS  -  RULE SET: SUITE\r\n"
      "BORE AND DEPTH OF THE BEARING HOUSING\r\n"
      "STUDY NO.: 12   PART #: A-1047, REV C  CHAR.MEASURED: BORE DEPTH\r\n";
  EXPECT_EQ(findings.substr(lines.size() + pages.size() + lines.size(), head.size()), head);
  EXPECT_NE(findings.find("SAMPLES: NO. 1  TO NO. 25   DATE: "), std::string::npos);
  EXPECT_NE(findings.find("XBAR  XBAR BEYOND CONTROL LIMIT             1       1   12.15"),
            std::string::npos);
  EXPECT_EQ(findings.back(), '\f');
  EXPECT_TRUE(ws.Exists("LPT1-0010.png"));
  EXPECT_FALSE(ws.Exists("LPT1-0011.png"));
}

// A printer command gets one job a page: ten pictures, no jobs of line ends and form feeds.
// Into a PDF the batch goes as ten picture pages.
TEST(BatchRoad, OneJobAPage) {
  struct Case {
    std::string printer, complete;
  } cases[] = {
      {"|logprinter", "BATCH REPORTING COMPLETE: 10 PAGES, |logprinter"},
      {"BATCH.PDF", "BATCH REPORTING COMPLETE: 10 PAGES, BATCH.PDF, PAGES 1-10"},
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
    for (int i = 1; i <= 10; ++i) {
      SCOPED_TRACE(i);
      Bitmap page;
      ASSERT_TRUE(DecodePng(ws.Read("jobs/job-" + std::to_string(i)), page));
      EXPECT_EQ(page.width, 1280);
    }
    EXPECT_FALSE(ws.Exists("jobs/job-11"));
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
      {"|failfirst", "{F2}", "BATCH REPORTING COMPLETE: 9 PAGES, |failfirst", 9},
      {"NOFOLDER/LPT1.PRN", "{F2}{F2}{F2}{F2}{F2}{F2}{F2}{F2}{F2}{F2}",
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
