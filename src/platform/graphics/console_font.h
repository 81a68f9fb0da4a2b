// The bitmap fonts of the graphics screen: 8 x 8 and 8 x 14 glyphs of the code-page-437
// characters, taken at build time from Debian's console fonts (console-setup, through each
// font's Unicode table). Each glyph is one byte per pixel row, the top bit the leftmost pixel.
#pragma once

#include <cstdint>

namespace suite {

extern const uint8_t kConsoleFont8x8[256][8];
extern const uint8_t kConsoleFont8x14[256][14];

// The line-drawing characters (192 to 223) fill a 9-wide cell: their eighth pixel column is
// repeated in the ninth, so frames join up.
inline bool ExtendsIntoNinthColumn(uint8_t ch) {
  return ch >= 192 && ch <= 223;
}

}  // namespace suite
