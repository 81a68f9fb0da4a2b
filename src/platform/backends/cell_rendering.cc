/*
 * Turns a graphics screen into lines of UTF-8 text for the dumps. CellRenderingRow takes each
 * cell's code point from CellRendering and its bytes from Utf8Of. Where a cell has no visible
 * character, CellDots samples its pixels into eight bits and BrailleFor reorders them into a
 * braille code point. Rows and columns of cells count from 1.
 */
#include "platform/backends/cell_rendering.h"

#include <cstdlib>

#include "platform/core/cp437.h"
#include "platform/graphics/png_image.h"

namespace suite {

char32_t BrailleFor(unsigned dots) {
  // Unicode numbers the braille dots 1-2-3 down the left column, 4-5-6 down the right one and 7,
  // 8 below them; bit k of the offset from U+2800 raises dot k + 1.
  static constexpr unsigned kBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  unsigned offset = 0;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 2; ++c) {
      // The input bits run row by row, Unicode's down the columns, so a plain addition would not
      // do: 0x55, the left column, becomes 0x01 + 0x02 + 0x04 + 0x40 = 0x47.
      if (dots & (1u << (2 * r + c))) offset |= kBit[r][c];
    }
  }
  return 0x2800 + offset;
}

unsigned CellDots(const GraphicsScreen& screen, int row, int col) {
  int w = screen.CellWidth(), h = screen.CellHeight();
  int x0 = screen.CellX(col), y0 = screen.CellY(row);
  unsigned dots = 0;
  for (int y = 0; y < h; ++y) {
    // Integer division also shares out heights that 4 does not divide: of 14 pixel rows, 0-3 give
    // dot row 0, 4-6 give 1, 7-10 give 2 and 11-13 give 3.
    int dotRow = y * 4 / h;
    for (int x = 0; x < w; ++x) {
      if (screen.Pixel(x0 + x, y0 + y)) dots |= 1u << (2 * dotRow + x * 2 / w);
    }
  }
  return dots;
}

char32_t CellRendering(const GraphicsScreen& screen, int row, int col) {
  uint8_t ch = screen.CharAt(row, col);
  // Codes 0, 32 and 255 count as blank and let the pixels through; any other character hides a
  // line drawn across its cell.
  if (ch != ' ' && ch != 0 && ch != 255) return kCp437Unicode[ch];
  unsigned dots = CellDots(screen, row, col);
  return dots ? BrailleFor(dots) : U' ';
}

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Braille lands here: U+2824 becomes 0xE2 0xA0 0xA4.
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string CellRenderingRow(const GraphicsScreen& screen, int row) {
  std::string s;
  for (int c = 1; c <= GraphicsScreen::kCols; ++c) s += Utf8Of(CellRendering(screen, row, c));
  return s;
}

std::string GraphicsScreenDump(const std::string& programName, const TextScreen& text,
                               const GraphicsScreen& screen, bool colours) {
  std::string out = "--- " + programName + " row=" + std::to_string(text.CursorRow()) +
                    " col=" + std::to_string(text.CursorCol()) +
                    " cursor=" + (text.CursorVisible() ? "on" : "off") +
                    " graphics=" + std::to_string(screen.Width()) + "x" +
                    std::to_string(screen.Height()) + " ---\n";
  for (int r = 1; r <= GraphicsScreen::kRows; ++r) out += CellRenderingRow(screen, r) + "\n";
  if (colours) {
    std::string row;
    // Two characters per cell make a colour row 160 long.
    for (int c = 0; c < GraphicsScreen::kCols; ++c) row += "F0";
    for (int r = 1; r <= GraphicsScreen::kRows; ++r) out += row + "\n";
  }
  return out;
}

std::string GraphicsDump(const std::string& programName, const TextScreen& text,
                         const GraphicsScreen& screen, bool colours) {
  const char* dir = std::getenv("SUITE_SCREEN_PNG");
  // An unset or empty variable skips only the PNG.
  if (dir && *dir) WriteScreenPng(dir, programName, screen);
  return GraphicsScreenDump(programName, text, screen, colours);
}

}  // namespace suite
