/*
 * Turns a graphics screen, or a rectangle of it at a chosen size, into a sixel string through
 * libsixel, and reads such a string back into one-bit pixels. Whole-screen encoding is the part
 * encoder with a rectangle covering the full target size. Encoding gives an empty string on
 * failure, decoding false.
 */
#include "platform/graphics/sixel_image.h"

#include <sixel/sixel.h>

#include <cstdlib>
#include <vector>

namespace suite {
namespace {

// libsixel hands over its output in pieces; `priv` is the string given to sixel_output_new, which
// grows by each piece.
int AppendSixel(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return size;
}

}  // namespace

std::string EncodeSixel(const GraphicsScreen& screen, int width, int height) {
  int w = width > 0 ? width : screen.Width();
  int h = height > 0 ? height : screen.Height();
  return EncodeSixelPart(screen, w, h, 0, 0, w - 1, h - 1);
}

// The rectangle is in coordinates of the scaled image, not of the screen, and x1 and y1 are
// inclusive: 0 to 9 is ten pixels.
std::string EncodeSixelPart(const GraphicsScreen& screen, int width, int height, int x0, int y0,
                            int x1, int y1) {
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (width <= 0 || height <= 0 || x0 < 0 || y0 < 0 || x1 >= width || y1 >= height || w <= 0 ||
      h <= 0)
    return {};
  // Palette indices, 0 black and 1 white, each pixel the nearest of the screen: the pixels
  // themselves when the whole screen is wanted at its own size.
  std::vector<unsigned char> indices;
  const unsigned char* pixels = screen.Pixels().data();
  if (width != screen.Width() || height != screen.Height() || w != width || h != height) {
    indices.resize(static_cast<size_t>(w) * h);
    std::vector<int> fromX(w);
    // Multiplying before dividing keeps the fraction: for a 640-wide screen drawn 1280 wide,
    // column 3 takes 3 * 640 / 1280 = 1.
    for (int x = 0; x < w; ++x)
      fromX[x] = static_cast<int>(static_cast<long>(x0 + x) * screen.Width() / width);
    for (int y = 0; y < h; ++y) {
      // The division must come before the last multiplication, so that the offset is a whole
      // number of screen rows.
      const unsigned char* src = screen.Pixels().data() + static_cast<long>(y0 + y) *
                                                              screen.Height() / height *
                                                              screen.Width();
      unsigned char* dst = indices.data() + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) dst[x] = src[fromX[x]];
    }
    pixels = indices.data();
  }

  std::string out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, AppendSixel, &out, nullptr))) return {};
  if (SIXEL_FAILED(sixel_dither_new(&dither, 2, nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  unsigned char palette[6] = {0, 0, 0, 255, 255, 255};
  sixel_dither_set_palette(dither, palette);
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  SIXELSTATUS status = sixel_encode(const_cast<unsigned char*>(pixels), w, h, 8, dither, output);
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  // Checked only after both objects are released, so a failed encode leaks neither and drops the
  // partial output.
  if (SIXEL_FAILED(status)) return {};
  return out;
}

bool DecodeSixel(const std::string& data, Bitmap& image) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int w = 0, h = 0, colours = 0;
  std::string copy = data;
  SIXELSTATUS status =
      sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()),
                       &pixels, &w, &h, &palette, &colours, nullptr);
  // `image` is still untouched here, so a failed decode leaves the caller's bitmap as it was.
  if (SIXEL_FAILED(status) || !pixels) {
    std::free(pixels);
    std::free(palette);
    return false;
  }
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, 0);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    int c = pixels[i];
    // The plain mean of the three channels decides: yellow (255, 255, 0) gives 170 and is set, red
    // gives 85 and is clear. An index beyond the palette counts as black.
    int grey = c < colours ? (palette[c * 3] + palette[c * 3 + 1] + palette[c * 3 + 2]) / 3 : 0;
    image.pixels[i] = grey >= 128 ? 1 : 0;
  }
  std::free(pixels);
  std::free(palette);
  return true;
}

}  // namespace suite
