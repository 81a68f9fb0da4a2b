// The 25 x 80 text screen as a grid of cells, with a cursor and a current colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace suite {

// The sixteen colours of the PC's text screen, by the names the programs use in Colour(fg, bg).
namespace colour {
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                     kBrown = 6, kWhite = 7, kGrey = 8, kLightBlue = 9, kLightGreen = 10,
                     kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14,
                     kBrightWhite = 15;
}  // namespace colour

struct Cell {
  uint8_t ch = ' ';  // code-page-437 character
  uint8_t fg = 7;    // 0-15
  uint8_t bg = 0;    // 0-15
  bool operator==(const Cell&) const = default;
};

// Rows and columns count from 1. Text is code-page-437 bytes.
//
// Writing rules: each character goes into the cell under the cursor in the current colour and the
// cursor moves one column right. After column 80 the cursor goes to column 1 of the next row; on
// row 25 it stays at row 25, column 80 instead (the screen never scrolls, so row 25 and the
// frame above it are never moved by a write). A write that ends exactly at column 80 therefore
// leaves the cursor at column 1 of the next row without touching it.
class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  TextScreen() { Cls(); }

  void Locate(int row, int col);
  void Colour(int fg, int bg);
  // Writes text and leaves the cursor behind it.
  void Print(std::string_view text);
  // Writes text and ends the line: the cursor goes to column 1 of the next row (row 25 stays).
  void PrintLine(std::string_view text);
  // Fills every cell with blanks in the current background colour; cursor to (1,1).
  void Cls();

  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  // Cursor shape by scan lines (0-13 is a full block, 12-13 an underline).
  void SetCursorShape(int startLine, int stopLine);
  int CursorStart() const { return cursorStart_; }
  int CursorStop() const { return cursorStop_; }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  const Cell& At(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  // The characters of one row as code-page-437 bytes (80 of them).
  std::string RowText(int row) const;

 private:
  std::array<Cell, kRows * kCols> cells_{};
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0;
  bool cursorVisible_ = true;
  int cursorStart_ = 12, cursorStop_ = 13;
};

}  // namespace suite
