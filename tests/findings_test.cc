// The run tests' rule sets end to end: the findings as CSV for scripts (SPCVIEW and MRVIEW with
// --findings), the message and the rule numbers beside the points on the chart screens (both
// display geometries, in the PNG dump), and the FINDINGS page with its pages, printout and the
// way back to the chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "charts/control_limits.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::test {
namespace {

// 20 samples of 5 numbered from 31, grand average 10 and average range 1 (Xbar limits 10 +-
// 0.577, one sigma 0.1923): the averages lie on the centre but sample 5 (study number 35) at 11,
// beyond the limit, and samples 13 to 20 (43 to 50) at 10.1, above the centre within 1 sigma.
// The ranges are on their centre line and the measurements of each sample are 10.5, 9.5, 10,
// 10.2 and 9.8, so no other chart has a finding.
ChartDataSet ShiftedStudy(const std::string& rules, int samples = 20) {
  ChartDataSet d = hpgl::test::SubgroupBlock(samples, 5);
  d.FirstSampleNo = 31;
  d.LastSampleNo = static_cast<int16_t>(30 + samples);
  d.DisplayFlags = "TN";
  for (int s = 1; s <= samples; ++s) {
    const float measured[] = {10.5f, 9.5f, 10, 10.2f, 9.8f};
    for (int j = 1; j <= 5; ++j) d.Measurement[s][j] = measured[j - 1];
    d.SampleAverage[s] = s == 5 ? 11 : (s >= 13 ? 10.1f : 10);
    d.SampleRange[s] = 1;
  }
  d.ActiveCount = static_cast<int16_t>(samples);
  d.GrandAverage = 10;
  d.AverageRange = 1;
  d.RuleSet = rules;
  return d;
}

// Sixteen readings alternating 10, 12 under Nelson's rules: mean 11, moving ranges 2, one sigma
// 1.77.
ChartDataSet Alternating() {
  std::vector<float> readings;
  for (int k = 0; k < 16; ++k) readings.push_back(k % 2 ? 12 : 10);
  ChartDataSet d = hpgl::test::IndividualsBlock(readings, std::string(16, 'T'));
  d.RuleSet = "NELSON";
  return d;
}

RunResult RunWithBlock(Workspace& ws, const std::string& program, const ChartDataSet& d,
                       const std::string& keys, const std::vector<std::string>& more = {},
                       const std::map<std::string, std::string>& env = {}) {
  ws.Write("block.txt", WriteChartBlock(d));
  std::vector<std::string> args = {"--block", "block.txt"};
  args.insert(args.end(), more.begin(), more.end());
  return ws.Run(program, keys, env, args);
}

TEST(FindingsOutput, EveryFindingOfTheBlocksRuleSetAsCsv) {
  struct Case {
    const char* rules;
    std::string csv;
  } cases[] = {
      {"",
       "chart,rule,first,last,value\n"
       "XBAR,XBAR BEYOND CONTROL LIMIT,35,35,11.00\n"
       "XBAR,RUN ABOVE CENTRE LINE,43,49,10.10\n"
       "XBAR,RUN ABOVE CENTRE LINE,44,50,10.10\n"},
      {"WECO", "chart,rule,first,last,value\nXBAR,WECO 1,35,35,11.00\nXBAR,WECO 4,43,50,10.10\n"},
      {"NELSON",
       "chart,rule,first,last,value\nXBAR,NELSON 1,35,35,11.00\nXBAR,NELSON 7,36,50,10.10\n"},
  };
  for (const Case& c : cases) {
    Workspace ws;
    RunResult r = RunWithBlock(ws, "SPCVIEW", ShiftedStudy(c.rules), "", {"--findings"});
    EXPECT_EQ(r.status, 0) << c.rules << r.errors;
    EXPECT_EQ(r.output, c.csv) << c.rules;
    EXPECT_TRUE(r.screens.empty()) << c.rules;
    EXPECT_TRUE(r.trace.empty());  // nothing started
  }
}

TEST(FindingsOutput, MovingRangeProgramWritesItsChartsFindings) {
  // Fourteen alternate at readings 14, 15 and 16; fifteen lie within one sigma at 15 and 16.
  ChartDataSet d = Alternating();
  Workspace ws;
  RunResult r = RunWithBlock(ws, "MRVIEW", d, "", {"--findings"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output,
            "chart,rule,first,last,value\n"
            "IND,NELSON 4,1,14,12.00\n"
            "IND,NELSON 4,2,15,10.00\n"
            "IND,NELSON 7,1,15,10.00\n"
            "IND,NELSON 4,3,16,12.00\n"
            "IND,NELSON 7,2,16,12.00\n");
}

TEST(FindingsOutput, RefusedBlocksEndWithStatusTwo) {
  ChartDataSet unknown = ShiftedStudy("AIAG");
  ChartDataSet moving = hpgl::test::IndividualsBlock({1, 2, 3}, "TTT");
  struct Case {
    const char* program;
    ChartDataSet block;
    std::string message;
  } cases[] = {
      {"SPCVIEW", unknown, "block.txt: THE RULE SET IS NONE OF SUITE, WECO AND NELSON.\n"},
      {"SPCVIEW", moving, "block.txt: MOVING-RANGE DATA BELONG TO THE MOVING-RANGE PROGRAM.\n"},
      {"MRVIEW", ShiftedStudy(""),
       "block.txt: ONLY MOVING-RANGE (MVG) DATA BELONG TO THIS PROGRAM.\n"},
  };
  for (const Case& c : cases) {
    Workspace ws;
    RunResult r = RunWithBlock(ws, c.program, c.block, "", {"--findings"});
    EXPECT_EQ(r.status, 2) << c.program;
    EXPECT_EQ(r.errors, c.message);
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(r.screens.empty());
  }
  Workspace ws;
  RunResult r = ws.Run("SPCVIEW", "", {}, {"--findings"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors.rfind("SPCVIEW: --findings goes with --block FILE\nUsage: SPCVIEW", 0), 0u)
      << r.errors;
}

// The individual-measurements chart names each reading by its sample and place: two readings of
// one sample beyond a limit are two lines, each with the value the FINDINGS page shows.
TEST(FindingsOutput, ReadingsOfTheIndividualsChartByPlaceWithTheirValues) {
  ChartDataSet d = ShiftedStudy("WECO", 2);
  d.SpecLowerLimitInd = 9.9f;
  d.SpecUpperLimitInd = 10.4f;
  Workspace ws;
  RunResult r = RunWithBlock(ws, "SPCVIEW", d, "", {"--findings"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output.rfind("chart,rule,first,last,value\n", 0), 0u);
  for (const char* line : {"IND,WECO 1,31.1,31.1,10.50\n", "IND,WECO 1,31.2,31.2,9.50\n",
                           "IND,WECO 1,31.5,31.5,9.80\n", "IND,WECO 1,32.1,32.1,10.50\n",
                           "IND,WECO 1,32.2,32.2,9.50\n", "IND,WECO 1,32.5,32.5,9.80\n"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
  // No line twice.
  std::vector<std::string> lines;
  for (size_t at = 0; at < r.output.size();) {
    const size_t end = r.output.find('\n', at);
    lines.push_back(r.output.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << r.output;
}

// "CTL" data of one measurement column have no ranges: the Xbar and R charts divide by zero, and
// the findings output refuses the block with the charts' own words instead of listing every
// point beyond limits that have no width.
TEST(FindingsOutput, RefusesWhatTheChartsRefuseWithTheSameReason) {
  ChartDataSet single = hpgl::test::SubgroupBlock(12, 1);
  hpgl::test::ComputeSampleAveragesAndRanges(single);
  single.ActiveCount = 12;
  ChartDataSet flat =
      hpgl::test::IndividualsBlock(std::vector<float>(12, 5.0f), std::string(12, 'T'));
  struct Case {
    const char* program;
    ChartDataSet block;
    std::string keys;  // to the chart
  } cases[] = {{"SPCVIEW", single, "2{Enter}{Enter}{Snap}"}, {"MRVIEW", flat, "2{Enter}{Snap}"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Workspace ws;
    ws.CaptureProgram("CHARTMGR");
    RunResult chart = RunWithBlock(ws, c.program, c.block, c.keys);
    ASSERT_FALSE(chart.screens.empty()) << chart.errors;
    EXPECT_EQ(chart.screens[0].Cells(22, 1, 38), "DIVISION BY ZERO.  CHECK DATA ENTERED.");
    RunResult r = RunWithBlock(ws, c.program, c.block, "", {"--findings"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "block.txt: DIVISION BY ZERO.  CHECK DATA ENTERED.\n");
  }
}

struct Drawn {
  Snapshot screen;
  Bitmap png;
};

Drawn DrawXbarR(const ChartDataSet& d) {
  Workspace ws;
  ws.CaptureProgram("CHARTMGR");
  RunResult r =
      RunWithBlock(ws, "SPCVIEW", d, "2{Enter}{Enter}{Snap}", {}, {{"SUITE_SCREEN_PNG", ws.dir()}});
  Drawn out;
  EXPECT_FALSE(r.screens.empty()) << r.errors;
  if (r.screens.empty()) return out;
  out.screen = r.screens[0];
  EXPECT_TRUE(DecodePng(ws.Read("0001-SPCVIEW.png"), out.png));
  return out;
}

// The cells of the chart area (rows 2 to 25, columns 1 to 48) where the two screens differ.
std::vector<std::pair<int, int>> DifferentCells(const Snapshot& a, const Snapshot& b) {
  std::vector<std::pair<int, int>> cells;
  for (int row = 2; row <= 25; ++row)
    for (int col = 1; col <= 48; ++col)
      if (a.Cells(row, col, 1) != b.Cells(row, col, 1)) cells.push_back({row, col});
  return cells;
}

TEST(FindingsOnTheChart, MessageAndRuleNumbersBesideThePointsOnBothGeometries) {
  for (const char* display : {"C", "H"}) {
    SCOPED_TRACE(display);
    ChartDataSet suite = ShiftedStudy(""), weco = ShiftedStudy("WECO");
    suite.DisplayType = weco.DisplayType = display;
    const Drawn plain = DrawXbarR(suite), marked = DrawXbarR(weco);
    EXPECT_EQ(plain.screen.Cells(13, 50, 26), "XBAR BEYOND CONTROL LIMIT ");
    EXPECT_EQ(marked.screen.Cells(13, 50, 31), "WECO 1: BEYOND CONTROL LIMIT   ");
    // Two marks on the Xbar chart: 1 beside sample 5, 4 beside sample 20, one column right of
    // the point's column; nothing else in the chart area changes.
    const auto cells = DifferentCells(plain.screen, marked.screen);
    ASSERT_EQ(cells.size(), 2u);
    const auto [row1, col1] = cells[0];
    const auto [row4, col4] = cells[1];
    EXPECT_EQ(marked.screen.Cells(row1, col1, 1), "1");
    EXPECT_EQ(marked.screen.Cells(row4, col4, 1), "4");
    const int w = std::string(display) == "C" ? 8 : 9, h = std::string(display) == "C" ? 8 : 14;
    auto pointColumn = [&](int sample) {
      const int x0 = static_cast<int>(w * 9.5f), x1 = static_cast<int>(w * 39.5f);
      return static_cast<int>(x0 + (x1 - x0) * sample / 25.0f + 0.5f) / w + 1;
    };
    EXPECT_EQ(col1, pointColumn(5) + 1);
    EXPECT_EQ(col4, pointColumn(20) + 1);
    EXPECT_LT(row1, row4);  // the beyond-limit point stands higher
    // In the PNG dump the pixels differ from the plain chart only inside the two cells and on
    // the message row.
    ASSERT_EQ(plain.png.width, marked.png.width);
    int inMarks = 0, elsewhere = 0;
    for (int y = 0; y < plain.png.height; ++y) {
      for (int x = 0; x < plain.png.width; ++x) {
        if (plain.png.At(x, y) == marked.png.At(x, y)) continue;
        const int row = y / h + 1, col = x / w + 1;
        if ((row == row1 && col == col1) || (row == row4 && col == col4)) {
          ++inMarks;
        } else if (row != 13) {
          ++elsewhere;
        }
      }
    }
    EXPECT_GT(inMarks, 4);
    EXPECT_EQ(elsewhere, 0);
  }
}

TEST(FindingsPage, EveryFindingPagedPrintedAndBackToTheChart) {
  // Forty samples at 10.1: a run of eight ends at every sample from the eighth on, 33 findings
  // (study numbers 38 to 70), over two pages of 18.
  ChartDataSet d = ShiftedStudy("WECO", 40);
  for (int s = 1; s <= 40; ++s) d.SampleAverage[s] = 10.1f;
  for (const char* display : {"C", "H"}) {
    SCOPED_TRACE(display);
    d.DisplayType = display;
    Workspace ws;
    ws.CaptureProgram("CHARTMGR");
    const std::string printer = ws.PathOf("printed.prn");
    RunResult r =
        RunWithBlock(ws, "SPCVIEW", d,
                     "2{Enter}{Enter}{Snap}F{Snap}{PgDn}{Snap}{PgDn}{Snap}{PgUp}{Snap}P{F2}"
                     "{Snap}{F2}{F2}",
                     {}, {{"SUITE_PRINTER", printer}, {"SUITE_SCREEN_PNG", ws.dir()}});
    EXPECT_EQ(ProgramsOf(r), "SPCVIEW; CHARTMGR; ") << r.errors;
    ASSERT_EQ(r.screens.size(), 6u);
    const Snapshot &chart = r.screens[0], &page1 = r.screens[1], &page2 = r.screens[2];
    EXPECT_EQ(page1.Cells(1, 2, 29), "FINDINGS  -  RULE SET: WECO  ");
    EXPECT_EQ(page1.Cells(1, 66, 11), "PAGE 1 OF 2");
    EXPECT_EQ(page1.Cells(3, 2, 61),
              "CHART RULE                              FIRST    LAST   VALUE");
    EXPECT_EQ(page1.Cells(5, 2, 62),
              "XBAR  WECO 4: 8 ON ONE SIDE                31      38    10.10");
    EXPECT_EQ(page1.Cells(22, 2, 53), "XBAR  WECO 4: 8 ON ONE SIDE                48      55");
    EXPECT_EQ(page2.Cells(1, 66, 11), "PAGE 2 OF 2");
    EXPECT_EQ(page2.Cells(5, 2, 53), "XBAR  WECO 4: 8 ON ONE SIDE                49      56");
    EXPECT_EQ(page2.Cells(19, 2, 53), "XBAR  WECO 4: 8 ON ONE SIDE                63      70");
    EXPECT_EQ(page2.Cells(20, 2, 20), std::string(20, ' '));
    EXPECT_EQ(r.screens[3].Text(), page2.Text());  // PgDn on the last page stays
    EXPECT_EQ(r.screens[4].Text(), page1.Text());
    // F2 puts the chart back as it was.
    EXPECT_EQ(r.screens[5].Text(), chart.Text());
    const std::string printed = ws.Read("printed.prn");
    EXPECT_EQ(printed.find("FINDINGS  -  RULE SET: WECO\r\n"), 0u);
    EXPECT_NE(printed.find("XBAR  WECO 4: 8 ON ONE SIDE                63      70    10.10  \r\n"),
              std::string::npos);
    // Pixels too: the chart after F2 is the chart before F.
    EXPECT_FALSE(ws.Read("0001-SPCVIEW.png").empty());
    EXPECT_EQ(ws.Read("0006-SPCVIEW.png"), ws.Read("0001-SPCVIEW.png"));
    EXPECT_NE(ws.Read("0002-SPCVIEW.png"), ws.Read("0001-SPCVIEW.png"));
  }
}

TEST(FindingsPage, MovingRangeChartsAndTheIndividualsChartHaveTheirPage) {
  {
    ChartDataSet d = Alternating();
    Workspace ws;
    ws.CaptureProgram("CHARTMGR");
    RunResult r = RunWithBlock(ws, "MRVIEW", d, "2{Enter}{Snap}F{Snap}{F2}{F2}{F2}");
    ASSERT_EQ(r.screens.size(), 2u) << r.errors;
    EXPECT_EQ(r.screens[0].Cells(13, 50, 26), "NELSON 4: 14 ALTERNATING  ");
    EXPECT_EQ(r.screens[1].Cells(5, 2, 53),
              "IND   NELSON 4: 14 ALTERNATING              1      14");
    EXPECT_EQ(r.screens[1].Cells(9, 2, 53),
              "IND   NELSON 7: 15 WITHIN 1 SIGMA           2      16");
  }
  {
    // The suite's own rules have no test on the individuals chart.
    Workspace ws;
    ws.CaptureProgram("CHARTMGR");
    RunResult r = RunWithBlock(ws, "SPCVIEW", ShiftedStudy(""), "3{Enter}F{Snap}{F2}{F2}{F2}");
    ASSERT_EQ(r.screens.size(), 1u) << r.errors;
    EXPECT_EQ(r.screens[0].Cells(1, 2, 28), "FINDINGS  -  RULE SET: SUITE");
    EXPECT_EQ(r.screens[0].Cells(5, 2, 11), "NO FINDINGS");
  }
}

// PENCHART's control chart under WECO: the plot of the suite's own rules with the rule numbers
// written beside the two points that end a finding, and nothing else changed.
TEST(FindingsOnThePlot, RuleNumbersBesideThePlottedPoints) {
  auto plot = [](const std::string& rules) {
    Workspace ws;
    ws.CaptureProgram("GXMONO");
    ChartDataSet d = ShiftedStudy(rules);
    d.DisplayType = "H";
    d.HandOffCode = 201;
    RunResult r = ws.Run("PENCHART", "", {{"SUITE_SHARED", ws.PutSharedBlock(WriteChartBlock(d))}});
    EXPECT_EQ(ProgramsOf(r), "PENCHART; GXMONO; ") << r.errors;
    return ws.Read("PLOT.PLT");
  };
  const std::string plain = plot(""), marked = plot("WECO");
  ASSERT_GT(marked.size(), plain.size());
  size_t head = 0;
  while (plain[head] == marked[head]) ++head;
  const size_t extra = marked.size() - plain.size();
  EXPECT_EQ(marked.substr(0, head) + marked.substr(head + extra), plain);
  const std::string inserted = marked.substr(head > 20 ? head - 20 : 0, extra + 40);
  const size_t one = inserted.find("PA 5,"), four = inserted.find("PA20,");
  ASSERT_NE(one, std::string::npos) << inserted;
  ASSERT_NE(four, std::string::npos) << inserted;
  EXPECT_NE(inserted.find("LB1\x03", one), std::string::npos) << inserted;
  EXPECT_NE(inserted.find("LB4\x03", four), std::string::npos) << inserted;
}

// Studies through the data manager to the Xbar and R charts: the message on row 13 and the
// findings for scripts, for patterns at the chart's start and for single-precision noise.
struct StudyCharts {
  std::string message;   // row 13 of the Xbar and R charts
  std::string findings;  // SPCVIEW --findings
  Snapshot screen;       // the Xbar and R charts
  ChartDataSet block;    // as the data manager hands it on
};
StudyCharts ChartsOfStudy(const std::string& rows, const std::vector<std::string>& samples) {
  std::string text = "STUDY,3\r\nVOLUME,V\r\nPART FILE,1\r\nCHARACTERISTIC,BORE\r\nKIND,CTL\r\n" +
                     rows + "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3,X4,X5\r\n";
  for (const std::string& s : samples) text += ",,,,,," + s + "\r\n";
  Workspace ws;
  ws.Write("S.CSV", text);
  RunResult r = ws.Run("CHARTMGR", "2{Enter}{Enter}{Snap}", {}, {"S.CSV", "1"});
  StudyCharts out;
  EXPECT_FALSE(r.screens.empty()) << r.errors;
  if (!r.screens.empty()) out.screen = r.screens[0];
  out.message = out.screen.Cells(13, 50, 31);
  Workspace loaded;  // the block as the data manager hands it on
  loaded.CaptureProgram("SPCVIEW");
  loaded.Write("S.CSV", text);
  loaded.Run("CHARTMGR", "", {}, {"S.CSV", "1"});
  out.block = CapturedBlock(loaded, "SPCVIEW");
  ws.Write("block.txt", WriteChartBlock(out.block));
  out.findings = ws.Run("SPCVIEW", "", {}, {"--block", "block.txt", "--findings"}).output;
  return out;
}

// Specified limits 9.4 and 10.6 (centre 10, sigma 0.2): the averages of the first two samples
// lie beyond 2 sigma (10.5), the third on the centre. Three successive points with two beyond:
// a finding at the chart's start as anywhere else.
TEST(FindingsOfStudies, TwoOfThreeAtTheChartsStart) {
  const std::string high = "10.4,10.6,10.5,10.5,10.5", centre = "9.9,10.1,10.0,10.0,10.0";
  std::vector<std::string> samples = {high, high, centre};
  for (int i = 0; i < 7; ++i) samples.push_back(centre);
  const std::string rows = "DIGITS,2,1\r\nLIMITS,9.4,10.6,0.6\r\n";
  const StudyCharts weco = ChartsOfStudy(rows + "RULES,WECO\r\n", samples);
  EXPECT_EQ(weco.message, "WECO 2: 2 OF 3 BEYOND 2 SIGMA  ");
  EXPECT_NE(weco.findings.find("XBAR,WECO 2,1,2"), std::string::npos) << weco.findings;
  const StudyCharts nelson = ChartsOfStudy(rows + "RULES,NELSON\r\n", samples);
  EXPECT_NE(nelson.findings.find("XBAR,NELSON 5,1,2"), std::string::npos) << nelson.findings;
}

// Two subgroups averaging exactly 0.705, which single-precision sums of their readings leave as
// 0.70499998 and 0.70500004, after four rising averages: five rising points and a tie, not six
// rising. A range of exactly 0.030 against a specified range limit of 0.030 is on the limit.
TEST(FindingsOfStudies, ValuesEqualAtTheDataResolutionAreEqual) {
  const std::vector<std::string> samples = {
      "0.690,0.690,0.690,0.715,0.720", "0.690,0.690,0.690,0.720,0.720",
      "0.690,0.690,0.695,0.720,0.720", "0.690,0.690,0.700,0.720,0.720",
      "0.690,0.690,0.706,0.719,0.720", "0.690,0.690,0.705,0.720,0.720",
      "0.690,0.690,0.690,0.720,0.720", "0.690,0.690,0.695,0.720,0.720"};
  const StudyCharts plain = ChartsOfStudy("DIGITS,1,3\r\nRULES,NELSON\r\n", samples);
  EXPECT_EQ(plain.findings.find("NELSON 3"), std::string::npos) << plain.findings;
  EXPECT_EQ(plain.message, std::string(31, ' '));
  const StudyCharts limited =
      ChartsOfStudy("DIGITS,1,3\r\nLIMITS,0.690,0.720,0.030\r\nRULES,WECO\r\n", samples);
  EXPECT_EQ(limited.findings.find("\nR,WECO 1"), std::string::npos) << limited.findings;
}

// 40 subgroups of five with the process shifted up by 0.3 after sample 25, and BASE,1,25: the
// limits are those of samples 1 to 25 alone (grand average of their averages plus and minus
// A2(5) = 0.577 average ranges, D4(5) = 2.114 average ranges; ASTM Manual on Presentation of Data
// and Control Chart Analysis), frozen for every sample, so that each shifted sample lies beyond
// them; limits from all 40 samples would move up with the shift and find other points. LIMITS
// wins over BASE.
TEST(FindingsOfStudies, ABasePeriodFreezesTheLimitsAndTheShiftAfterItIsFound) {
  std::vector<std::string> samples;
  std::vector<double> averages, ranges;
  for (int s = 1; s <= 40; ++s) {
    std::string row;
    double sum = 0, lo = 1e9, hi = -1e9;
    for (int j = 1; j <= 5; ++j) {
      const int step = (s * 3 + j * j * 5 + s * j) % 9 - 4;
      const double x = 10 + step * 0.05 + (s > 25 ? 0.3 : 0);
      char cell[16];
      std::snprintf(cell, sizeof cell, "%.2f", x);
      row += (j > 1 ? "," : "") + std::string(cell);
      sum += x;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    samples.push_back(row);
    averages.push_back(sum / 5);
    ranges.push_back(hi - lo);
  }
  // The beyond-limit findings the limits of samples 1 to n give, as the findings output writes
  // them (up to the value).
  struct Limits {
    double centre, range, ucl, lcl, uclRange;
  };
  auto limitsOf = [&](int n) {
    Limits l{};
    for (int k = 0; k < n; ++k) l.centre += averages[k] / n, l.range += ranges[k] / n;
    l.ucl = l.centre + 0.577 * l.range;
    l.lcl = l.centre - 0.577 * l.range;
    l.uclRange = 2.114 * l.range;
    return l;
  };
  auto beyond = [&](const Limits& l) {
    std::vector<std::string> lines;
    for (int k = 0; k < 40; ++k) {
      const std::string s = std::to_string(k + 1);
      if (averages[k] > l.ucl || averages[k] < l.lcl)
        lines.push_back("XBAR,XBAR BEYOND CONTROL LIMIT," + s + "," + s + ",");
      if (ranges[k] > l.uclRange)
        lines.push_back("R,RANGE BEYOND CONTROL LIMIT," + s + "," + s + ",");
    }
    return lines;
  };
  auto beyondFound = [](const std::string& csv) {
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = csv.find("BEYOND CONTROL LIMIT,", at)) != std::string::npos) {
      const size_t start = csv.rfind('\n', at) + 1;
      const size_t end = csv.find(',', csv.find(',', csv.find(',', at) + 1) + 1) + 1;
      lines.push_back(csv.substr(start, end - start));
      at = end;
    }
    return lines;
  };
  const Limits base = limitsOf(25), whole = limitsOf(40);
  std::vector<std::string> shifted;
  for (int k = 26; k <= 40; ++k)
    shifted.push_back("XBAR,XBAR BEYOND CONTROL LIMIT," + std::to_string(k) + "," +
                      std::to_string(k) + ",");
  ASSERT_EQ(beyond(base), shifted);
  ASSERT_NE(beyond(whole), shifted);

  const std::string rows = "DIGITS,2,2\r\nNOMINAL,10.1,0.6,0.6\r\n";
  const StudyCharts frozen = ChartsOfStudy(rows + "BASE,1,25\r\n", samples);
  EXPECT_EQ(frozen.block.BaseFirst, 1);
  EXPECT_EQ(frozen.block.BaseLast, 25);
  EXPECT_NEAR(frozen.block.BaseCentre, base.centre, 1e-5);
  EXPECT_NEAR(frozen.block.BaseSpread, base.range, 1e-5);
  const XbarRLimits limits = ComputeXbarRLimits(frozen.block);
  EXPECT_NEAR(limits.UclXbar, base.ucl, 1e-4);
  EXPECT_NEAR(limits.LclXbar, base.lcl, 1e-4);
  EXPECT_NEAR(limits.UclRange, base.uclRange, 1e-4);
  EXPECT_EQ(beyondFound(frozen.findings), shifted) << frozen.findings;
  EXPECT_EQ(frozen.message, "XBAR BEYOND CONTROL LIMIT      ");
  EXPECT_EQ(frozen.screen.Cells(12, 50, 31), "** CONTROL LIMITS CALCULATED **");
  EXPECT_EQ(frozen.screen.Cells(14, 59, 10), "BASE 1-25 ");

  const StudyCharts moving = ChartsOfStudy(rows, samples);
  EXPECT_EQ(beyondFound(moving.findings), beyond(whole)) << moving.findings;
  EXPECT_EQ(moving.screen.Cells(14, 59, 9), std::string(9, ' '));

  // The capability figures take every sample of the characteristic, base period or not.
  auto figures = [](const ChartDataSet& block) {
    Workspace ws;
    ws.Write("block.txt", WriteChartBlock(block));
    RunResult r = ws.Run("CPKVIEW", "", {}, {"--block", "block.txt", "--figures"});
    EXPECT_EQ(r.status, 0) << r.errors;
    return r.output;
  };
  const std::string capability = figures(frozen.block);
  EXPECT_NE(capability.find("\nCPK,"), std::string::npos) << capability;
  EXPECT_EQ(capability, figures(moving.block));

  const StudyCharts specified = ChartsOfStudy(rows + "BASE,1,25\r\nLIMITS,9.5,10.5,1\r\n", samples);
  EXPECT_EQ(specified.screen.Cells(12, 50, 30), "** CONTROL LIMITS SPECIFIED **");
  EXPECT_EQ(specified.screen.Cells(14, 59, 9), std::string(9, ' '));
}

}  // namespace
}  // namespace suite::test
