#include "platform/graphics/png_image.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

// A pattern with set and clear pixels in every column and row, and the same image packed with
// every bit past the width set (such bits are not pixels).
Bitmap Pattern(int w, int h) {
  Bitmap b{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.pixels[static_cast<size_t>(y) * w + x] = (x * 3 + y * 5) % 7 < 3;
  return b;
}

PackedBitmap Packed(const Bitmap& b) {
  PackedBitmap p{b.width, b.height, {}};
  p.rows.assign(p.RowBytes() * b.height, 0);
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < static_cast<int>(p.RowBytes() * 8); ++x) {
      if (x >= b.width || b.At(x, y)) p.rows[y * p.RowBytes() + x / 8] |= 0x80 >> (x % 8);
    }
  }
  return p;
}

TEST(Png, PackedAndUnpackedPagesDecodeToTheSamePixels) {
  for (int w : {1, 7, 8, 9, 23}) {
    for (bool inkIsBlack : {false, true}) {
      SCOPED_TRACE(std::to_string(w) + (inkIsBlack ? " ink black" : " ink white"));
      Bitmap image = Pattern(w, 5);
      PackedBitmap packed = Packed(image);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(packed.At(x, y), image.At(x, y));
      Bitmap fromPacked, fromBytes;
      ASSERT_TRUE(DecodePng(EncodePng(packed, inkIsBlack, 150), fromPacked));
      ASSERT_TRUE(DecodePng(EncodePng(image, inkIsBlack, 150), fromBytes));
      EXPECT_EQ(fromPacked.width, w);
      EXPECT_EQ(fromPacked.height, 5);
      EXPECT_EQ(fromPacked.pixels, fromBytes.pixels);
      // Decoded, a pixel is set where it is light: ink is dark on a page.
      for (size_t i = 0; i < image.pixels.size(); ++i)
        ASSERT_EQ(fromPacked.pixels[i], image.pixels[i] != inkIsBlack) << i;
    }
  }
}

// Pages of rows repeated whole, long runs of one byte and rows of every width around the limits
// of a copy (3 to 258 bytes at a time) decode (with libpng) to the pixels written.
TEST(Png, RepeatedRowsAndRunsDecodeToThePixelsWritten) {
  struct Case {
    int width, height, repeat;  // every row written `repeat` times over
  } cases[] = {{1, 9, 3},    {8, 4, 4},    {16, 6, 2},   {17, 5, 5},   {1280, 40, 5},
               {2056, 7, 3}, {2064, 7, 3}, {2072, 9, 2}, {3000, 4, 1}, {24, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Bitmap image{c.width, c.height, std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height)};
    unsigned seed = 7;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        seed = seed * 1103515245 + 12345;
        // Runs of blank paper broken by a few marks, the same in each group of `repeat` rows.
        int source = y / c.repeat;
        bool mark = (x * 7 + source * 13) % 97 < 3 || (x > c.width / 2 && (seed >> 16) % 5 == 0);
        image.pixels[static_cast<size_t>(y) * c.width + x] =
            mark && (y % c.repeat == 0 || x <= c.width / 2) ? 1 : 0;
      }
      if (y % c.repeat != 0) {  // a copy of the row above
        std::copy_n(image.pixels.begin() + static_cast<long>(y - 1) * c.width, c.width,
                    image.pixels.begin() + static_cast<long>(y) * c.width);
      }
    }
    for (bool inkIsBlack : {false, true}) {
      Bitmap back;
      ASSERT_TRUE(DecodePng(EncodePng(Packed(image), inkIsBlack, 160), back));
      ASSERT_EQ(back.width, c.width);
      ASSERT_EQ(back.height, c.height);
      int wrong = 0;
      for (size_t i = 0; i < image.pixels.size(); ++i)
        wrong += back.pixels[i] != (image.pixels[i] != inkIsBlack);
      EXPECT_EQ(wrong, 0) << inkIsBlack;
    }
  }
}

TEST(Png, InkIsLookedForInThePixelsOnly) {
  struct Case {
    const char* what;
    int width;
    std::vector<uint8_t> rows;  // two rows
    bool any;
  } cases[] = {
      {"blank", 12, {0, 0, 0, 0}, false},
      {"bits past the width only", 12, {0, 0x0F, 0, 0x0F}, false},
      {"the last pixel of the last row", 12, {0, 0, 0, 0x10}, true},
      {"the first pixel", 12, {0x80, 0, 0, 0}, true},
      {"a whole last byte", 16, {0, 0, 0, 0x01}, true},
  };
  for (const Case& c : cases) {
    PackedBitmap p{c.width, 2, c.rows};
    EXPECT_EQ(p.AnySet(), c.any) << c.what;
  }
}

}  // namespace
}  // namespace suite
