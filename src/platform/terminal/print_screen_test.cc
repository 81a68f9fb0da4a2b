#include "platform/terminal/print_screen.h"

#include <gtest/gtest.h>

#include "platform/graphics/console_font.h"
#include "platform/terminal/fake_backend.h"

namespace suite {
namespace {

// On paper the glyph is ink, unless the cell's background is the lighter colour (a message bar):
// then the cell is inked around the glyph. A glyph in its background colour does not show.
TEST(PrintScreen, TextCellsPrintDarkOnLight) {
  TextScreen s;
  s.Colour(15, 9);
  s.Locate(1, 1);
  s.Print("A");
  s.Colour(0, 7);
  s.Print("A");
  s.Colour(1, 1);
  s.Print("A");
  Bitmap b = TextScreenBitmap(s);
  ASSERT_EQ(b.width, 720);
  ASSERT_EQ(b.height, 350);
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 9; ++x) {
      bool glyph = x < 8 && ((kConsoleFont8x14[uint8_t{'A'}][y] >> (7 - x)) & 1);
      EXPECT_EQ(b.At(x, y), glyph) << x << "," << y;
      EXPECT_EQ(b.At(9 + x, y), !glyph) << x << "," << y;
      EXPECT_FALSE(b.At(18 + x, y)) << x << "," << y;
    }
  }
}

// The page made row by row is the screen scaled to the page's 4:3 shape pixel by pixel (nearest
// pixel: page dot (x, y) shows screen pixel (x / 2, y * screen height / page height)), in both
// graphics modes and from the text screen.
TEST(PrintScreen, ThePageIsTheScreenScaledByWholePixels) {
  for (GraphicsMode mode : {GraphicsMode::k640x200, GraphicsMode::k720x348, GraphicsMode::kText}) {
    FakeBackend backend;
    Terminal term(backend);
    Bitmap screen;
    if (mode == GraphicsMode::kText) {
      term.PrintAt(1, 1, "ABC");
      term.PrintAt(25, 70, "XYZ");
      screen = TextScreenBitmap(term.screen());
    } else {
      term.SetGraphicsMode(mode);
      GraphicsScreen& g = *term.graphics();
      unsigned seed = 12345;
      for (int y = 0; y < g.Height(); ++y) {
        for (int x = 0; x < g.Width(); ++x) {
          seed = seed * 1103515245 + 12345;
          g.SetPixel(x, y, (seed >> 16) % 3 == 0);
        }
      }
      screen = ScreenBitmap(g);
    }
    PrintPage page = ScreenPage(term);
    ASSERT_EQ(page.image.width, screen.width * 2);
    ASSERT_EQ(page.image.height, screen.width * 3 / 2);
    EXPECT_EQ(page.dotsPerInch, screen.width / 4);
    int wrong = 0;
    for (int y = 0; y < page.image.height; ++y) {
      for (int x = 0; x < page.image.width; ++x) {
        wrong += page.image.At(x, y) != screen.At(x / 2, y * screen.height / page.image.height);
      }
    }
    EXPECT_EQ(wrong, 0) << static_cast<int>(mode);
  }
}

}  // namespace
}  // namespace suite
