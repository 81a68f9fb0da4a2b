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
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(back.At(x, y), g.Pixel(x / 2, y * 200 / 500)) << x << "," << y;
}

}  // namespace
}  // namespace suite
