#include "plotter/plotter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plotter/page_raster.h"
#include "plotter/svg_drawing.h"

namespace suite::plotter {
namespace {

constexpr double kTol = 1e-6;

Point Low(const Drawing& d) {
  Point low, high;
  EXPECT_TRUE(d.Bounds(low, high));
  return low;
}
Point High(const Drawing& d) {
  Point low, high;
  EXPECT_TRUE(d.Bounds(low, high));
  return high;
}

// Vectors as the plotter takes them: user units through IP and SC, relative moves, the pen lifted
// at a change of pen and drawing nothing when put away.
TEST(PlotterTest, VectorsInPlotterUnits) {
  struct Case {
    const char* what;
    const char* plot;
    size_t strokes;
    Point low, high;
  } cases[] = {
      {"absolute, one run", "IN;SP1;PA0,0;PD;PA100,0,100,50;PU;", 1, {0, 0}, {100, 50}},
      {"coordinates with PD and PU",
       "IN;SP1;PU10,10;PD20,10,20,30;PU40,40;",
       1,
       {10, 10},
       {20, 30}},
      {"user units on new corners",
       "IN;SP1;IP1000,500,5600,1750;SC0,25,0,1;PA0,0;PD;PA25,1;",
       1,
       {1000, 500},
       {5600, 1750}},
      {"relative moves scaled",
       "IN;SP1;IP0,0,1000,1000;SC0,10,0,10;PA1,1;PD;PR2,0,0,3;",
       1,
       {100, 100},
       {300, 400}},
      {"a run on without ';'", "IN;SP1;PA0,0;PD;PA 3,4PA 6,8;", 1, {0, 0}, {6, 8}},
      {"the pen lifted to change pens",
       "IN;SP1;PA0,0;PD;PA10,0;SP2;PA50,50;PD;PA60,50;",
       2,
       {0, 0},
       {60, 50}},
      {"bare IP: the plotter's corners",
       "IN;SP1;IP;SC0,1,0,1;PA0,0;PD;PA1,1;",
       1,
       {250, 596},
       {10250, 7796}},
      {"edge rectangle", "IN;SP1;PA10,20;EA110,70;", 1, {10, 20}, {110, 70}},
      {"ticks", "IN;SP1;IP0,0,1000,2000;TL10,5;PA500,500;XT;YT;", 2, {450, 400}, {600, 700}},
      {"P1 alone: P2 moves with it",
       "IN;SP1;IP0,0,1000,1000;IP500,500;SC0,1,0,1;PA0,0;PD;PA1,1;",
       1,
       {500, 500},
       {1500, 1500}},
      {"a scale without height is no scale",
       "IN;SP1;IP0,0,1000,1000;SC0,10,5,5;PA0,0;PD;PA10,10;",
       1,
       {0, 0},
       {10, 10}},
      {"a scale without width is no scale",
       "IN;SP1;IP0,0,1000,1000;SC3,3,0,10;PA0,0;PD;PA10,10;",
       1,
       {0, 0},
       {10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing d = ReadPlot(c.plot);
    EXPECT_EQ(d.strokes.size(), c.strokes);
    EXPECT_NEAR(Low(d).x, c.low.x, kTol);
    EXPECT_NEAR(Low(d).y, c.low.y, kTol);
    EXPECT_NEAR(High(d).x, c.high.x, kTol);
    EXPECT_NEAR(High(d).y, c.high.y, kTol);
  }
  EXPECT_TRUE(ReadPlot("IN;SP1;SP0;PA0,0;PD;PA100,100;").Empty());
  EXPECT_EQ(ReadPlot("IN;SP1;SP2;PA0,0;PD;PA1,1;").strokes.at(0).pen, 2);
}

// Line types: dots one pattern apart (type 1), dashes of their share of the pattern (types 2 and
// 3); the pattern a percentage of the diagonal between P1 and P2, starting again at each line.
TEST(PlotterTest, LineTypesAsThePlotterDrawsThem) {
  // P1 to P2 is 3000 x 4000, a diagonal of 5000: LT n,2 repeats every 100 units.
  const std::string corners = "IN;SP1;IP0,0,3000,4000;";
  Drawing dots = ReadPlot(corners + "LT1,2;PA0,0;PD;PA1000,0;PU;PA0,50;PD;PA1000,50;");
  ASSERT_EQ(dots.strokes.size(), 20u);  // 0, 100, ..., 900 on each line (1000 starts the next)
  for (const Stroke& s : dots.strokes) {
    ASSERT_EQ(s.points.size(), 1u);
    EXPECT_NEAR(std::fmod(s.points[0].x, 100), 0, 1e-6);
  }
  Drawing dashes = ReadPlot(corners + "LT3,2;PA0,0;PD;PA1000,0;");
  ASSERT_EQ(dashes.strokes.size(), 10u);
  EXPECT_NEAR(dashes.strokes[0].points.back().x - dashes.strokes[0].points.front().x, 70, 1e-6);
  // The pattern runs on round a corner: one dash of 70 over two vectors.
  Drawing corner = ReadPlot(corners + "LT3,2;PA0,0;PD;PA40,0,40,100;");
  ASSERT_GE(corner.strokes.size(), 1u);
  EXPECT_EQ(corner.strokes[0].points.size(), 3u);
  // Half dashes start in the middle of one: 25 down, 50 up, 50 down, ...
  Drawing half = ReadPlot(corners + "LT2,2;PA0,0;PD;PA200,0;");
  ASSERT_EQ(half.strokes.size(), 3u);
  EXPECT_NEAR(half.strokes[0].points.back().x, 25, 1e-6);
  EXPECT_NEAR(half.strokes[1].points.front().x, 75, 1e-6);
  // A pattern length of 0 keeps the one before (4 % after IN: a dot every 200 units).
  EXPECT_EQ(ReadPlot(corners + "LT1,0;PA0,0;PD;PA1000,0;").strokes.size(), 5u);
  EXPECT_EQ(ReadPlot(corners + "LT1,-3;PA0,0;PD;PA1000,0;").strokes.size(), 5u);
  // Solid again: the dash under way runs on to the end.
  Drawing solid = ReadPlot(corners + "LT2,2;PA0,0;PD;PA200,0;LT;PA400,0;");
  ASSERT_EQ(solid.strokes.size(), 3u);
  EXPECT_NEAR(solid.strokes.back().points.front().x, 175, 1e-6);
  EXPECT_NEAR(solid.strokes.back().points.back().x, 400, 1e-6);
}

// Labels: each character in a body of SI's width and height, cells 1.5 widths apart, the pen left
// after the last cell; CP moves by cells and lines, DI turns the label, SM centres its symbol.
TEST(PlotterTest, LabelsInTheirBodies) {
  // SI .2,.4 cm: 80 x 160 units.
  Drawing d = ReadPlot("IN;SP1;SI.2,.4;PA1000,1000;LBAB\x03");
  ASSERT_EQ(d.labels.size(), 1u);
  const LabelBox& box = d.labels[0];
  EXPECT_NEAR(box[0].x, 1000, kTol);
  EXPECT_NEAR(box[0].y, 1000, kTol);
  EXPECT_NEAR(box[1].x, 1000 + 120 + 80, kTol);  // the second body ends a width into its cell
  EXPECT_NEAR(box[2].y, 1160, kTol);
  // The ink stays inside the bodies.
  EXPECT_GE(Low(d).x, 1000 - kTol);
  EXPECT_LE(High(d).x, 1200 + kTol);
  EXPECT_GE(Low(d).y, 1000 - kTol);
  EXPECT_LE(High(d).y, 1160 + kTol);
  // The pen is left after the second cell (the dot of PR0,0 is there: the last stroke).
  d = ReadPlot("IN;SP1;SI.2,.4;PA1000,1000;LBAB\x03PD;PR0,0;");
  EXPECT_NEAR(d.strokes.back().points.back().x, 1240, kTol);

  Drawing moved = ReadPlot(
      "IN;SP1;SI.2,.4;PA1000,1000;CP2,-1;LBI\x03"
      "CP;LBI\x03");
  ASSERT_EQ(moved.labels.size(), 2u);
  EXPECT_NEAR(moved.labels[0][0].x, 1240, kTol);  // 2 cells right
  EXPECT_NEAR(moved.labels[0][0].y, 680, kTol);   // a line of 2 heights down
  EXPECT_NEAR(moved.labels[1][0].x, 1000, kTol);  // CP;: back to the start, one line down
  EXPECT_NEAR(moved.labels[1][0].y, 680, kTol);

  Drawing up = ReadPlot("IN;SP1;SI.2,.4;DI0,1;PA1000,1000;LBAB\x03");
  EXPECT_NEAR(up.labels[0][1].x, 1000, kTol);
  EXPECT_NEAR(up.labels[0][1].y, 1200, kTol);  // along the direction
  EXPECT_NEAR(up.labels[0][2].x, 840, kTol);   // its top to the left

  Drawing symbol = ReadPlot("IN;SP1;SI.2,.4;SM*;PA1000,1000;SM;PA2000,2000;");
  ASSERT_EQ(symbol.symbols.size(), 1u);
  EXPECT_NEAR(symbol.symbols[0][0].x, 960, kTol);
  EXPECT_NEAR(symbol.symbols[0][0].y, 920, kTol);
  // A user-defined character: quarter widths and eighth heights from the pen, which then moves
  // one cell on.
  Drawing uc = ReadPlot("IN;SP1;SI.2,.4;PA1000,1000;UC4,8,99,0,-8;PD;PR0,0;");
  ASSERT_EQ(uc.strokes.size(), 2u);
  EXPECT_NEAR(uc.strokes[0].points[0].x, 1080, kTol);
  EXPECT_NEAR(uc.strokes[0].points[0].y, 1160, kTol);
  EXPECT_NEAR(uc.strokes[0].points[1].y, 1000, kTol);
  EXPECT_NEAR(uc.strokes[1].points[0].x, 1120, kTol);
}

// Bytes of any kind are read without harm; numbers past any page are held to it.
TEST(PlotterTest, AnyBytesRead) {
  EXPECT_TRUE(ReadPlot("").Empty());
  EXPECT_TRUE(ReadPlot("LB").Empty());
  PackedBitmap page;
  EXPECT_TRUE(
      DrawPage(ReadPlot(std::string("PA1e999,nan;PD;PA--,..;SM").append(1, '\0')), 20, 20, page));
  Drawing far = ReadPlot("IN;SP1;PA0,0;PD;PA" + std::string(400, '9') + ",1;");
  EXPECT_LE(High(far).x, 1e9);
  EXPECT_TRUE(DrawPage(far, 150, 150, page));
}

// The page as the plot printer has always laid it out: 10000 x 1000 units fill 253 mm at 150
// dots an inch (1494 dots), a dot of margin and rows of whole bytes.
TEST(PlotterTest, PageLayout) {
  Drawing d = ReadPlot("IN;SP1;PA0,0;PD;PA10000,0,10000,1000,0,1000,0,0;");
  PackedBitmap page;
  ASSERT_TRUE(DrawPage(d, 150, 150, page));
  EXPECT_EQ(page.width, 1504);
  EXPECT_EQ(page.height, 152);
  EXPECT_TRUE(page.At(1, 1));
  EXPECT_TRUE(page.At(1495, 150));
  EXPECT_FALSE(page.At(700, 75));
  // Taller than wide: held to 200 mm high.
  ASSERT_TRUE(DrawPage(ReadPlot("IN;SP1;PA0,0;PD;PA4000,8000;"), 150, 150, page));
  EXPECT_EQ(page.height, 1184);
  EXPECT_EQ(page.width, 600);
  EXPECT_FALSE(DrawPage(Drawing(), 150, 150, page));
}

TEST(PlotterTest, SvgDrawingByPen) {
  const std::string svg = SvgDrawing(ReadPlot("IN;SP1;PA0,0;PD;PA400,0;SP2;PA0,400;PD;PA1,400;"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"10.300mm\""), std::string::npos);  // 400 units and a pen
  EXPECT_NE(svg.find("viewBox=\"-6.0 -406.0 412.0 412.0\""), std::string::npos);
  EXPECT_NE(svg.find("<path stroke=\"#000000\" d=\"M0 0l400 0\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<path stroke=\"#d01010\" d=\"M0 -400l1 0\"/>"), std::string::npos);
  EXPECT_EQ(SvgDrawing(Drawing()), "");
}

// Whether the segment from a to b passes through the box (Liang and Barsky's clipping).
bool Crosses(Point a, Point b, Point low, Point high) {
  double t0 = 0, t1 = 1;
  const double p[4] = {a.x - b.x, b.x - a.x, a.y - b.y, b.y - a.y};
  const double q[4] = {a.x - low.x, high.x - a.x, a.y - low.y, high.y - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else if (p[i] < 0) {
      t0 = std::max(t0, q[i] / p[i]);
    } else {
      t1 = std::min(t1, q[i] / p[i]);
    }
  }
  return t0 <= t1;
}

// On every chart the grid, the borders and the curves keep clear of the labels: no line but the
// characters' own enters a label's body (taken a tenth of its height in from each side).
TEST(PlotterTest, NoLineRunsThroughALabel) {
  int charts = 0;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(SUITE_SOURCE_DIR) + "/src/hpgl/testdata")) {
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream plot;
    plot << in.rdbuf();
    const Drawing d = ReadPlot(plot.str());
    ASSERT_FALSE(d.labels.empty());
    ++charts;
    for (const LabelBox& b : d.labels) {
      Point low = b[0], high = b[0];
      for (const Point& p : b) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      }
      const double inset = std::min(high.x - low.x, high.y - low.y) / 10;
      low = {low.x + inset, low.y + inset};
      high = {high.x - inset, high.y - inset};
      for (const Stroke& s : d.strokes) {
        if (s.character) continue;
        for (size_t i = 0; i + 1 < s.points.size(); ++i) {
          ASSERT_FALSE(Crosses(s.points[i], s.points[i + 1], low, high))
              << "a line from " << s.points[i].x << "," << s.points[i].y << " to "
              << s.points[i + 1].x << "," << s.points[i + 1].y << " through the label at " << b[0].x
              << "," << b[0].y;
        }
      }
    }
  }
  EXPECT_GE(charts, 10);
}

}  // namespace
}  // namespace suite::plotter
