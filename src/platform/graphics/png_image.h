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

// Grey PNG of one bit per pixel. A set pixel is white (a screen) or, with inkIsBlack, black (a
// page). dotsPerInch > 0 records the resolution (square dots).
std::string EncodePng(const Bitmap& image, bool inkIsBlack, int dotsPerInch = 0);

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
