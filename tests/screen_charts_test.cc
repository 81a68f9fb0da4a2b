// The screen charts of the report program through the real binary: SPCVIEW started from a block
// file draws the Xbar and R charts or the individual-measurements chart; the headless dump gives
// the chart's texts and SUITE_SCREEN_PNG its pixels. The expected pixels are worked out here
// from the chart geometry (cell centres, scale formula, sample positions), not by the drawing code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

// Subgroups of three: the published constants A2 = 1.023, d2 = 1.693, D4 = 2.574.
constexpr float kA2 = 1.023f, kD2 = 1.693f, kD4 = 2.574f;

// Ten samples of three with a deleted sample (4) and a skipped one (7).
ChartDataSet ChartBlock(const std::string& displayType) {
  ChartDataSet b;
  b.VolumeName = "VOL1";
  b.PartFileNo = 1;
  b.StudyNo = 1;
  b.PartNo = "P-7";
  b.Identification = "BORE";
  b.HeaderLabel1 = "MACHINE";
  b.HeaderValue1 = "MILL 2";
  b.CharacteristicNo = 1;
  b.CharacteristicCount = 1;
  b.FirstSampleNo = 1;
  b.LastSampleNo = 10;
  b.PeriodFrom = "01-05-2026";
  b.PeriodTo = "01-30-2026";
  b.DisplayType = displayType;
  b.PaletteType = "C";
  b.ReportTitle = "BORE STUDY";
  b.HandOffCode = 2;
  b.DataKind = "CTL";
  b.CharMeasured = "DIAMETER";
  b.Units = "MM";
  b.Nominal = 20;
  b.UpperTolerance = 0.5f;
  b.LowerTolerance = 0.5f;
  b.IntegerDigits = 2;
  b.DecimalDigits = 2;
  b.SpecLclXbar = kNotGiven;
  b.SpecLowerLimitInd = kNotGiven;
  b.SigmaMethod = "E";
  b.DisplayFlags = "TN";
  b.SampleCount = 10;
  b.SubgroupSize = 3;
  b.FactorTable[3] = {0, kA2, kD2, 0, kD4};
  const float data[10][3] = {{20.0f, 20.1f, 19.9f}, {20.2f, 20.0f, 20.1f}, {19.8f, 19.9f, 20.0f},
                             {21.5f, 21.0f, 21.2f}, {20.0f, 20.0f, 20.3f}, {19.9f, 20.1f, 20.0f},
                             {25.0f, 25.0f, 25.0f}, {20.1f, 20.2f, 20.0f}, {19.7f, 19.9f, 19.8f},
                             {20.0f, 20.05f, 20.1f}};
  int counted = 0;
  float sumAverages = 0, sumRanges = 0;
  for (int s = 1; s <= 10; ++s) {
    b.SampleStatus[s] = s == 4 ? "F" : s == 7 ? "S" : "T";
    float lo = 1e9f, hi = -1e9f, sum = 0;
    for (int j = 1; j <= 3; ++j) {
      b.Measurement[s][j] = data[s - 1][j - 1];
      sum += data[s - 1][j - 1];
      lo = std::min(lo, data[s - 1][j - 1]);
      hi = std::max(hi, data[s - 1][j - 1]);
    }
    b.SampleAverage[s] = sum / 3;
    b.SampleRange[s] = hi - lo;
    if (b.SampleStatus[s] == "T") {
      ++counted;
      sumAverages += b.SampleAverage[s];
      sumRanges += b.SampleRange[s];
    }
  }
  b.Measurement[2][2] = kNotGiven;  // a skipped measurement inside a counted sample
  b.ActiveCount = static_cast<int16_t>(counted);
  b.GrandAverage = sumAverages / counted;
  b.AverageRange = sumRanges / counted;
  return b;
}

struct Geometry {
  std::string displayType;
  int w, h, width, height;
  std::string size;
};
const Geometry kGeometries[] = {{"C", 8, 8, 640, 200, "640x200"},
                                {"H", 9, 14, 720, 348, "720x348"}};

int Round(float v) {
  return static_cast<int>(std::nearbyint(v));
}

struct Box {
  int x0, x1, y0, y1;
  float low, high;
  Box(const Geometry& g, int cl, int cr, int rt, int rb, float lo, float hi)
      : x0(static_cast<int>(g.w * (cl - 0.5f))),
        x1(static_cast<int>(g.w * (cr - 0.5f))),
        y0(static_cast<int>(g.h * (rt - 0.5f))),
        y1(static_cast<int>(g.h * (rb - 0.5f))),
        low(lo),
        high(hi) {}
  int Y(float v) const { return Round(y0 + (y1 - y0) * (high - v) / (high - low)); }
};

struct Chart {
  Bitmap png;
  Snapshot screen;
};

Chart Draw(const ChartDataSet& b, const std::string& keys) {
  Workspace ws;
  ws.CaptureProgram("CHARTMGR");
  ws.Write("block.txt", WriteChartBlock(b));
  RunResult r = ws.Run("SPCVIEW", keys + "{Snap}", {{"SUITE_SCREEN_PNG", ws.dir()}},
                       {"--block", "block.txt"});
  Chart c;
  EXPECT_FALSE(r.screens.empty()) << r.errors;
  if (r.screens.empty()) return c;
  // The first dump of the chart screen: the menu of "H" is a graphics screen too, but it is
  // never dumped, since the keys go on without a {Snap} until the chart.
  c.screen = r.screens[0];
  EXPECT_TRUE(DecodePng(ws.Read("0001-SPCVIEW.png"), c.png));
  return c;
}

void ExpectSquare(const Bitmap& p, int x, int y, const std::string& what) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      EXPECT_TRUE(p.At(x + dx, y + dy)) << what << " at " << x << "," << y;
}

void ExpectCross(const Bitmap& p, int x, int y, const std::string& what) {
  for (int d = -1; d <= 1; ++d) {
    EXPECT_TRUE(p.At(x + d, y + d)) << what;
    EXPECT_TRUE(p.At(x + d, y - d)) << what;
  }
  EXPECT_FALSE(p.At(x, y - 1)) << what << " is a cross, not a square";
  EXPECT_FALSE(p.At(x - 1, y)) << what << " is a cross, not a square";
}

void ExpectVertical(const Bitmap& p, int x, int from, int to, const std::string& what) {
  for (int y = from; y <= to; ++y) EXPECT_TRUE(p.At(x, y)) << what << " y=" << y;
}
void ExpectHorizontal(const Bitmap& p, int y, int from, int to, const std::string& what) {
  for (int x = from; x <= to; ++x) EXPECT_TRUE(p.At(x, y)) << what << " x=" << x;
}

// A line dashed with F0F0 or CCCC from x0 to x1 at y: every pixel where the pattern is 1 is set,
// and a pixel where it is 0 and no point lies near is clear.
void ExpectDashed(const Bitmap& p, int y, int x0, int x1, uint16_t pattern,
                  const std::vector<int>& pointXs, const std::string& what) {
  for (int x = x0; x <= x1; ++x) {
    bool on = (pattern >> (15 - (x - x0) % 16)) & 1;
    bool nearPoint =
        std::any_of(pointXs.begin(), pointXs.end(), [&](int px) { return std::abs(px - x) <= 2; });
    if (on) {
      EXPECT_TRUE(p.At(x, y)) << what << " x=" << x;
    }
    if (!on && !nearPoint && !p.At(x, y - 1) && !p.At(x, y + 1)) {
      EXPECT_FALSE(p.At(x, y)) << what << " x=" << x;
    }
  }
}

TEST(ScreenCharts, XbarAndRChartsInBothGeometries) {
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.size);
    const ChartDataSet b = ChartBlock(g.displayType);
    Chart c = Draw(b, "2{Enter}{Enter}");
    ASSERT_EQ(c.png.width, g.width);
    ASSERT_EQ(c.png.height, g.height);
    EXPECT_EQ(c.screen.graphics, g.size);

    const float ucl = b.GrandAverage + kA2 * b.AverageRange;
    const float lcl = b.GrandAverage - kA2 * b.AverageRange;
    const float uclR = kD4 * b.AverageRange;
    // Automatic scales: the averages of every sample but the skipped one (deleted ones are
    // shown, DisplayFlags "T"), the ranges of every sample.
    float lo = lcl, hi = ucl, hiR = uclR;
    for (int s = 1; s <= 10; ++s) {
      if (s != 7) lo = std::min(lo, b.SampleAverage[s]), hi = std::max(hi, b.SampleAverage[s]);
      hiR = std::max(hiR, b.SampleRange[s]);
    }
    const Box xb(g, 10, 40, 4, 10, lo, hi);
    const Box rc(g, 10, 40, 16, 24, 0, hiR);
    auto sampleX = [&](const Box& box, int s) {
      return Round(box.x0 + (box.x1 - box.x0) * s / 25.0f);
    };

    // Axes and their ends.
    ExpectVertical(c.png, xb.x0, xb.y0 - 2 * g.h, xb.y1 + 2 * g.h, "Xbar vertical axis");
    ExpectHorizontal(c.png, xb.y1 + 2 * g.h, xb.x0, xb.x1 + 2 * g.w, "Xbar sample axis");
    EXPECT_FALSE(c.png.At(xb.x1 + 2 * g.w + 1, xb.y1 + 2 * g.h));
    ExpectVertical(c.png, rc.x0, rc.y0 - 2 * g.h, rc.y1, "R vertical axis");
    ExpectHorizontal(c.png, rc.y1, rc.x0, rc.x1 + 2 * g.w, "R sample axis");
    EXPECT_FALSE(c.png.At(rc.x0, rc.y1 + 1));
    // Ticks of the value labels and of the sample axis (5, 10, ... 25).
    for (int k = -1; k <= 3; ++k) {
      int y = xb.Y(lo + (hi - lo) * k / 3);
      ExpectHorizontal(c.png, y, xb.x0 - 3, xb.x0 + 3, "Xbar value tick");
    }
    for (int k = 0; k <= 4; ++k) {
      int y = rc.Y((hiR - 0) * k / 4);
      ExpectHorizontal(c.png, y, rc.x0 - 3, rc.x0 + 3, "R value tick");
    }
    for (int k = 1; k <= 5; ++k) {
      ExpectVertical(c.png, sampleX(xb, 5 * k), xb.y1 + 2 * g.h - 3, xb.y1 + 2 * g.h + 3, "tick");
      ExpectVertical(c.png, sampleX(rc, 5 * k), rc.y1 - 3, rc.y1 + 3, "tick");
    }

    // Points: counted samples as squares, the deleted one as a cross, the skipped one not at all.
    std::vector<int> xs;
    for (int s = 1; s <= 10; ++s) {
      const std::string what = "sample " + std::to_string(s);
      int x = sampleX(xb, s);
      xs.push_back(x);
      // The skipped sample (average 25) is left out of the scale, so every other point would
      // move if it were taken in.
      if (s == 7) continue;
      if (s == 4) {
        ExpectCross(c.png, x, xb.Y(b.SampleAverage[s]), what);
        ExpectCross(c.png, x, rc.Y(b.SampleRange[s]), what);
      } else {
        ExpectSquare(c.png, x, xb.Y(b.SampleAverage[s]), what);
        ExpectSquare(c.png, x, rc.Y(b.SampleRange[s]), what);
      }
    }
    // The joining line from sample 3 to sample 5 passes over the deleted sample 4.
    int midX = sampleX(xb, 4);
    int y3 = xb.Y(b.SampleAverage[3]), y5 = xb.Y(b.SampleAverage[5]);
    bool lineSeen = false;
    for (int y = std::min(y3, y5) - 1; y <= std::max(y3, y5) + 1; ++y)
      lineSeen |= c.png.At(midX, y);
    EXPECT_TRUE(lineSeen);

    // Limit lines dashed F0F0.
    ExpectDashed(c.png, xb.Y(ucl), xb.x0, xb.x1, 0xF0F0, xs, "UCL");
    ExpectDashed(c.png, xb.Y(lcl), xb.x0, xb.x1, 0xF0F0, xs, "LCL");
    ExpectDashed(c.png, rc.Y(uclR), rc.x0, rc.x1, 0xF0F0, xs, "range UCL");

    // Texts.
    const Snapshot& s = c.screen;
    EXPECT_EQ(s.Cells(3, 19, 11), "X BAR CHART");
    EXPECT_EQ(s.Cells(15, 19, 7), "R CHART");
    EXPECT_EQ(s.Cells(12, 50, 31), "** CONTROL LIMITS CALCULATED **");
    // Eight counted samples; sample 9 (average 19.8) lies below the lower limit 19.8015.
    EXPECT_EQ(s.Cells(13, 50, 25), "XBAR BEYOND CONTROL LIMIT");
    EXPECT_EQ(s.Cells(4, 59, 8), "P/N: P-7");
    EXPECT_EQ(s.Cells(18, 59, 16), "SAMPLE SIZE:  3 ");
    EXPECT_EQ(s.Cells(1, (66 - 10) / 2, 10), "BORE STUDY");
    char want[32];
    std::snprintf(want, sizeof want, "UCL =%5.2f", ucl);
    EXPECT_EQ(s.Cells(xb.Y(ucl) / g.h + 1, 42, static_cast<int>(std::strlen(want))), want);
    std::snprintf(want, sizeof want, "XDB =%6.3f", b.GrandAverage);
    EXPECT_EQ(s.Cells(xb.Y(b.GrandAverage) / g.h + 1, 42, static_cast<int>(std::strlen(want))),
              want);
    std::snprintf(want, sizeof want, "RB  =%6.3f", b.AverageRange);
    EXPECT_EQ(s.Cells(rc.Y(b.AverageRange) / g.h + 1, 42, static_cast<int>(std::strlen(want))),
              want);
    // The sample numbers one column left of their ticks' columns.
    EXPECT_EQ(s.Cells(13, sampleX(xb, 5) / g.w, 2), " 5");
    EXPECT_EQ(s.Cells(25, sampleX(rc, 25) / g.w, 3), " 25");
  }
}

TEST(ScreenCharts, SpecifiedLimitsAreMarkedAndPointsBeyondTheBoxAreClamped) {
  const Geometry& g = kGeometries[0];
  ChartDataSet b = ChartBlock("C");
  b.SpecLclXbar = 19.9f;
  b.SpecUclXbar = 20.1f;
  b.SpecUclRange = 0.5f;
  Chart c = Draw(b, "2{Enter}2{Enter}19.9{Enter}0.1{Enter}0.25{Enter}");
  // User scale: minimum 19.9, increment 0.1 -> 20.0 to 20.3; ranges 0 to 1.
  const Box xb(g, 10, 40, 4, 10, 20.0f, 20.3f);
  auto sampleX = [&](int s) { return Round(xb.x0 + (xb.x1 - xb.x0) * s / 25.0f); };
  // Sample 9 (average 19.8) lies below the box: drawn 3 pixels below it. Sample 2 (20.1) inside.
  ExpectSquare(c.png, sampleX(9), xb.y1 + 3, "below the box");
  ExpectSquare(c.png, sampleX(2), xb.Y(b.SampleAverage[2]), "inside");
  const Snapshot& s = c.screen;
  EXPECT_EQ(s.Cells(12, 50, 30), "** CONTROL LIMITS SPECIFIED **");
  EXPECT_EQ(s.Cells(xb.Y(20.1f) / g.h + 1, 42, 5), "UCL'=");
  EXPECT_EQ(s.Cells(xb.Y(20.0f) / g.h + 1, 42, 5), "XDB'=");
  const Box rc(g, 10, 40, 16, 24, 0, 1);
  EXPECT_EQ(s.Cells(rc.Y(0.5f) / g.h + 1, 42, 5), "UCL'=");
  EXPECT_EQ(s.Cells(rc.Y(0.5f / kD4) / g.h + 1, 42, 5), "RB' =");
  // The newest counted point (sample 10, 20.05) is inside the specified limits.
  EXPECT_EQ(s.Cells(13, 50, 20), std::string(20, ' '));
}

TEST(ScreenCharts, ScaleSelectionRefusesAMinimumAboveTheLowerLimitAndF2LeavesTheBlock) {
  const ChartDataSet b = ChartBlock("C");
  const float lcl = b.GrandAverage - kA2 * b.AverageRange;
  Workspace ws;
  ws.CaptureProgram("CHARTMGR");
  ws.Write("block.txt", WriteChartBlock(b));
  char above[32], equal[32];
  std::snprintf(above, sizeof above, "%.4f", lcl + 0.01f);
  std::snprintf(equal, sizeof equal, "%.1f", std::floor(lcl * 10) / 10);
  RunResult r = ws.Run("SPCVIEW",
                       std::string("2{Enter}2{Enter}") + above + "{Enter}{Snap}" + equal +
                           "{Enter}{Snap}{F2}{Snap}{F2}",
                       {}, {"--block", "block.txt"});
  ASSERT_GE(r.screens.size(), 3u) << r.errors;
  // Refused: still asking for the minimum; accepted: asking for the increment.
  EXPECT_EQ(r.screens[0].Cells(16, 49, 21), "Enter scale minimum  ");
  EXPECT_EQ(r.screens[1].Cells(16, 49, 21), "Enter scale increment");
  EXPECT_NE(r.screens[2].Row(1).find("REPORT SELECTION"), std::string::npos);
  ChartDataSet received;
  std::string message;
  ASSERT_TRUE(ReadChartBlock(ws.Read("CHARTMGR.block"), received, message)) << message;
  EXPECT_EQ(std::bit_cast<uint32_t>(received.GrandAverage),
            std::bit_cast<uint32_t>(b.GrandAverage));
  EXPECT_EQ(std::bit_cast<uint32_t>(received.AverageRange),
            std::bit_cast<uint32_t>(b.AverageRange));
}

// The user scales: the limits stand alone in the upper right pane, with nothing of the
// characteristic's header left around them.
TEST(ScreenCharts, UserScalesShowTheLimitsInAClearPane) {
  const ChartDataSet b = ChartBlock("C");
  const float ucl = b.GrandAverage + kA2 * b.AverageRange;
  const float lcl = b.GrandAverage - kA2 * b.AverageRange;
  Workspace ws;
  ws.Write("block.txt", WriteChartBlock(b));
  RunResult r =
      ws.Run("SPCVIEW", "2{Enter}{Snap}{Bksp}2{Enter}{Snap}", {}, {"--block", "block.txt"});
  ASSERT_EQ(r.screens.size(), 3u) << r.errors;
  const Snapshot& options = r.screens[0];
  EXPECT_EQ(options.Cells(1, 14, 15), "SCALE SELECTION");
  for (int row = 2; row <= 10; ++row) EXPECT_EQ(options.Cells(row, 49, 31), std::string(31, ' '));
  auto value = [](float v) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.2f   ", v);
    return std::string(text);
  };
  const std::string pane[] = {
      "", "X BAR CHART ***", "   LCL = " + value(lcl), "   UCL = " + value(ucl),
      "", "R CHART *******", "   LCL = " + value(0),   "   UCL = " + value(kD4 * b.AverageRange),
      "",
  };
  const Snapshot& user = r.screens[1];
  for (int row = 2; row <= 10; ++row) {
    std::string want = pane[row - 2];
    EXPECT_EQ(user.Cells(row, 49, 31), " " + want + std::string(30 - want.size(), ' '))
        << "row " << row;
  }
}

TEST(ScreenCharts, TwentySixSamplesRunTheAxisToFiftyWithoutCodes) {
  ChartDataSet b = ChartBlock("C");
  b.SampleCount = 26;
  for (int s = 11; s <= 26; ++s) {
    b.SampleStatus[s] = "T";
    b.SampleAverage[s] = b.GrandAverage;
    b.SampleRange[s] = b.AverageRange;
  }
  Chart c = Draw(b, "2{Enter}{Enter}");
  const Geometry& g = kGeometries[0];
  const Box xb(g, 10, 40, 4, 10, 0, 1);
  for (int label : {10, 20, 30, 40, 50}) {
    int x = Round(xb.x0 + (xb.x1 - xb.x0) * label / 50.0f);
    std::string text = " " + std::to_string(label);
    EXPECT_EQ(c.screen.Cells(13, x / g.w, static_cast<int>(text.size())), text);
  }
}

TEST(ScreenCharts, IndividualsChartInBothGeometries) {
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.size);
    const ChartDataSet b = ChartBlock(g.displayType);
    Chart c = Draw(b, "3{Enter}");
    ASSERT_EQ(c.png.width, g.width);
    const float spread = (3.0f / kD2) * b.AverageRange;
    const float ul = b.GrandAverage + spread, ll = b.GrandAverage - spread;
    // The data range: measurements of every sample but the skipped one, without the skipped
    // measurement, widened by the limits and the tolerance lines 19.5 and 20.5.
    float least = std::min({ll, 19.5f}), greatest = std::max({ul, 20.5f});
    for (int s = 1; s <= 10; ++s)
      for (int j = 1; j <= 3; ++j)
        if (s != 7 && !(s == 2 && j == 2))
          least = std::min(least, b.Measurement[s][j]),
          greatest = std::max(greatest, b.Measurement[s][j]);
    const float q = (greatest - least) / 4;
    const Box box(g, 10, 55, 11, 23, least - q, greatest + q);
    ExpectVertical(c.png, box.x0, box.y0 - g.h, box.y1, "vertical axis");
    ExpectHorizontal(c.png, box.y1, box.x0, box.x1 + g.w, "reading axis");
    for (int t = 1; t <= 6; ++t) {
      int x = Round(box.x0 + (box.x1 - box.x0) * t / 6.0f);
      // The labels of row 24 cover the tick's lower end where it reaches into that row.
      ExpectVertical(c.png, x, box.y1 - 4, std::min(box.y1 + 4, 23 * g.h - 1), "reading tick");
      std::string label = " " + std::to_string(Round(30 * t / 6.0f));
      EXPECT_EQ(c.screen.Cells(24, (x - 1) / g.w, static_cast<int>(label.size())), label);
    }
    std::vector<int> xs;
    int reading = 0;
    for (int s = 1; s <= 10; ++s) {
      for (int j = 1; j <= 3; ++j) {
        ++reading;
        int x = Round(box.x0 + reading * (box.x1 - box.x0) / 30.0f);
        xs.push_back(x);
        std::string what = "reading " + std::to_string(reading);
        if (s == 7 || (s == 2 && j == 2)) continue;  // not drawn; checked by the range above
        if (s == 4)
          ExpectCross(c.png, x, box.Y(b.Measurement[s][j]), what);
        else
          ExpectSquare(c.png, x, box.Y(b.Measurement[s][j]), what);
      }
    }
    ExpectDashed(c.png, box.Y(ul), box.x0, box.x1, 0xCCCC, xs, "UL");
    ExpectDashed(c.png, box.Y(ll), box.x0, box.x1, 0xCCCC, xs, "LL");
    // Specification lines, solid and shorter by three cells at each end.
    ExpectHorizontal(c.png, box.Y(20.5f), box.x0 + 3 * g.w, box.x1 - 3 * g.w, "US");
    EXPECT_FALSE(c.png.At(box.x0 + 3 * g.w - 1, box.Y(20.5f)));
    EXPECT_EQ(c.screen.Cells(box.Y(20.5f) / g.h + 1, 57, 2), "US");
    EXPECT_EQ(c.screen.Cells(box.Y(ul) / g.h + 1, 59, 3), "UL ");
    EXPECT_EQ(c.screen.Cells(9, 20, 23), "INDIVIDUAL MEASUREMENTS");
    EXPECT_EQ(c.screen.Cells(10, 20, 27), "(CONTROL LIMITS CALCULATED)");
    EXPECT_EQ(c.screen.Cells(6, 1, 20), "SAMPLES X SIZE:  30 ");
  }
}

// A free header item whose label is blank (empty, or the data manager's ten blanks) is left out
// of the chart screens and of the frame's header block: no lone ":" where it would stand.
// The pixels of a dotted vertical line (one on, one off from `from` down) at x: every other one
// set, counted; a line drawn has them all.
int DotsAt(const Bitmap& p, int x, int from, int to) {
  int set = 0;
  for (int y = from; y <= to; y += 2) set += p.At(x, y) ? 1 : 0;
  return set;
}

// A base period of samples 1 to 5: the limits come from its centre and average range for every
// sample, the charts draw a dotted line between sample 5 and sample 6 and name the period; with
// specified limits, which win, neither. Both geometries, the Xbar and R charts and the
// individual-measurements chart.
TEST(ScreenCharts, ABasePeriodGivesTheLimitsAndADottedLineWhereItEnds) {
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.size);
    ChartDataSet b = ChartBlock(g.displayType);
    b.BaseFirst = 1;
    b.BaseLast = 5;
    b.BaseCentre = 20.2f;
    b.BaseSpread = 0.25f;
    const float ucl = b.BaseCentre + kA2 * b.BaseSpread, lcl = b.BaseCentre - kA2 * b.BaseSpread;
    const float uclR = kD4 * b.BaseSpread;
    float lo = lcl, hi = ucl, hiR = uclR;
    for (int s = 1; s <= 10; ++s) {
      if (s != 7) lo = std::min(lo, b.SampleAverage[s]), hi = std::max(hi, b.SampleAverage[s]);
      hiR = std::max(hiR, b.SampleRange[s]);
    }
    const Box xb(g, 10, 40, 4, 10, lo, hi);
    const Box rc(g, 10, 40, 16, 24, 0, hiR);
    const int lineX = Round(xb.x0 + (xb.x1 - xb.x0) * 5.5f / 25.0f);
    const int dots = (xb.y1 - xb.y0) / 2 + 1, rangeDots = (rc.y1 - rc.y0) / 2 + 1;

    Chart c = Draw(b, "2{Enter}{Enter}");
    EXPECT_EQ(DotsAt(c.png, lineX, xb.y0, xb.y1), dots);
    EXPECT_EQ(DotsAt(c.png, lineX, rc.y0, rc.y1), rangeDots);
    char want[32];
    std::snprintf(want, sizeof want, "XDB =%6.3f", b.BaseCentre);
    EXPECT_EQ(c.screen.Cells(xb.Y(b.BaseCentre) / g.h + 1, 42, 11), want);
    std::snprintf(want, sizeof want, "UCL =%5.2f", ucl);
    EXPECT_EQ(c.screen.Cells(xb.Y(ucl) / g.h + 1, 42, 10), want);
    std::snprintf(want, sizeof want, "RB  =%6.3f", b.BaseSpread);
    EXPECT_EQ(c.screen.Cells(rc.Y(b.BaseSpread) / g.h + 1, 42, 11), want);
    EXPECT_EQ(c.screen.Cells(12, 50, 31), "** CONTROL LIMITS CALCULATED **");
    EXPECT_EQ(c.screen.Cells(14, 59, 9), "BASE 1-5 ");

    // The individual-measurements chart: three readings a sample, the line after reading 15.
    const float spread = (3.0f / kD2) * b.BaseSpread;
    float least = std::min({b.BaseCentre - spread, 19.5f});
    float greatest = std::max({b.BaseCentre + spread, 20.5f});
    for (int s = 1; s <= 10; ++s)
      for (int j = 1; j <= 3; ++j)
        if (s != 7 && !(s == 2 && j == 2))
          least = std::min(least, b.Measurement[s][j]),
          greatest = std::max(greatest, b.Measurement[s][j]);
    const Box ind(g, 10, 55, 11, 23, least - (greatest - least) / 4,
                  greatest + (greatest - least) / 4);
    const int readingX = Round(ind.x0 + 15.5f * (ind.x1 - ind.x0) / 30.0f);
    Chart i = Draw(b, "3{Enter}");
    EXPECT_EQ(DotsAt(i.png, readingX, ind.y0, ind.y1), (ind.y1 - ind.y0) / 2 + 1);
    EXPECT_EQ(i.screen.Cells(10, 20, 41), "(CONTROL LIMITS CALCULATED) FROM BASE 1-5");
    EXPECT_EQ(i.screen.Cells(16, 66, 11), "XDB =20.200");

    ChartDataSet specified = b;
    specified.SpecLclXbar = 19.9f;
    specified.SpecUclXbar = 20.5f;
    specified.SpecUclRange = 0.6f;
    specified.SpecLowerLimitInd = 19.5f;
    specified.SpecUpperLimitInd = 20.9f;
    Chart sc = Draw(specified, "2{Enter}{Enter}");
    EXPECT_LT(DotsAt(sc.png, lineX, xb.y0, xb.y1), dots / 2);
    EXPECT_EQ(sc.screen.Cells(12, 50, 30), "** CONTROL LIMITS SPECIFIED **");
    EXPECT_EQ(sc.screen.Cells(14, 59, 9), std::string(9, ' '));
    Chart si = Draw(specified, "3{Enter}");
    EXPECT_EQ(si.screen.Cells(10, 20, 41), "(CONTROL LIMITS SPECIFIED)               ");
  }
}

TEST(ScreenCharts, HeaderItemsWithABlankLabelAreLeftOut) {
  ChartDataSet b = ChartBlock("C");
  b.HeaderLabel2 = std::string(10, ' ');
  b.HeaderValue2 = "NOT SHOWN";
  Chart xbarR = Draw(b, "2{Enter}{Enter}");
  EXPECT_EQ(xbarR.screen.Cells(8, 59, 22), "MACHINE   : MILL 2    ");
  EXPECT_EQ(xbarR.screen.Cells(9, 59, 22), std::string(22, ' '));
  EXPECT_EQ(xbarR.screen.Cells(10, 59, 22), std::string(22, ' '));
  Chart individuals = Draw(b, "3{Enter}");
  EXPECT_EQ(individuals.screen.Cells(4, 27, 22), "MACHINE   : MILL 2    ");
  EXPECT_EQ(individuals.screen.Cells(5, 27, 22), std::string(22, ' '));
  b.HeaderLabel1 = "";
  Workspace ws;
  ws.CaptureProgram("CHARTMGR");
  ws.Write("block.txt", WriteChartBlock(b));
  RunResult r = ws.Run("SPCVIEW", "{Snap}{F2}", {}, {"--block", "block.txt"});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(6, 49, 24), std::string(24, ' '));
}

TEST(ScreenCharts, AScaleWithoutHeightIsADivisionByZero) {
  ChartDataSet b = ChartBlock("C");
  for (int s = 1; s <= 10; ++s) {
    b.SampleStatus[s] = "T";
    b.SampleAverage[s] = 20;
    b.SampleRange[s] = 0;
  }
  b.ActiveCount = 10;
  b.GrandAverage = 20;
  b.AverageRange = 0;
  Workspace ws;
  ws.CaptureProgram("CHARTMGR");
  ws.Write("block.txt", WriteChartBlock(b));
  RunResult r = ws.Run("SPCVIEW", "2{Enter}{Enter}{Snap}{F10}", {}, {"--block", "block.txt"});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(22, 1, 38), "DIVISION BY ZERO.  CHECK DATA ENTERED.");
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace.back(), "CHARTMGR kept");
  ChartDataSet received;
  std::string message;
  ASSERT_TRUE(ReadChartBlock(ws.Read("CHARTMGR.block"), received, message)) << message;
  EXPECT_EQ(received.GrandAverage, 20);
}

}  // namespace
}  // namespace suite::test
