// The moving-range report program end to end: started by the data manager for "MVG" data, its
// menu, the individuals and moving-range charts with their limits and run tests, the data table,
// and the hand-offs to the plotting program, the data manager and the quality-control manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::test {
namespace {

struct Reports {
  Workspace ws;
  Reports() {
    for (const char* p : {"CHARTMGR", "QUALDESK"}) ws.CaptureProgram(p);
  }
  RunResult Run(const ChartDataSet& block, const std::string& keys) {
    ws.Write("block.txt", WriteChartBlock(block));
    return ws.Run("MRVIEW", keys, {}, {"--block", "block.txt"});
  }
  ChartDataSet Received(const std::string& program) { return CapturedBlock(ws, program); }
};

ChartDataSet Individuals(const std::vector<float>& readings) {
  return hpgl::test::IndividualsBlock(readings, std::string(readings.size(), 'T'));
}

// The data manager starts MRVIEW for the shipped moving-range study; its menu in the report
// program's frame, then F2 back to the data manager.
TEST(MrviewE2e, DataManagerStartsItForMovingRangeData) {
  Workspace ws;
  ws.CopyData("MVGSTUDY.CSV");
  RunResult r = ws.Run("CHARTMGR", "{Snap}{F2}{Esc}{Esc}", {}, {"MVGSTUDY.CSV", "1"});
  ASSERT_GE(r.trace.size(), 2u);
  EXPECT_EQ(r.trace[1], "MRVIEW kept");
  ASSERT_GE(r.screens.size(), 1u);
  const Snapshot& menu = r.screens[0];
  EXPECT_EQ(menu.program, "MRVIEW");
  EXPECT_EQ(menu.Cells(1, 13, 16), "REPORT SELECTION");
  EXPECT_EQ(menu.Cells(5, 2, 13), "1. DATA TABLE");
  EXPECT_EQ(menu.Cells(6, 2, 38), "2. INDIVIDUALS AND MOVING RANGE CHARTS");
  EXPECT_EQ(menu.Cells(7, 2, 14), "3. HP PLOTTING");
  EXPECT_EQ(menu.Cells(14, 49, 28), "<F2> EXIT   <F10> QUICK EXIT");
  EXPECT_EQ(menu.Cells(3, 49, 10), "PART NO.: ");
  ASSERT_GE(r.trace.size(), 3u);
  EXPECT_EQ(r.trace[2], "CHARTMGR kept");
}

// The charts: the individuals with limits 2.66 average moving ranges either side of their mean,
// the moving ranges up to 3.27 of them, the run tests over both.
TEST(MrviewE2e, ChartsShowTheMovingRangeLimitsAndRunTests) {
  struct Case {
    const char* name;
    std::vector<float> readings;
    // Mean and average moving range worked out by hand.
    const char *ucl, *centre, *lcl, *rangeUcl, *rangeCentre, *message;
  } cases[] = {
      // Moving ranges 2, 1, 2, ... (9 of them, 14 in all): average 1.5556.
      {"zigzag",
       {10, 12, 11, 13, 12, 14, 13, 15, 14, 16},
       " 17.14",
       " 13.000",
       "  8.86",
       "  5.09",
       "  1.556",
       ""},
      // Mean 85 / 7, moving ranges 9 / 6.
      {"seven readings",
       {10, 12, 11, 13, 12, 14, 13},
       " 16.13",
       " 12.143",
       "  8.15",
       "  4.90",
       "  1.500",
       "INSUFFICIENT DATA"},
      // Mean 13.1, moving ranges 1 x 8 and 13: average 21 / 9.
      {"outlier",
       {10, 11, 12, 13, 14, 15, 16, 17, 18, 5},
       " 19.31",
       " 13.100",
       "  6.89",
       "  7.63",
       "  2.333",
       "XBAR BEYOND CONTROL LIMIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reports m;
    ChartDataSet d = Individuals(c.readings);
    // What the first sample's range held before: it has no moving range, and no run test sees it.
    d.SampleRange[1] = 99;
    RunResult r = m.Run(d, "2{Enter}{Snap}{F2}{F2}");
    EXPECT_EQ(ProgramsOf(r), "MRVIEW; CHARTMGR; ") << r.errors;
    ASSERT_GE(r.screens.size(), 1u);
    const Snapshot& s = r.screens[0];
    EXPECT_EQ(s.graphics, "640x200");
    const std::string text = s.Text();
    EXPECT_EQ(s.Cells(3, 19, 11), "INDIVIDUALS");
    EXPECT_EQ(s.Cells(15, 19, 12), "MOVING RANGE");
    for (const std::string& want : {std::string("UCL =") + c.ucl, std::string("XB  =") + c.centre,
                                    std::string("LCL =") + c.lcl, std::string("UCL =") + c.rangeUcl,
                                    std::string("MR  =") + c.rangeCentre})
      EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    EXPECT_EQ(s.Cells(13, 50, 26),
              std::string(c.message) + std::string(26 - std::string(c.message).size(), ' '));
    EXPECT_EQ(s.Cells(12, 50, 31), "** CONTROL LIMITS CALCULATED **");
  }
}

// Item 3 starts the plotting program with both plot minimums 2, which comes back to MRVIEW; the
// data table lists the readings; F10 is the quick exit without the block.
TEST(MrviewE2e, PlottingTableAndQuickExit) {
  ChartDataSet d = Individuals({10, 12, 11, 13, 12, 14, 13, 15, 14, 16});
  d.PlotMinimum1 = 9;
  d.PlotMinimum2 = 9;
  {
    Reports m;
    m.ws.CaptureProgram("PENCHART");
    RunResult r = m.Run(d, "3{Enter}");
    EXPECT_EQ(ProgramsOf(r), "MRVIEW; PENCHART; ") << r.errors;
    ChartDataSet got = m.Received("PENCHART");
    EXPECT_EQ(got.PlotMinimum1, 2);
    EXPECT_EQ(got.PlotMinimum2, 2);
  }
  {
    Reports m;
    RunResult r = m.Run(d, "3{Enter}{F2}{Snap}{F2}");
    EXPECT_EQ(ProgramsOf(r), "MRVIEW; PENCHART; MRVIEW; CHARTMGR; ") << r.errors;
    EXPECT_EQ(m.Received("CHARTMGR").HandOffCode, 2);
  }
  {
    Reports m;
    RunResult r = m.Run(d, "1{Enter}{Snap}{F2}{F10}");
    EXPECT_EQ(ProgramsOf(r), "MRVIEW; QUALDESK; ") << r.errors;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_EQ(r.screens[0].Cells(8, 5, 6), " 10.00");  // the first reading
    EXPECT_TRUE(m.ws.Exists("QUALDESK.fresh"));
  }
}

// Too few counted readings for the charts, and a block of another kind.
TEST(MrviewE2e, RefusesWhatItCannotReportOn) {
  {
    Reports m;
    ChartDataSet d = hpgl::test::IndividualsBlock({10, 12, 11}, "TFS");
    RunResult r = m.Run(d, "2{Enter}{Snap}{F1}{F2}");
    EXPECT_EQ(ProgramsOf(r), "MRVIEW; CHARTMGR; ") << r.errors;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_EQ(r.screens[0].Cells(22, 49, 29), "MINIMUM NUMBER REQUIRED IS  2");
  }
  {
    Reports m;
    RunResult r = m.Run(hpgl::test::SubgroupBlock(5, 5), "{Snap}x");
    EXPECT_EQ(ProgramsOf(r), "MRVIEW; CHARTMGR; ") << r.errors;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_NE(r.screens[0].Text().find("ONLY MOVING-RANGE (MVG) DATA"), std::string::npos);
  }
}

// With a specification, MRVIEW offers the capability report (through CPKVIEW, which comes back
// to MRVIEW) and writes the figures CPKVIEW writes; without one, neither.
TEST(MrviewE2e, CapabilityReportAndFiguresForDataWithASpecification) {
  ChartDataSet spec = Individuals({10, 10.2f, 10.1f, 9.9f, 10.3f, 10, 9.8f, 10.1f});
  spec.LowerTolerance = 9.5f;  // a SPEC row: the limits without a nominal
  spec.UpperTolerance = 10.5f;
  ChartDataSet none = spec;
  none.LowerTolerance = kNotGiven;
  none.UpperTolerance = kNotGiven;

  Reports withSpec;
  RunResult r = withSpec.Run(spec, "4{Enter}{Enter}{Enter}{Snap}{F2}{Snap}");
  ASSERT_GE(r.screens.size(), 2u) << r.errors;
  EXPECT_EQ(r.screens[0].program, "CPKVIEW");
  EXPECT_EQ(r.screens[0].Cells(2, 9, 10), "CAPABILITY");
  EXPECT_EQ(r.screens[1].program, "MRVIEW");
  EXPECT_EQ(r.screens[1].Cells(8, 2, 13), "4. CAPABILITY");
  EXPECT_EQ(r.trace, (std::vector<std::string>{"MRVIEW fresh", "CPKVIEW kept", "MRVIEW kept"}));

  RunResult figures = withSpec.ws.Run("MRVIEW", "", {}, {"--block", "block.txt", "--figures"});
  RunResult cpk = withSpec.ws.Run("CPKVIEW", "", {}, {"--block", "block.txt", "--figures"});
  EXPECT_EQ(figures.status, 0) << figures.errors;
  EXPECT_EQ(figures.output, cpk.output);
  EXPECT_EQ(figures.output.rfind("CP,", 0), 0u) << figures.output;

  Reports without;
  RunResult menu = without.Run(none, "4{Enter}{Snap}");
  ASSERT_FALSE(menu.screens.empty());
  EXPECT_EQ(menu.Last().program, "MRVIEW");
  EXPECT_EQ(menu.Last().Cells(8, 2, 13), std::string(13, ' '));
  EXPECT_EQ(menu.trace, (std::vector<std::string>{"MRVIEW fresh"}));
  RunResult refused = without.ws.Run("MRVIEW", "", {}, {"--block", "block.txt", "--figures"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.errors,
            "block.txt: THE CHARACTERISTIC HAS NO SPECIFICATION (A SPEC OR NOMINAL ROW).\n");
}

// 40 readings with the process shifted up by 1.2 after reading 25, and BASE,1,25: the limits are
// those of readings 1 to 25 alone (their mean plus and minus 2.66 average moving ranges, the
// moving ranges' limit at 3.27 of them; ASTM Manual on Presentation of Data and Control Chart
// Analysis, factors for subgroups of two), frozen for every reading, so that the shift is found;
// the charts draw a dotted line after reading 25 and name the period.
TEST(MrviewE2e, ABasePeriodFreezesTheLimitsAndTheShiftAfterItIsFound) {
  std::string study =
      "STUDY,1\nVOLUME,V\nPART FILE,1\nCHARACTERISTIC,GAP\nKIND,MVG\nDIGITS,2,2\n"
      "BASE,1,25\nDATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n";
  std::vector<double> x;
  for (int s = 1; s <= 40; ++s) {
    x.push_back(10 + ((s * 5) % 7 - 3) * 0.1 + (s > 25 ? 1.2 : 0));
    char cell[16];
    std::snprintf(cell, sizeof cell, "%.2f", x.back());
    study += ",,,,,," + std::string(cell) + "\n";
  }
  double centre = 0, movingRange = 0;
  for (int k = 0; k < 25; ++k) centre += x[k] / 25;
  for (int k = 1; k < 25; ++k) movingRange += std::fabs(x[k] - x[k - 1]) / 24;
  const double upper = centre + 2.66 * movingRange, lower = centre - 2.66 * movingRange;
  std::string expected;
  for (int k = 0; k < 40; ++k) {
    const std::string n = std::to_string(k + 1);
    if (x[k] > upper || x[k] < lower) expected += "IND,XBAR BEYOND CONTROL LIMIT," + n + "," + n;
    if (k > 0 && std::fabs(x[k] - x[k - 1]) > 3.27 * movingRange)
      expected += "MR,RANGE BEYOND CONTROL LIMIT," + n + "," + n;
  }
  for (int k = 26; k <= 40; ++k)
    EXPECT_NE(expected.find("IND,XBAR BEYOND CONTROL LIMIT," + std::to_string(k) + ","),
              std::string::npos)
        << "reading " << k << " lies beyond the base limits";

  Workspace ws;
  ws.CaptureProgram("MRVIEW");
  ws.Write("S.CSV", study);
  ws.Run("CHARTMGR", "", {}, {"S.CSV", "1"});
  const ChartDataSet block = CapturedBlock(ws, "MRVIEW");
  EXPECT_NEAR(block.BaseCentre, centre, 1e-5);
  EXPECT_NEAR(block.BaseSpread, movingRange, 1e-5);

  Workspace run;
  run.Write("block.txt", WriteChartBlock(block));
  RunResult f = run.Run("MRVIEW", "", {}, {"--block", "block.txt", "--findings"});
  EXPECT_EQ(f.status, 0) << f.errors;
  // The beyond-limit findings, up to their values.
  std::string found;
  for (size_t at = 0; (at = f.output.find("BEYOND CONTROL LIMIT,", at)) != std::string::npos;) {
    const size_t start = f.output.rfind('\n', at) + 1;
    const size_t end = f.output.find(',', f.output.find(',', f.output.find(',', at) + 1) + 1);
    found += f.output.substr(start, end - start);
    at = end;
  }
  EXPECT_EQ(found, expected) << f.output;

  RunResult r = run.Run("MRVIEW", "2{Enter}{Snap}", {{"SUITE_SCREEN_PNG", run.dir()}},
                        {"--block", "block.txt"});
  ASSERT_GE(r.screens.size(), 1u) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(14, 59, 10), "BASE 1-25 ");
  char want[32];
  std::snprintf(want, sizeof want, "XB  =%6.3f", centre);
  EXPECT_NE(r.screens[0].Text().find(want), std::string::npos) << want;
  Bitmap png;
  ASSERT_TRUE(DecodePng(run.Read("0001-MRVIEW.png"), png));
  // Both charts on 640 x 200: columns 10 to 40, the sample axis to 50, dots from the top of each
  // box (rows 4 and 16) to its bottom (rows 10 and 24).
  const int x0 = 76, x1 = 316, lineX = static_cast<int>(std::nearbyint(x0 + (x1 - x0) * 25.5 / 50));
  for (const auto& [top, bottom] : {std::pair{28, 76}, std::pair{124, 188}})
    for (int y = top; y <= bottom; y += 2) EXPECT_TRUE(png.At(lineX, y)) << lineX << "," << y;
}

}  // namespace
}  // namespace suite::test
