/*
 * Draws a fixed scene on a graphics screen, encodes it as sixels and decodes it again, so that
 * pixels are compared and not the encoded bytes. The whole image, a scaled one and a part cut out
 * of a scaled one are checked against the screen, whose matching pixel is found by integer
 * division.
 */
#include "platform/graphics/sixel_image.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

GraphicsScreen Scene(GraphicsMode mode) {
  GraphicsScreen g(mode);
  g.Box(0, 0, g.Width() - 1, g.Height() - 1);
  g.Line(10, g.Height() - 10, g.Width() - 20, 15);
  g.DashedLine(5, 40, g.Width() - 5, 40, 0xCCCC);
  g.Square(100, 100);
  g.PrintAt(3, 19, "X BAR CHART");
  return g;
}

TEST(Sixel, DecodesBackToTheScreen) {
  for (GraphicsMode mode : {GraphicsMode::k640x200, GraphicsMode::k720x348}) {
    GraphicsScreen g = Scene(mode);
    std::string sixel = EncodeSixel(g);
    // ESC P opens the device control string that carries sixel data.
    ASSERT_EQ(sixel.substr(0, 2), "\x1bP");
    Bitmap back;
    ASSERT_TRUE(DecodeSixel(sixel, back));
    ASSERT_EQ(back.width, g.Width());
    ASSERT_EQ(back.height, g.Height());
    EXPECT_EQ(back.pixels, g.Pixels());
  }
}

TEST(Sixel, ScalesToTheTerminalsCells) {
  GraphicsScreen g = Scene(GraphicsMode::k640x200);
  Bitmap back;
  ASSERT_TRUE(DecodeSixel(EncodeSixel(g, 1280, 500), back));
  ASSERT_EQ(back.width, 1280);
  ASSERT_EQ(back.height, 500);
  // Across, 1280 / 640 doubles each pixel; down, the factor is 2.5, so source rows are 3 and 2
  // rows tall in turn: y 0 to 2 show row 0, y 3 and 4 row 1.
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(back.At(x, y), g.Pixel(x / 2, y * 200 / 500)) << x << "," << y;
}

TEST(Sixel, APartIsThePixelsOfTheWholeImageThere) {
  struct Case {
    GraphicsMode mode;
    int width, height, x0, y0, x1, y1;
  } cases[] = {
      {GraphicsMode::k640x200, 800, 500, 290, 180, 349, 203},  // cells at 10 x 20 pixels
      {GraphicsMode::k720x348, 800, 500, 0, 0, 9, 23},         // the top left cell
      {GraphicsMode::k720x348, 800, 500, 790, 476, 799, 499},  // the bottom right one
      {GraphicsMode::k640x200, 640, 200, 8, 8, 15, 15},        // the screen's own size
  };
  for (const Case& c : cases) {
    GraphicsScreen g = Scene(c.mode);
    Bitmap part;
    ASSERT_TRUE(DecodeSixel(EncodeSixelPart(g, c.width, c.height, c.x0, c.y0, c.x1, c.y1), part));
    ASSERT_EQ(part.width, c.x1 - c.x0 + 1);
    ASSERT_EQ(part.height, c.y1 - c.y0 + 1);
    // Mismatches are counted, so a bad part gives one message and not one per pixel.
    int wrong = 0;
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        wrong += part.At(x, y) !=
                 g.Pixel((c.x0 + x) * g.Width() / c.width, (c.y0 + y) * g.Height() / c.height);
    EXPECT_EQ(wrong, 0) << c.x0 << "," << c.y0;
  }
  // Column 800 is one past the last of an 800 wide image; such a part gives an empty string.
  EXPECT_EQ(EncodeSixelPart(Scene(GraphicsMode::k640x200), 800, 500, 0, 0, 800, 10), "");
}

}  // namespace
}  // namespace suite
