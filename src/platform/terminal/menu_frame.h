// The framed menu screen shared by the main menu and the translation program: a double-line frame
// with bars on rows 4 and 22, black bands on rows 2, 3 and 23, a title centred on row 2 and
// "<Esc> Exit" on row 23. The cell at row 24, column 80 is left alone, so the frame has no
// bottom-right corner.
#pragma once

#include <string_view>

#include "platform/terminal/terminal.h"

namespace suite {

// Colours of the menu screens.
constexpr int kTextColour = colour::kBrightWhite, kScreenBackground = colour::kLightBlue,
              kBarBackground = colour::kBlack, kFrameColour = colour::kLightGreen;

// The colours a frame is drawn in: the designed-experiments programs use the defaults; the
// control-chart programs choose theirs from the shared block's palette.
struct FrameColours {
  int text = kTextColour;          // texts on the screen and in the bars
  int screen = kScreenBackground;  // the background inside the frame
  int bar = kBarBackground;        // the background of the bars and of the frame lines
  int frame = kFrameColour;        // the frame lines
};

// The column at which a text of `length` characters is centred on `centre`: centre - length / 2,
// rounded to the nearest integer with halves to the even neighbour.
int CentreColumn(int centre, int length);

// Draws the whole frame and the title; leaves the colour at text on screen (15 on 9).
void DrawMenuFrame(Terminal& term, std::string_view title, const FrameColours& colours = {});

// The two-box screen of the test-selection menu and the test programs' pages: a left box
// (columns 1-42) and a right box (44-80), each with a title bar on row 2, a second bar on row 11
// in the right box, and the black bar on row 25. Colours frame on bar (10 on 0) for the frame, on
// a screen cleared in text on screen (15 on 9); the colour is left at frame on bar. With
// `closedBottomRight` false the cell at row 24, column 80 stays unwritten.
void DrawTwoBoxFrame(Terminal& term, bool closedBottomRight, const FrameColours& colours = {});

}  // namespace suite
