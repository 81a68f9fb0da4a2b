#include "platform/terminal/print_screen.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/console_font.h"

namespace suite {
namespace {

TEST(PrintScreen, ImagesGoBesideThePrinterFileWithTheNextNumber) {
  std::string dir = ::testing::TempDir() + "printimgXXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  EXPECT_EQ(NextPrinterImagePath(dir + "/LPT1.PRN"), dir + "/LPT1-0001.png");
  for (const char* name : {"LPT1-0004.png", "LPT1-0002.png", "LPT1-00x9.png", "OTHER-0007.png"}) {
    std::ofstream(dir + "/" + name) << "x";
  }
  struct Case {
    std::string printer, image;
  } cases[] = {{dir + "/LPT1.PRN", dir + "/LPT1-0005.png"},
               {dir + "/print.txt", dir + "/print-0001.png"},
               {dir + "/noext", dir + "/noext-0001.png"},
               {dir + "/.hidden", dir + "/.hidden-0001.png"}};
  for (const Case& c : cases) EXPECT_EQ(NextPrinterImagePath(c.printer), c.image);
  std::filesystem::remove_all(dir);
}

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

}  // namespace
}  // namespace suite
