// The graphics screen as 25 x 80 character cells, for terminals without pixels and for the
// headless screen dump: a cell shows the character written into it, else one braille character
// of its pixels (2 x 4 dots per cell, a dot raised when any pixel of its share of the cell is
// set), else a blank.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/graphics_screen.h"
#include "platform/terminal/screen.h"

namespace suite {

// The braille character of a dot pattern: bit 2 * row + column for dot column 0 or 1 and dot
// row 0 to 3 (bit 0 the top left dot, bit 7 the bottom right one).
char32_t BrailleFor(unsigned dots);
// The dot pattern of one cell of the screen, in BrailleFor's bit order.
unsigned CellDots(const GraphicsScreen& screen, int row, int col);
// What a cell shows: the Unicode code point of its character, of its braille pattern, or a blank.
char32_t CellRendering(const GraphicsScreen& screen, int row, int col);
// One row of cells as UTF-8.
std::string CellRenderingRow(const GraphicsScreen& screen, int row);

// UTF-8 of one code point.
std::string Utf8Of(char32_t code);

// The headless dump of a graphics screen: "--- PROGRAM row=R col=C cursor=on|off graphics=WxH ---"
// (the cursor from the text screen), then the 25 rows of the cell rendering and, with colours,
// 25 rows of cells white (F) on black (0).
std::string GraphicsScreenDump(const std::string& programName, const TextScreen& text,
                               const GraphicsScreen& screen, bool colours);

// What the headless backend does with a graphics screen: the dump above and, when
// SUITE_SCREEN_PNG names a folder, the screen's pixels written there as the next numbered PNG.
std::string GraphicsDump(const std::string& programName, const TextScreen& text,
                         const GraphicsScreen& screen, bool colours);

}  // namespace suite
