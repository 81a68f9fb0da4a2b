/*
 * Keeps a grid of cells, with a cursor and a current colour that the writes share. Locate and the
 * advance in Print hold the cursor on the screen, so Print's cell index stays in range. PrintLine
 * lets Print move the cursor, then works out whether a line end is still due.
 */
#include "platform/terminal/screen.h"

#include <algorithm>

namespace suite {

void TextScreen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

void TextScreen::Colour(int fg, int bg) {
  // Only the low four bits count: 16 gives 0.
  fg_ = fg & 15;
  bg_ = bg & 15;
}

void TextScreen::Print(std::string_view text) {
  for (unsigned char c : text) {
    Cell& cell = cells_[(row_ - 1) * kCols + (col_ - 1)];
    cell.ch = c;
    cell.fg = static_cast<uint8_t>(fg_);
    cell.bg = static_cast<uint8_t>(bg_);
    if (col_ < kCols) {
      ++col_;
    } else if (row_ < kRows) {
      col_ = 1;
      ++row_;
    }
    // On row 25, column 80 the cursor stays: the screen never scrolls.
  }
}

void TextScreen::PrintLine(std::string_view text) {
  int startRow = row_;
  Print(text);
  // A write that wrapped exactly onto the next row already ended the line.
  bool wrapped = row_ > startRow && col_ == 1 && !text.empty();
  // On row 25 the row cannot grow, so even a full line comes here and returns to column 1.
  if (!wrapped) {
    col_ = 1;
    if (row_ < kRows) ++row_;
  }
}

void TextScreen::Cls() {
  for (Cell& c : cells_) c = Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  row_ = 1;
  col_ = 1;
}

void TextScreen::SetCursorShape(int startLine, int stopLine) {
  cursorStart_ = startLine;
  cursorStop_ = stopLine;
}

std::string TextScreen::RowText(int row) const {
  std::string s(kCols, ' ');
  for (int c = 1; c <= kCols; ++c) s[c - 1] = static_cast<char>(At(row, c).ch);
  return s;
}

}  // namespace suite
