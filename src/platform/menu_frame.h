// The framed menu screen shared by the main menu and the translation program: a double-line frame
// with bars on rows 4 and 22, black bands on rows 2, 3 and 23, a title centred on row 2 and
// "<Esc> Exit" on row 23. The cell at row 24, column 80 is left alone, so the frame has no
// bottom-right corner.
#pragma once

#include <string_view>

#include "platform/terminal.h"

namespace suite {

// Colours of the menu screens.
constexpr int kTextColour = 15, kScreenBackground = 9, kBarBackground = 0, kFrameColour = 10;

// The column at which a text of `length` characters is centred on `centre`: centre - length / 2,
// rounded to the nearest integer with halves to the even neighbour.
int CentreColumn(int centre, int length);

// Draws the whole frame and the title; leaves the colour at 15 on 9.
void DrawMenuFrame(Terminal& term, std::string_view title);

}  // namespace suite
