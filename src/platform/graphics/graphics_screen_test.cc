#include "platform/graphics/graphics_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/graphics/console_font.h"
#include "platform/terminal/fake_backend.h"
#include "platform/terminal/terminal.h"

namespace suite {
namespace {

using Points = std::set<std::pair<int, int>>;

Points SetPixels(const GraphicsScreen& g) {
  Points p;
  for (int y = 0; y < g.Height(); ++y) {
    for (int x = 0; x < g.Width(); ++x) {
      if (g.Pixel(x, y)) p.insert({x, y});
    }
  }
  return p;
}

TEST(GraphicsScreen, ModesHaveTheirSizesAndCells) {
  GraphicsScreen colour(GraphicsMode::k640x200), mono(GraphicsMode::k720x348);
  EXPECT_EQ(colour.Width(), 640);
  EXPECT_EQ(colour.Height(), 200);
  EXPECT_EQ(colour.CellWidth(), 8);
  EXPECT_EQ(colour.CellHeight(), 8);
  EXPECT_EQ(mono.Width(), 720);
  EXPECT_EQ(mono.Height(), 348);
  EXPECT_EQ(mono.CellWidth(), 9);
  EXPECT_EQ(mono.CellHeight(), 14);
  EXPECT_EQ(ChartModeFor("C"), GraphicsMode::k640x200);
  EXPECT_EQ(ChartModeFor("H"), GraphicsMode::k720x348);
  EXPECT_EQ(ChartModeFor("M"), GraphicsMode::k720x348);
}

// Every line covers both end points, steps to a neighbouring pixel each time and has exactly one
// pixel per step along its longer axis.
TEST(GraphicsScreen, LinesRunFromEndToEndOnePixelPerStep) {
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{0, 0, 10, 0},  {10, 5, 0, 5},  {3, 3, 3, 40},    {5, 2, 60, 30},
               {60, 30, 5, 2}, {0, 99, 99, 0}, {20, 20, 21, 90}, {7, 7, 7, 7}};
  for (const Case& c : cases) {
    GraphicsScreen g;
    g.Line(c.x0, c.y0, c.x1, c.y1);
    Points p = SetPixels(g);
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
    EXPECT_TRUE(p.count({c.x0, c.y0}));
    EXPECT_TRUE(p.count({c.x1, c.y1}));
    size_t steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    EXPECT_EQ(p.size(), steps + 1);
    for (auto [x, y] : p) {  // no pixel stands alone
      bool joined = steps == 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if ((dx || dy) && p.count({x + dx, y + dy})) joined = true;
      EXPECT_TRUE(joined) << x << "," << y;
    }
  }
  GraphicsScreen g;
  g.Line(0, 0, 5, 2);
  EXPECT_EQ(SetPixels(g), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
  g.Line(0, 0, 5, 2, false);
  EXPECT_TRUE(SetPixels(g).empty());
}

TEST(GraphicsScreen, DashedLinesFollowThePatternBitByBit) {
  for (uint16_t pattern : {uint16_t{0xF0F0}, uint16_t{0xCCCC}, uint16_t{0x8001}}) {
    GraphicsScreen g;
    g.DashedLine(10, 20, 73, 20, pattern);     // horizontal, left to right
    g.DashedLine(300, 150, 300, 87, pattern);  // vertical, upward
    for (int i = 0; i < 64; ++i) {
      bool bit = (pattern >> (15 - i % 16)) & 1;
      EXPECT_EQ(g.Pixel(10 + i, 20), bit) << std::hex << pattern << " pixel " << i;
      EXPECT_EQ(g.Pixel(300, 150 - i), bit) << std::hex << pattern << " pixel " << i;
    }
    EXPECT_FALSE(g.Pixel(9, 20));
    EXPECT_FALSE(g.Pixel(74, 20));
  }
}

TEST(GraphicsScreen, ZeroBitsOfADashLeavePixelsAlone) {
  GraphicsScreen g;
  g.Line(0, 5, 31, 5);
  g.DashedLine(0, 5, 31, 5, 0xF0F0);
  for (int x = 0; x < 32; ++x) EXPECT_TRUE(g.Pixel(x, 5)) << x;
}

// A polyline drawn piece by piece dashes exactly like one stroke; a line elsewhere starts afresh.
TEST(GraphicsScreen, DashPatternRunsOnAcrossJoinedLines) {
  GraphicsScreen joined, whole;
  joined.DashedLine(0, 10, 9, 10, 0xF0F0);
  joined.DashedLine(9, 10, 50, 10, 0xF0F0);
  whole.DashedLine(0, 10, 50, 10, 0xF0F0);
  EXPECT_EQ(SetPixels(joined), SetPixels(whole));

  GraphicsScreen apart;
  apart.DashedLine(0, 10, 9, 10, 0xF0F0);
  apart.DashedLine(20, 30, 40, 30, 0xF0F0);
  for (int x = 20; x < 24; ++x) EXPECT_TRUE(apart.Pixel(x, 30)) << x;
  EXPECT_FALSE(apart.Pixel(24, 30));
}

TEST(GraphicsScreen, BoxesAndFilledShapes) {
  GraphicsScreen g;
  g.Box(10, 10, 19, 14);
  Points p = SetPixels(g);
  EXPECT_EQ(p.size(), 2u * 10 + 2u * 5 - 4);
  for (int x = 10; x <= 19; ++x) EXPECT_TRUE(p.count({x, 10}) && p.count({x, 14})) << x;
  for (int y = 10; y <= 14; ++y) EXPECT_TRUE(p.count({10, y}) && p.count({19, y})) << y;
  EXPECT_FALSE(g.Pixel(15, 12));

  GraphicsScreen s;
  s.Square(50, 60);
  Points square;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) square.insert({50 + dx, 60 + dy});
  EXPECT_EQ(SetPixels(s), square);

  GraphicsScreen x;
  x.Cross(50, 60);
  EXPECT_EQ(SetPixels(x), (Points{{49, 59}, {50, 60}, {51, 61}, {51, 59}, {49, 61}}));

  GraphicsScreen f;
  f.FillBox(30, 40, 20, 35);  // corners in any order
  EXPECT_EQ(SetPixels(f).size(), 11u * 6);
  f.FillBox(21, 36, 29, 39, false);
  EXPECT_EQ(SetPixels(f).size(), 11u * 6 - 9 * 4);
}

TEST(GraphicsScreen, DrawingOffTheScreenIsDropped) {
  for (GraphicsMode mode : {GraphicsMode::k640x200, GraphicsMode::k720x348}) {
    GraphicsScreen g(mode);
    int w = g.Width(), h = g.Height();
    g.Line(-50, 10, 5, 10);
    g.Line(w - 3, h - 1, w + 400, h + 400);
    g.DashedLine(-1000, -1000, 1000, 1000, 0xCCCC);
    g.Box(-5, -5, w + 5, h + 5);
    g.FillBox(-10, -10, -1, -1);
    g.Square(0, 0);
    g.Cross(w, h);
    g.SetPixel(-1, 0);
    g.SetPixel(w, 0);
    g.PutChar(0, 1, 'A');
    g.PutChar(1, 81, 'A');
    g.PutChar(26, 1, 'A');
    EXPECT_FALSE(g.Pixel(-1, 10));
    EXPECT_FALSE(g.Pixel(w, h));
    for (int x = 0; x <= 5; ++x) EXPECT_TRUE(g.Pixel(x, 10));
    EXPECT_TRUE(g.Pixel(w - 3, h - 1));
    EXPECT_TRUE(g.Pixel(0, 0) && g.Pixel(1, 1) && g.Pixel(1, 0));
    EXPECT_TRUE(g.Pixel(w - 1, h - 1));  // the cross's corner that is on the screen
  }
}

// A point far off the scale must not make a line take long or overflow: it is cut near the
// screen, and a dash pattern keeps counting the pixels cut off.
TEST(GraphicsScreen, LinesFarOffTheScreen) {
  GraphicsScreen g;
  g.Line(100, 100, 100, 2000000000);
  g.Line(-2000000000, -2000000000, 2000000000, 2000000000);
  g.Line(INT32_MIN, 50, INT32_MAX, 50);
  g.Square(INT32_MAX, INT32_MIN);
  g.Cross(INT32_MIN, INT32_MAX);
  for (int y = 100; y < 200; ++y) EXPECT_TRUE(g.Pixel(100, y)) << y;
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(g.Pixel(i, i)) << i;
  for (int x = 0; x < 640; ++x) EXPECT_TRUE(g.Pixel(x, 50)) << x;

  GraphicsScreen d;
  d.DashedLine(-100000, 5, 639, 5, 0xF0F0);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(d.Pixel(x, 5), ((x + 100000) / 4) % 2 == 0) << x;

  // A cut line stays within a pixel of the whole one: the whole line's pixel in each column
  // (from Bresenham's rule, y nearest to the true line) against the cut line's.
  GraphicsScreen cut;
  long long fx = -50000, fy = -16000, tx = 600, ty = 190;
  cut.Line(static_cast<int>(fx), static_cast<int>(fy), 600, 190);
  for (int x = 0; x <= 600; ++x) {
    double trueY = fy + static_cast<double>(ty - fy) * (x - fx) / (tx - fx);
    int hits = 0;
    for (int y = 0; y < 200; ++y) {
      if (!cut.Pixel(x, y)) continue;
      ++hits;
      EXPECT_LE(std::abs(y - trueY), 1.0) << x << "," << y;
    }
    if (trueY >= 1 && trueY < 199) {
      EXPECT_EQ(hits, 1) << x;
    }
  }
  EXPECT_TRUE(cut.Pixel(600, 190));
}

TEST(GraphicsScreen, SaveAndRestoreARectangleWithItsText) {
  GraphicsScreen g;
  g.Line(0, 0, 639, 199);
  g.PrintAt(12, 30, "CHART");
  GraphicsScreen before = g;
  GraphicsScreen::SavedRect saved = g.Save(212, 52, 444, 148);
  g.FillBox(212, 52, 444, 148, false);
  EXPECT_EQ(g.CharAt(12, 30), ' ');
  g.Box(222, 62, 434, 138);
  g.PrintAt(10, 40, "MENU");
  g.Restore(saved);
  EXPECT_EQ(g.Pixels(), before.Pixels());
  EXPECT_EQ(g.RowText(10), before.RowText(10));
  EXPECT_EQ(g.RowText(12), before.RowText(12));

  // A rectangle reaching past the edges keeps what is on the screen.
  GraphicsScreen edge;
  edge.Line(0, 0, 20, 20);
  before = edge;
  saved = edge.Save(-30, -30, 10, 10);
  edge.FillBox(0, 0, 639, 199, false);
  edge.Restore(saved);
  for (int i = 0; i <= 10; ++i) EXPECT_TRUE(edge.Pixel(i, i)) << i;
  EXPECT_FALSE(edge.Pixel(11, 11));
  GraphicsScreen::SavedRect none = edge.Save(700, 300, 800, 400);
  edge.Restore(none);  // nothing of it was on the screen
  // A rectangle of the larger mode does not fit the smaller one and is refused.
  GraphicsScreen mono(GraphicsMode::k720x348);
  mono.FillBox(0, 0, 719, 347);
  before = edge;
  edge.Restore(mono.Save(600, 150, 719, 347));
  EXPECT_EQ(edge.Pixels(), before.Pixels());
}

TEST(GraphicsScreen, TextIsDrawnFromTheFontIntoItsCell) {
  GraphicsScreen g(GraphicsMode::k640x200);
  g.PutChar(2, 3, 'A');
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(g.Pixel(16 + c, 8 + r), ((kConsoleFont8x8[uint8_t{'A'}][r] >> (7 - c)) & 1) != 0);
  EXPECT_FALSE(SetPixels(g).empty());
  // A character covers its whole cell: a blank clears what was drawn there.
  g.Line(0, 8, 100, 15);
  g.PutChar(2, 3, ' ');
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_FALSE(g.Pixel(16 + c, 8 + r));
  EXPECT_TRUE(g.Pixel(0, 8));

  GraphicsScreen m(GraphicsMode::k720x348);
  m.PutChar(1, 1, 'H');
  m.PutChar(1, 2, 205);  // double horizontal line: joins the next cell
  for (int r = 0; r < 14; ++r) {
    EXPECT_EQ(m.Pixel(3, r), ((kConsoleFont8x14[uint8_t{'H'}][r] >> 4) & 1) != 0);
    EXPECT_FALSE(m.Pixel(8, r));
    EXPECT_EQ(m.Pixel(9 + 8, r), m.Pixel(9 + 7, r)) << r;
  }
  EXPECT_TRUE(m.Pixel(17, 5) || m.Pixel(17, 7));
  // Row 25 of the 720 x 348 screen is cut at the bottom edge but still read back.
  m.PutChar(25, 80, 'Z');
  EXPECT_EQ(m.CharAt(25, 80), 'Z');
}

// Every code-page-437 character but the blanks has a glyph in both fonts, and no two printable
// ASCII characters look alike.
TEST(ConsoleFont, EveryCharacterHasItsOwnGlyph) {
  auto blank = [](const uint8_t* rows, int n) {
    for (int r = 0; r < n; ++r)
      if (rows[r]) return false;
    return true;
  };
  for (int ch = 1; ch < 255; ++ch) {
    if (ch == ' ') continue;
    EXPECT_FALSE(blank(kConsoleFont8x8[ch], 8)) << ch;
    EXPECT_FALSE(blank(kConsoleFont8x14[ch], 14)) << ch;
  }
  EXPECT_TRUE(blank(kConsoleFont8x8[0], 8) && blank(kConsoleFont8x14[255], 14));
  std::set<std::vector<uint8_t>> seen8, seen14;
  for (int ch = 33; ch < 127; ++ch) {
    EXPECT_TRUE(seen8.insert({kConsoleFont8x8[ch], kConsoleFont8x8[ch] + 8}).second) << ch;
    EXPECT_TRUE(seen14.insert({kConsoleFont8x14[ch], kConsoleFont8x14[ch] + 14}).second) << ch;
  }
}

TEST(GraphicsScreen, TextLayerKeepsWhatWasWritten) {
  GraphicsScreen g;
  g.PrintAt(1, 75, "LIMITS123");  // cut at column 80
  EXPECT_EQ(g.RowText(1), std::string(74, ' ') + "LIMITS");
  g.Line(0, 0, 639, 7);  // lines over text leave the text layer alone
  EXPECT_EQ(g.CharAt(1, 76), 'I');
  g.FillBox(600, 0, 603, 3, false);  // a cleared corner of cell (1,76) drops its character
  EXPECT_EQ(g.CharAt(1, 76), ' ');
  EXPECT_EQ(g.CharAt(1, 75), 'L');
  g.Clear();
  EXPECT_EQ(g.RowText(1), std::string(80, ' '));
  EXPECT_TRUE(SetPixels(g).empty());
}

TEST(GraphicsScreen, VersionMovesWithEveryChange) {
  GraphicsScreen g;
  uint64_t v = g.Version();
  g.SetPixel(1, 1);
  EXPECT_GT(g.Version(), v);
  v = g.Version();
  g.PrintAt(1, 1, "A");
  EXPECT_GT(g.Version(), v);
}

TEST(Terminal, GraphicsModeDrawsTextAndShowsTheGraphicsScreen) {
  FakeBackend backend;
  Terminal term(backend);
  EXPECT_EQ(term.Mode(), GraphicsMode::kText);
  EXPECT_EQ(backend.graphics(), nullptr);
  term.PrintAt(3, 3, "text");
  term.SetGraphicsMode(GraphicsMode::k720x348);
  ASSERT_NE(term.graphics(), nullptr);
  EXPECT_EQ(backend.graphics(), term.graphics());
  EXPECT_EQ(term.screen().RowText(3), std::string(80, ' '));  // the mode switch clears

  term.PrintAt(25, 78, "ABCD");  // row 25 never scrolls: D lands on column 80 over C
  EXPECT_EQ(term.graphics()->RowText(25).substr(77), "ABD");
  EXPECT_EQ(term.screen().RowText(25).substr(77), "ABD");
  term.Locate(4, 1);
  term.PrintLine("line");
  term.Print("next");
  EXPECT_EQ(term.graphics()->RowText(5).substr(0, 4), "next");
  EXPECT_EQ(term.CursorRow(), 5);
  EXPECT_EQ(term.CursorCol(), 5);

  term.graphics()->Line(0, 0, 100, 100);
  term.Cls();
  EXPECT_TRUE(SetPixels(*term.graphics()).empty());
  EXPECT_EQ(term.graphics()->CharAt(5, 1), ' ');

  term.SetGraphicsMode(GraphicsMode::kText);
  EXPECT_EQ(term.graphics(), nullptr);
  EXPECT_EQ(backend.graphics(), nullptr);
}

}  // namespace
}  // namespace suite
