// The 25-row screen on a terminal of 24 lines: one row is left out and the rows below it move up
// one line. The row left out is the one that holds the least a user needs: a blank row or a line
// of the frame (the frame's bottom line while row 25 is empty, that line again while row 25 holds
// a message, which then shows in its place), never the row of a visible cursor, and on a chart
// the row with the least drawing and no text.
#pragma once

#include <array>

#include "platform/graphics/graphics_screen.h"
#include "platform/terminal/screen.h"

namespace suite {

// What each row of a screen holds that a user needs, row 1 first: 0 for nothing (blanks and
// frame lines), more for each character of text or field.
using RowWeights = std::array<int, TextScreen::kRows>;
RowWeights TextRowWeights(const TextScreen& screen);
RowWeights GraphicsRowWeights(const GraphicsScreen& screen);

// The row (1 to 25) to leave out: the lightest one, the lowest of equals, never `keepRow` (the
// cursor's row, 0 for none).
int RowToLeaveOut(const RowWeights& weights, int keepRow = 0);

// The terminal line (from 0) that shows a screen row when row `leftOut` is left out (0: none is),
// or -1 for the row left out itself.
inline int LineOfRow(int row, int leftOut) {
  if (leftOut == 0 || row < leftOut) return row - 1;
  return row == leftOut ? -1 : row - 2;
}

}  // namespace suite
