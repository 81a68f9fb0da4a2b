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
