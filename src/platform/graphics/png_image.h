// One-bit images as PNG files (libpng): the headless pixel record of graphics screens and the
// printed pages of screen dumps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/graphics_screen.h"

namespace suite {

// A one-bit image, one byte (0 or 1) per pixel, row by row.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  bool At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] != 0; }
};

// A one-bit image packed eight pixels to a byte, the leftmost in the top bit, each row starting on
// a byte of its own: the rows of a binary portable bitmap and of a one-bit PNG, so a page passes
// from the one to the other without being unpacked. The bits past the width are ignored.
struct PackedBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rows;
  size_t RowBytes() const { return (static_cast<size_t>(width) + 7) / 8; }
  bool At(int x, int y) const {
    return (rows[static_cast<size_t>(y) * RowBytes() + x / 8] >> (7 - x % 8)) & 1;
  }
  // Whether any pixel is set, looked for a byte at a time.
  bool AnySet() const;
};

// The packed image one byte a pixel.
Bitmap Unpack(const PackedBitmap& image);

// Grey PNG of one bit per pixel. A set pixel is white (a screen) or, with inkIsBlack, black (a
// page). dotsPerInch > 0 records the resolution (square dots).
// The deflate level is chosen for speed over size (a page of 1500 x 1150 dots in about a
// millisecond).
std::string EncodePng(const Bitmap& image, bool inkIsBlack, int dotsPerInch = 0);
std::string EncodePng(const PackedBitmap& image, bool inkIsBlack, int dotsPerInch = 0);

// Reads a grey or colour PNG back; a pixel counts as set when it is lighter than mid-grey.
// False when the data is no PNG.
bool DecodePng(const std::string& data, Bitmap& image);

// The pixels of a graphics screen, a set pixel white.
Bitmap ScreenBitmap(const GraphicsScreen& screen);

// Writes the screen into DIR as NNNN-PROGRAM.png with the next free number (0001 in an empty
// folder). Returns the path written, or "" (and says why on standard error) when it cannot.
std::string WriteScreenPng(const std::string& dir, const std::string& programName,
                           const GraphicsScreen& screen);

}  // namespace suite
