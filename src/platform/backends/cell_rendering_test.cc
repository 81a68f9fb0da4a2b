/*
 * Checks the text form of graphics screens from the bottom up: dot bits to braille, pixels to dot
 * bits, then the choice between character, braille and blank, and last the whole dump. The pixel
 * cases use both a 640 x 200 and a 720 x 348 screen, because their cells divide into dots
 * differently.
 */
#include "platform/backends/cell_rendering.h"

#include <gtest/gtest.h>

#include "platform/terminal/screen.h"

namespace suite {
namespace {

TEST(Braille, DotsMapOntoUnicodeDotNumbers) {
  struct Case {
    unsigned dots;
    char32_t code;
  } cases[] = {
      {0x00, 0x2800}, {0x01, 0x2801},  // top left: dot 1
      {0x02, 0x2808},                  // top right: dot 4
      {0x04, 0x2802}, {0x08, 0x2810},  // second row: dots 2 and 5
      {0x10, 0x2804}, {0x20, 0x2820},  // third row: dots 3 and 6
      {0x40, 0x2840}, {0x80, 0x2880},  // bottom row: dots 7 and 8
      {0x55, 0x2847},                  // the left column
      {0xFF, 0x28FF},
  };
  for (const Case& c : cases) EXPECT_EQ(BrailleFor(c.dots), c.code) << c.dots;
}

// The cases sit on the borders between dots. In the 9 x 14 cells of 720 x 348, x = 4 gives 4 * 2 /
// 9 = 0 but x = 5 gives 1, and y = 10 gives 40 / 14 = 2 but y = 11 gives 3.
TEST(Braille, EachDotSumsItsShareOfTheCell) {
  struct Case {
    GraphicsMode mode;
    int x, y;  // pixel inside cell (1,1)
    unsigned dots;
  } cases[] = {
      {GraphicsMode::k640x200, 0, 0, 0x01},  {GraphicsMode::k640x200, 3, 1, 0x01},
      {GraphicsMode::k640x200, 4, 0, 0x02},  {GraphicsMode::k640x200, 0, 2, 0x04},
      {GraphicsMode::k640x200, 7, 7, 0x80},  {GraphicsMode::k720x348, 4, 3, 0x01},
      {GraphicsMode::k720x348, 5, 0, 0x02},  {GraphicsMode::k720x348, 0, 4, 0x04},
      {GraphicsMode::k720x348, 8, 13, 0x80}, {GraphicsMode::k720x348, 0, 10, 0x10},
      {GraphicsMode::k720x348, 0, 11, 0x40},
  };
  for (const Case& c : cases) {
    GraphicsScreen g(c.mode);
    g.SetPixel(c.x, c.y);
    EXPECT_EQ(CellDots(g, 1, 1), c.dots) << c.x << "," << c.y;
    // The neighbouring cell must stay empty, even for a pixel on the cell's last column.
    EXPECT_EQ(CellDots(g, 1, 2), 0u);
  }
}

TEST(CellRendering, CharacterElseBrailleElseBlank) {
  GraphicsScreen g;
  g.PrintAt(1, 1, "UCL =");
  // In an 8 x 8 cell, y = 4 falls in dot row 2, so both its dots are set: 0x04 + 0x20 on top of
  // U+2800.
  g.Line(0, 4, 639, 4);  // through the text and on across empty cells
  EXPECT_EQ(CellRendering(g, 1, 1), U'U');
  EXPECT_EQ(CellRendering(g, 1, 4), U'\u2824');  // a blank written over: dots 3 and 6
  EXPECT_EQ(CellRendering(g, 1, 10), U'\u2824');
  EXPECT_EQ(CellRendering(g, 2, 10), U' ');
  g.PutChar(3, 1, 201);
  EXPECT_EQ(CellRendering(g, 3, 1), U'\u2554');
  std::string row = CellRenderingRow(g, 1);
  // Seven bytes, not characters: the braille sign between L and = takes three.
  EXPECT_EQ(row.substr(0, 7), "UCL\u2824=");
}

TEST(CellRendering, DumpHeaderNamesTheGraphicsSize) {
  TextScreen text;
  text.Locate(3, 7);
  text.SetCursorVisible(false);
  GraphicsScreen g(GraphicsMode::k720x348);
  g.PrintAt(2, 1, "XB");
  std::string dump = GraphicsScreenDump("SPCVIEW", text, g, false);
  EXPECT_EQ(dump.substr(0, dump.find('\n')),
            "--- SPCVIEW row=3 col=7 cursor=off graphics=720x348 ---");
  size_t lines = 0;
  for (char c : dump) lines += c == '\n';
  // One header line and 25 screen rows, as colours are off.
  EXPECT_EQ(lines, 26u);
  // Trailing blanks are kept, so the row is a full 80 cells.
  EXPECT_NE(dump.find("\nXB" + std::string(78, ' ') + "\n"), std::string::npos);
}

}  // namespace
}  // namespace suite
