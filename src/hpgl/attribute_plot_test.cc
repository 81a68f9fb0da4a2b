#include "hpgl/attribute_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "hpgl/page_frame.h"
#include "platform/core/error.h"
#include "plotter/page_raster.h"
#include "plotter/plotter.h"
#include "tests/support/attribute_blocks_for_test.h"

namespace suite::hpgl {
namespace {

std::string Plot(ChartDataSet& d, PlotSettings settings = {}) {
  StringOutput sink;
  PlotStream out(sink);
  settings.valueTemplate = ValueTemplate(d);
  settings.today = "12-23-2026";
  ChartContext c{d, settings, out, [](std::string_view) {}};
  PlotAttributeChart(c);
  WritePlotEnd(out);
  return sink.text();
}

std::string FixturePath(const char* name) {
  return std::string(SUITE_SOURCE_DIR) + "/src/hpgl/testdata/" + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Fixture {
  const char* file;
  ChartDataSet (*block)();
};
const Fixture kFixtures[] = {
    {"att_p_varying_sizes.plt", test::PVaryingSizes},
    {"att_c_base_period.plt", test::CBasePeriod},
    {"att_np_constant.plt", test::NpConstant},
};

// The fixture files were reviewed against the chart's layout; with SUITE_UPDATE_FIXTURES set
// the test writes them anew instead of comparing.
TEST(AttributePlotTest, FixturesByteForByteAndRenderable) {
  const bool update = std::getenv("SUITE_UPDATE_FIXTURES") != nullptr;
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    ChartDataSet d = f.block();
    const std::string plot = Plot(d);
    if (update) {
      std::ofstream(FixturePath(f.file), std::ios::binary) << plot;
    } else {
      EXPECT_EQ(plot, ReadFile(FixturePath(f.file)));
    }
    PackedBitmap page;
    EXPECT_TRUE(plotter::DrawPage(plotter::ReadPlot(plot), 50, 50, page));
    EXPECT_TRUE(page.AnySet());
  }
}

// The chart's window on the page, in plotter units.
constexpr double kLeft = 1000, kRight = 5600, kBottom = 2000, kTop = 6900;

plotter::Point Centre(const plotter::LabelBox& b) {
  return {(b[0].x + b[2].x) / 2, (b[0].y + b[2].y) / 2};
}

// Every point drawn (the symbols of the points, the marks of points beyond a limit) lies inside
// the chart, every limit line too; the page frame is there; the lower limit lies on the chart's
// bottom where it is 0.
TEST(AttributePlotTest, FrameScalesAndPointsInsideTheChart) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    ChartDataSet d = f.block();
    const AttributeChart chart = AttributeChartOf(d);
    const plotter::Drawing drawing = plotter::ReadPlot(Plot(d));
    // The page border from (150, 300) to (10100, 7650).
    EXPECT_NEAR(drawing.low.x, 150, 1);
    EXPECT_NEAR(drawing.high.x, 10100, 1);
    int inside = 0;
    for (const plotter::LabelBox& b : drawing.symbols) {
      const plotter::Point p = Centre(b);
      if (p.x > kRight + 10) continue;  // the information block's own symbols, if any
      EXPECT_GE(p.x, kLeft - 1);
      EXPECT_GE(p.y, kBottom - 1);
      EXPECT_LE(p.y, kTop + 1);
      ++inside;
    }
    // A symbol for every counted and every deleted point drawn, and a mark for each beyond.
    int expected = 0;
    for (const AttributePoint& p : chart.points) {
      if (p.counted || d.DisplayFlags == "T") ++expected;
      if (p.counted && p.value > p.upper) ++expected;
    }
    EXPECT_GE(inside, expected);
    bool zeroLower = false;
    for (const plotter::Stroke& s : drawing.strokes) {
      if (s.pen != 3 || s.character) continue;
      for (const plotter::Point& p : s.points) {
        EXPECT_GE(p.x, kLeft - 1);
        EXPECT_LE(p.x, kRight + 1);
        EXPECT_GE(p.y, kBottom - 1);
        EXPECT_LE(p.y, kTop + 1);
        zeroLower = zeroLower || std::abs(p.y - kBottom) < 1;
      }
    }
    EXPECT_TRUE(zeroLower);
  }
}

// Limits that vary are drawn as steps, one a sample drawn, and named as varying in the
// information block; a constant limit is one line with its value, the base period's end a
// dotted line with its name, and the source of the centre is said.
TEST(AttributePlotTest, LimitsAsStepsOrLinesAndTheCentresSource) {
  ChartDataSet p = test::PVaryingSizes();
  const std::string plot = Plot(p);
  EXPECT_NE(plot.find("LB UCL = VARIES"), std::string::npos);
  EXPECT_NE(plot.find("LB LCL = VARIES"), std::string::npos);
  EXPECT_NE(plot.find("PA0,18;LBUCL: VARIES  LCL: VARIES"), std::string::npos);
  EXPECT_NE(plot.find(" COMPUTED\x03"), std::string::npos);
  EXPECT_NE(plot.find("PA0,12;LBCHART: P CHART"), std::string::npos);
  EXPECT_NE(plot.find("LB PBAR = "), std::string::npos);
  EXPECT_EQ(plot.find("BASE"), std::string::npos);
  const AttributeChart chart = AttributeChartOf(p);
  const float top = AttributeScaleTop(p, chart);
  auto at = [&](float x, float value) { return Using("PA###.#_,#.####", {x, value / top}); };
  // Sample 8 (600 units) has its own step, from 7.5 to 8.5 at its own upper limit; the skipped
  // sample 10 leaves a gap: the pen goes up after 9.5 and down again at 10.5.
  const AttributePoint& eighth = chart.points[7];
  ASSERT_EQ(eighth.sample, 8);
  EXPECT_NE(plot.find(at(7.5f, eighth.upper) + ";PD;" + at(8.5f, eighth.upper)), std::string::npos);
  const AttributePoint& eleventh = chart.points[9];
  ASSERT_EQ(eleventh.sample, 11);
  EXPECT_EQ(plot.find(at(9.5f, chart.points[8].upper) + ";PD;" + at(9.5f, eleventh.upper)),
            std::string::npos);
  EXPECT_EQ(plot.find(";PD;" + at(10.5f, eleventh.upper)), std::string::npos);
  EXPECT_NE(plot.find("PU;" + at(10.5f, eleventh.upper) + ";PD;"), std::string::npos);
  // Under WECO the point beyond its limit is marked with rule 1.
  EXPECT_NE(plot.find(Using("PA##_,#.####", {7.f, chart.points[6].value / top}) + ";CP.5,-.25;LB1"),
            std::string::npos);

  ChartDataSet c = test::CBasePeriod();
  const std::string base = Plot(c);
  EXPECT_EQ(base.find("VARIES"), std::string::npos);
  EXPECT_NE(base.find("PA0,17;LBCBAR:  2.50    BASE 1-20\x03"), std::string::npos);
  EXPECT_NE(base.find("PA0,18;LBUCL:  7.24     LCL:  0.00   \x03"), std::string::npos);
  EXPECT_NE(base.find("LT1,1;PA 20.5 ,0;PD;PA 20.5 ,1;PU;LT;"), std::string::npos);
  // A standard takes the centre's place, and its name.
  c.CentreStandard = 3;
  const std::string standard = Plot(c);
  EXPECT_NE(standard.find("PA0,17;LBC0:  3.00    STANDARD\x03"), std::string::npos);
  EXPECT_NE(standard.find("LB C0 =  3.00"), std::string::npos);
  EXPECT_NE(standard.find("STANDARD LIMITS"), std::string::npos);
}

// The value axis ends below the chart's name and units above it, clear of their baseline, so
// that long units do not sit on it.
TEST(AttributePlotTest, ValueAxisEndsBelowTheCaption) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    ChartDataSet d = f.block();
    d.Units = "HOUSINGS";
    const plotter::Drawing drawing = plotter::ReadPlot(Plot(d));
    double axisTop = 0;
    for (const plotter::Stroke& s : drawing.strokes) {
      if (s.character) continue;
      for (size_t k = 1; k < s.points.size(); ++k)
        if (std::abs(s.points[k].x - kLeft) < 1 && std::abs(s.points[k - 1].x - kLeft) < 1)
          axisTop = std::max({axisTop, s.points[k].y, s.points[k - 1].y});
    }
    EXPECT_GT(axisTop, kTop);
    int touching = 0;
    for (const plotter::LabelBox& b : drawing.labels) {
      double left = b[0].x, right = b[0].x, bottom = b[0].y;
      for (const plotter::Point& p : b) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
      }
      if (left < kLeft && right > kLeft && bottom < axisTop + 100) ++touching;
    }
    EXPECT_EQ(touching, 0) << "axis top " << axisTop;
  }
}

// The units inspected keep their decimals: U data's sizes may be any amount.
TEST(AttributePlotTest, UnitsInspectedKeepTheirDecimals) {
  ChartDataSet panels = test::AttributeBlock("U", {{3, 1.5f}, {4, 2}});
  EXPECT_NE(Plot(panels).find("UNITS INSPECTED:        3.5"), std::string::npos);
  ChartDataSet whole = test::AttributeBlock("U", {{3, 1}, {4, 2}});
  EXPECT_NE(Plot(whole).find("UNITS INSPECTED:          3\x03"), std::string::npos);
}

// A chart with nothing above 0 has no scale: nothing is written.
TEST(AttributePlotTest, NoDefectsAndAZeroCentreRaiseDivisionByZero) {
  ChartDataSet d = test::AttributeBlock("C", {{0, 1}, {0, 1}, {0, 1}});
  StringOutput sink;
  PlotStream out(sink);
  PlotSettings settings;
  settings.valueTemplate = ValueTemplate(d);
  ChartContext c{d, settings, out, [](std::string_view) {}};
  EXPECT_EQ(Trap([&] { PlotAttributeChart(c); }), kErrDivisionByZero);
  EXPECT_EQ(sink.text(), "");
}

}  // namespace
}  // namespace suite::hpgl
