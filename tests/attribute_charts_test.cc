// The attribute charts of the report program through the real binaries: the menu of each kind,
// the chart in both geometries (pixels from SUITE_SCREEN_PNG, texts from the headless dump), the
// data table, batch reporting and the scripting outputs. Expected figures are worked out here
// with the textbook formulas (D. C. Montgomery, Introduction to Statistical Quality Control,
// ch. 7) and the chart geometry, not by the drawing code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

struct Sample {
  float count, size;
  const char* status = "T";
};

// A block of attribute data as the data manager fills it (docs/chart-data-set.md).
ChartDataSet AttributeBlock(const std::string& kind, const std::string& displayType,
                            const std::vector<Sample>& samples) {
  ChartDataSet b;
  b.VolumeName = "VOL3";
  b.PartFileNo = 4;
  b.StudyNo = 52;
  b.PartNo = "HOUSING";
  b.Identification = "FINAL";
  b.CharacteristicNo = 1;
  b.CharacteristicCount = 1;
  b.FirstSampleNo = 1;
  b.LastSampleNo = static_cast<int16_t>(samples.size());
  b.PeriodFrom = "04-01-2026";
  b.PeriodTo = "04-30-2026";
  b.DisplayType = displayType;
  b.PaletteType = "C";
  b.ReportTitle = "INSPECTION";
  b.HandOffCode = 2;
  b.DataKind = kind;
  b.CharMeasured = "DEFECTIVES";
  b.Units = "UNITS";
  b.Nominal = kNotGiven;
  b.UpperTolerance = kNotGiven;
  b.LowerTolerance = kNotGiven;
  b.IntegerDigits = kind == "P" ? 1 : 2;
  b.DecimalDigits = kind == "P" ? 3 : 1;
  b.SpecLclXbar = kNotGiven;
  b.SpecLowerLimitInd = kNotGiven;
  b.SigmaMethod = "E";
  b.DisplayFlags = "TN";
  b.SampleCount = static_cast<int16_t>(samples.size());
  b.SubgroupSize = 2;
  int counted = 0;
  for (size_t k = 0; k < samples.size(); ++k) {
    const int s = static_cast<int>(k) + 1;
    const Sample& x = samples[k];
    b.Measurement[s][1] = x.count;
    b.Measurement[s][2] = x.size;
    b.SampleStatus[s] = x.status;
    b.SampleDate[s] = "04-" + std::string(s < 10 ? "0" : "") + std::to_string(s) + "-2026";
    b.SampleTime[s] = "14:00";
    b.SampleAverage[s] = kind == "P" || kind == "U" ? x.count / x.size : x.count;
    if (b.SampleStatus[s] == "T") ++counted;
  }
  b.ActiveCount = static_cast<int16_t>(counted);
  return b;
}

struct Geometry {
  std::string displayType;
  int w, h;
};
const Geometry kGeometries[] = {{"C", 8, 8}, {"H", 9, 14}};

int Round(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// The chart's plot box: columns 10 to 40, rows 4 to 21.
struct Box {
  int x0, x1, y0, y1;
  double low, high;
  Box(const Geometry& g, double lo, double hi)
      : x0(static_cast<int>(g.w * 9.5f)),
        x1(static_cast<int>(g.w * 39.5f)),
        y0(static_cast<int>(g.h * 3.5f)),
        y1(static_cast<int>(g.h * 20.5f)),
        low(lo),
        high(hi) {}
  int Y(double v) const { return Round(y0 + (y1 - y0) * (high - v) / (high - low)); }
  // Sample position s on an axis of 25.
  int X(double s) const { return Round(x0 + (x1 - x0) * s / 25.0); }
};

struct Chart {
  Bitmap png;
  Snapshot screen;
  RunResult run;
};

Chart Draw(const ChartDataSet& b, const std::string& keys) {
  Workspace ws;
  ws.CaptureProgram("CHARTMGR");
  ws.Write("block.txt", WriteChartBlock(b));
  Chart c;
  c.run = ws.Run("SPCVIEW", keys + "{Snap}", {{"SUITE_SCREEN_PNG", ws.dir()}},
                 {"--block", "block.txt"});
  EXPECT_FALSE(c.run.screens.empty()) << c.run.errors;
  if (c.run.screens.empty()) return c;
  c.screen = c.run.screens.back();
  EXPECT_TRUE(DecodePng(ws.Read("0001-SPCVIEW.png"), c.png));
  return c;
}

// A filled 3 x 3 square or a cross centred at (x, y), allowing a pixel up or down for values
// that fall halfway between two pixel rows (the program rounds in single precision).
bool SquareAt(const Bitmap& p, int x, int y) {
  for (int c = y - 1; c <= y + 1; ++c) {
    bool all = true;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) all = all && p.At(x + dx, c + dy);
    if (all) return true;
  }
  return false;
}
bool CrossAt(const Bitmap& p, int x, int y) {
  for (int c = y - 1; c <= y + 1; ++c) {
    if (p.At(x - 1, c - 1) && p.At(x + 1, c + 1) && p.At(x - 1, c + 1) && p.At(x + 1, c - 1) &&
        !p.At(x, c - 1) && !p.At(x - 1, c))
      return true;
  }
  return false;
}

bool AnySet(const Bitmap& p, int y, int xFrom, int xTo) {
  for (int x = xFrom; x <= xTo; ++x)
    if (p.At(x, y)) return true;
  return false;
}

std::string Printed(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Each kind's menu: the data table, its chart, plotting and batch reporting in the rows of the
// measurement menu; a number without an item (3 to 6) is not taken, 2 draws the chart.
TEST(AttributeCharts, EachKindHasItsMenu) {
  for (const char* kind : {"P", "NP", "C", "U"}) {
    SCOPED_TRACE(kind);
    const ChartDataSet b = AttributeBlock(kind, "C", {{2, 50}, {3, 50}, {1, 50}});
    Workspace ws;
    ws.CaptureProgram("CHARTMGR");
    ws.Write("block.txt", WriteChartBlock(b));
    RunResult r =
        ws.Run("SPCVIEW", "{Snap}3{Enter}{Snap}{Bksp}2{Enter}{Snap}", {}, {"--block", "block.txt"});
    ASSERT_GE(r.screens.size(), 3u) << r.errors;
    const Snapshot& menu = r.screens[0];
    EXPECT_EQ(menu.Cells(5, 2, 20), "1. DATA TABLE       ");
    EXPECT_EQ(menu.Cells(6, 2, 20),
              (std::string("2. ") + kind + " CHART").append(20, ' ').substr(0, 20));
    for (int row = 7; row <= 10; ++row) EXPECT_EQ(menu.Cells(row, 2, 40), std::string(40, ' '));
    EXPECT_EQ(menu.Cells(11, 2, 31), "7. HP PLOTTING, PLOTTER/PRINTER");
    EXPECT_EQ(menu.Cells(12, 2, 18), "8. BATCH REPORTING");
    EXPECT_EQ(menu.Cells(9, 49, 22), "SAMPLES     1 TO     3");
    EXPECT_EQ(r.screens[1].Cells(1, 13, 16), "REPORT SELECTION");
    EXPECT_EQ(r.screens[2].Cells(3, 19, 8),
              (std::string(kind) + " CHART").append(8, ' ').substr(0, 8));
  }
}

// A p chart with varying sizes: the upper limit in steps, one per sample at its own size, the
// lower limit 0 at every size drawn as a straight line at 0, the deleted sample a cross, the
// skipped one left out; the limit texts with VARIES and the last sample's limit.
TEST(AttributeCharts, PChartWithVaryingSizesInBothGeometries) {
  const std::vector<Sample> samples = {{4, 100}, {6, 120},      {3, 80},  {12, 100, "F"}, {5, 150},
                                       {3, 100}, {40, 90, "S"}, {7, 110}, {2, 100},       {6, 130}};
  double counts = 0, sizes = 0;
  for (const Sample& s : samples)
    if (std::string(s.status) == "T") counts += s.count, sizes += s.size;
  const double pbar = counts / sizes;  // 36 / 890
  auto ucl = [&](double n) { return pbar + 3 * std::sqrt(pbar * (1 - pbar) / n); };
  // Every lower limit pbar - 3 sigma lies below 0, so all are 0; the scale runs from 0 to the
  // deleted sample's 0.12, above every upper limit.
  ASSERT_LT(pbar - 3 * std::sqrt(pbar * (1 - pbar) / 150), 0);
  ASSERT_LT(ucl(80), 0.12);

  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.displayType);
    Chart c = Draw(AttributeBlock("P", g.displayType, samples), "2{Enter}");
    const Box box(g, 0, 0.12);
    for (size_t k = 0; k < samples.size(); ++k) {
      const int s = static_cast<int>(k) + 1;
      const std::string what = "sample " + std::to_string(s);
      const int x = box.X(s), y = box.Y(samples[k].count / samples[k].size);
      // The skipped sample (40 of 90) is left out of the scale: every point would move if it
      // were taken in.
      if (s == 7) continue;
      EXPECT_TRUE(s == 4 ? CrossAt(c.png, x, y) : SquareAt(c.png, x, y)) << what;
      // Its own upper limit over its place, and not the limit of the smallest sample (80).
      const double n = samples[k].size;
      EXPECT_TRUE(AnySet(c.png, box.Y(ucl(n)), box.X(s - 0.4), box.X(s + 0.4))) << what;
      if (n != 80) {
        EXPECT_FALSE(AnySet(c.png, box.Y(ucl(80)), box.X(s - 0.4), box.X(s + 0.4))) << what;
      }
    }
    // The lower limit at 0 and the centre line, dashed F0F0 from x0 to x1.
    for (int x = box.x0; x <= box.x1; ++x) {
      if ((0xF0F0 >> (15 - (x - box.x0) % 16)) & 1) {
        EXPECT_TRUE(c.png.At(x, box.Y(0))) << "LCL x=" << x;
      }
    }
    EXPECT_TRUE(c.png.At(box.x0, box.Y(pbar)) && c.png.At(box.x0 + 3, box.Y(pbar)));

    const Snapshot& s = c.screen;
    auto row = [&](double v) { return box.Y(v) / g.h + 1; };
    EXPECT_EQ(s.Cells(3, 19, 7), "P CHART");
    EXPECT_EQ(s.Cells(row(ucl(130)), 42, 12), "UCL = VARIES");
    EXPECT_EQ(s.Cells(row(ucl(130)) - 1, 47, 5), Printed("%5.3f", ucl(130)));
    EXPECT_EQ(s.Cells(row(pbar), 42, 11), "PB  =" + Printed("%6.4f", pbar));
    EXPECT_EQ(s.Cells(row(0), 42, 10), "LCL =0.000");
    EXPECT_EQ(s.Cells(2, 50, 31), "** CONTROL LIMITS CALCULATED **");
    EXPECT_EQ(s.Cells(23, 50, 20), std::string(20, ' '));  // eight counted points, no finding
    EXPECT_EQ(s.Cells(18, 59, 19), "SAMPLE SIZE: VARIES");
    EXPECT_EQ(s.Cells(4, 59, 12), "P/N: HOUSING");
    // Sample numbers and the dates of those samples below the axis.
    EXPECT_EQ(s.Cells(23, box.X(5) / g.w, 2), " 5");
    EXPECT_EQ(s.Cells(24, box.X(10) / g.w - 1, 5), "04-10");
    EXPECT_EQ(s.Cells(24, 56, 22), "NO.     1  - NO.    10");
  }
}

// A c chart whose centre 16 is given, by a standard or by a base period (limits 16 +- 3 x 4 = 4
// and 28, the same for every sample): the labels marked for a standard, the rule number beside
// the point beyond the limit under WECO, and the dotted line after the base period's last sample
// where the centre comes from it.
TEST(AttributeCharts, CChartOnAStandardOrABasePeriod) {
  const std::vector<Sample> samples = {{15, 1}, {18, 1}, {14, 1}, {17, 1},
                                       {16, 1}, {30, 1}, {12, 1}, {16, 1}};
  struct Case {
    bool standard;
    const char *ucl, *centre, *lcl, *source;
  } cases[] = {
      {true, "UCL'=28.0", "CB' =16.00", "LCL'= 4.0", "** LIMITS FROM THE STANDARD **"},
      {false, "UCL =28.0", "CB  =16.00", "LCL = 4.0", "** LIMITS FROM BASE 1-5 **"},
  };
  for (const Case& k : cases) {
    for (const Geometry& g : kGeometries) {
      SCOPED_TRACE(g.displayType + k.source);
      ChartDataSet b = AttributeBlock("C", g.displayType, samples);
      b.CentreStandard = k.standard ? 16 : 0;
      b.RuleSet = "WECO";
      b.BaseFirst = 1;
      b.BaseLast = 5;
      b.BaseCentre = 16;
      Chart c = Draw(b, "2{Enter}");
      const Box box(g, 4, 30);
      for (double limit : {28.0, 16.0, 4.0}) {
        for (int x = box.x0; x <= box.x0 + 3; ++x) EXPECT_TRUE(c.png.At(x, box.Y(limit))) << limit;
      }
      // Dots from the top of the box, above every point and line there.
      const int baseX = box.X(5.5);
      for (int k2 = 0; k2 < 4; ++k2) {
        EXPECT_EQ(c.png.At(baseX, box.y0 + 2 * k2), !k.standard) << k2;
        EXPECT_FALSE(c.png.At(baseX, box.y0 + 2 * k2 + 1)) << k2;
      }

      const Snapshot& s = c.screen;
      auto row = [&](double v) { return box.Y(v) / g.h + 1; };
      EXPECT_EQ(s.Cells(row(28), 42, 9), k.ucl);
      EXPECT_EQ(s.Cells(row(16), 42, 10), k.centre);
      EXPECT_EQ(s.Cells(row(4), 42, 9), k.lcl);
      EXPECT_EQ(s.Cells(2, 50, static_cast<int>(std::strlen(k.source))), k.source);
      EXPECT_EQ(s.Cells(23, 50, 28), "WECO 1: BEYOND CONTROL LIMIT");
      EXPECT_EQ(s.Cells(row(30), box.X(6) / g.w + 2, 1), "1");
      EXPECT_EQ(s.Cells(18, 59, 15), "SAMPLE SIZE:  1");
    }
  }
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/spcview/" + name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The data table of u data (sizes with decimals): count, size and statistic of each sample,
// DELETED for a deleted one and nothing for a skipped one, on the screen and on paper.
TEST(AttributeCharts, DataTableOnTheScreenAndOnPaper) {
  const ChartDataSet b =
      AttributeBlock("U", "C", {{7, 2.5}, {3, 4}, {9, 2.5, "F"}, {5, 3, "S"}, {4, 2}});
  Workspace ws;
  ws.CaptureProgram("CHARTMGR");
  ws.Write("block.txt", WriteChartBlock(b));
  RunResult r = ws.Run("SPCVIEW", "1{Enter}{Snap}P", {{"SUITE_DATE", "04-30-2026"}},
                       {"--block", "block.txt"});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  const Snapshot& page = r.screens[0];
  EXPECT_EQ(page.Cells(5, 30, 15), "COUNT      SIZE");
  EXPECT_EQ(page.Cells(5, 63, 1), "U");
  EXPECT_EQ(page.Cells(8, 28, 39), "      7       2.50                  2.8");
  EXPECT_EQ(page.Cells(10, 28, 39), "      3          4                  0.8");
  EXPECT_EQ(page.Cells(11, 63, 7), "DELETED");
  EXPECT_EQ(page.Cells(14, 28, 39), std::string(39, ' '));
  EXPECT_EQ(ws.Read("LPT1.PRN"), ReadFixture("attribute_table.prn"));
}

// Batch reporting prints the chart with ten empty lines after it and its FINDINGS page, then
// hands over to the capability module.
TEST(AttributeCharts, BatchReportingPrintsTheChartAndItsFindings) {
  Workspace ws;
  ws.CaptureProgram("CPKVIEW");
  ws.CopyData("ATTSTUDY.CSV");
  RunResult r =
      ws.Run("CHARTMGR", "8{Enter}{Enter}", {{"SUITE_DATE", "04-30-2026"}}, {"ATTSTUDY.CSV", "1"});
  EXPECT_EQ(r.trace, (std::vector<std::string>{"CHARTMGR fresh", "SPCVIEW kept", "CPKVIEW kept"}))
      << r.errors;
  const std::string printed = ws.Read("LPT1.PRN");
  std::string tenLines;
  for (int i = 0; i < 10; ++i) tenLines += "\r\n";
  EXPECT_EQ(printed.substr(0, 20), tenLines);
  EXPECT_NE(printed.find("FINDINGS  -  RULE SET: WECO\r\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("P     WECO 1: BEYOND CONTROL LIMIT         22      22   0.140"),
            std::string::npos)
      << printed;
  EXPECT_EQ(CapturedBlock(ws, "CPKVIEW").DataKind, "P");
}

// `--limits` answers for every chart of a block, a line a counted point, sample numbers
// study-wide; `--findings` names the attribute chart. A block of readings alone has no chart.
TEST(AttributeCharts, LimitsAndFindingsForScripts) {
  Workspace ws;
  for (const char* f : {"ATTSTUDY.CSV", "STUDY12.CSV", "CAPSTUDY.CSV", "MVGSTUDY.CSV"})
    ws.CopyData(f);
  const std::map<std::string, std::string> noTerminal = {{"SUITE_DISPLAY", ""}, {"TERM", ""}};
  auto blockOf = [&](const std::string& study, const std::string& number) {
    RunResult r = ws.Run("CHARTMGR", "", noTerminal, {study, number, "--write-block", "B.BLK"});
    EXPECT_EQ(r.status, 0) << r.errors;
    ChartDataSet block;
    std::string message;
    EXPECT_TRUE(ReadChartBlock(ws.Read("B.BLK"), block, message)) << message;
    return block;
  };
  auto linesOf = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  auto field = [](const std::string& line, int k) {
    std::istringstream in(line);
    std::string cell;
    for (int i = 0; i <= k; ++i) std::getline(in, cell, ',');
    return std::stod(cell);
  };

  // The p chart: 25 counted samples, pbar = 120 / 2640, sample 22 (14 of 100) with its own
  // limits.
  blockOf("ATTSTUDY.CSV", "1");
  RunResult p = ws.Run("SPCVIEW", "", noTerminal, {"--block", "B.BLK", "--limits"});
  ASSERT_EQ(p.status, 0) << p.errors;
  std::vector<std::string> lines = linesOf(p.output);
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0], "chart,sample,centre,lcl,ucl,value");
  const double pbar = 120.0 / 2640;
  EXPECT_EQ(lines[22].substr(0, 5), "P,22,");
  EXPECT_NEAR(field(lines[22], 2), pbar, 1e-7);
  EXPECT_EQ(field(lines[22], 3), 0);
  EXPECT_NEAR(field(lines[22], 4), pbar + 3 * std::sqrt(pbar * (1 - pbar) / 100), 1e-6);
  EXPECT_NEAR(field(lines[22], 5), 0.14, 1e-7);
  RunResult findings = ws.Run("SPCVIEW", "", noTerminal, {"--block", "B.BLK", "--findings"});
  EXPECT_EQ(findings.output, "chart,rule,first,last,value\nP,WECO 1,22,22,0.140\n");

  // The c chart leaves its deleted sample 14 out: 24 lines.
  blockOf("ATTSTUDY.CSV", "2");
  p = ws.Run("SPCVIEW", "", noTerminal, {"--block", "B.BLK", "--limits"});
  lines = linesOf(p.output);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[14].substr(0, 5), "C,15,");
  const double cbar = 154.0 / 24;
  EXPECT_NEAR(field(lines[14], 4), cbar + 3 * std::sqrt(cbar), 1e-5);

  // Subgroups of five: an XBAR and an R line for every counted sample, the Xbar limits
  // GrandAverage +- A2 R-bar and the R chart's 0 and D4 R-bar (A2 = 0.577, D4 = 2.114 as
  // published for n = 5).
  const ChartDataSet ctl = blockOf("STUDY12.CSV", "1");
  p = ws.Run("SPCVIEW", "", noTerminal, {"--block", "B.BLK", "--limits"});
  ASSERT_EQ(p.status, 0) << p.errors;
  lines = linesOf(p.output);
  ASSERT_EQ(lines.size(), 1u + 2u * static_cast<size_t>(ctl.ActiveCount));
  ASSERT_EQ(ctl.SubgroupSize, 5);
  const double a2 = 0.577, d4 = 2.114;
  EXPECT_EQ(lines[1].substr(0, 7), "XBAR,1,");
  EXPECT_NEAR(field(lines[1], 2), ctl.GrandAverage, 1e-6);
  EXPECT_NEAR(field(lines[1], 4), ctl.GrandAverage + a2 * ctl.AverageRange, 1e-4);
  EXPECT_NEAR(field(lines[1], 5), ctl.SampleAverage[1], 1e-6);
  const std::string& r1 = lines[1 + static_cast<size_t>(ctl.ActiveCount)];
  EXPECT_EQ(r1.substr(0, 4), "R,1,");
  EXPECT_EQ(field(r1, 3), 0);
  EXPECT_NEAR(field(r1, 4), d4 * ctl.AverageRange, 1e-4);

  // Individuals: the first counted reading has no moving range.
  const ChartDataSet mvg = blockOf("MVGSTUDY.CSV", "1");
  p = ws.Run("SPCVIEW", "", noTerminal, {"--block", "B.BLK", "--limits"});
  ASSERT_EQ(p.status, 0) << p.errors;
  lines = linesOf(p.output);
  ASSERT_EQ(lines.size(), 2u * static_cast<size_t>(mvg.ActiveCount));
  EXPECT_EQ(lines[1].substr(0, 6), "IND,1,");
  EXPECT_EQ(lines[1 + static_cast<size_t>(mvg.ActiveCount)].substr(0, 5), "MR,2,");

  blockOf("CAPSTUDY.CSV", "1");
  p = ws.Run("SPCVIEW", "", noTerminal, {"--block", "B.BLK", "--limits"});
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.output, "");
  EXPECT_EQ(p.errors, "B.BLK: CAPABILITY READINGS (CAP) HAVE NO CONTROL CHART.\n");
}

}  // namespace
}  // namespace suite::test
