// The screen frame of the control-chart programs: the colour set chosen from the shared block, the
// two-pane frame with its title, the header block of the characteristic, the notices shown before
// a hand-off and the message area of the lower right pane.
//
// Layout: the left pane (columns 2-47) holds menus and inputs, the upper right pane (rows 2-10)
// the header block, the lower right pane (rows 12-24) instructions and messages.
#pragma once

#include <string>
#include <string_view>

#include "charts/chart_data_set.h"
#include "platform/terminal/terminal.h"

namespace suite {

// The colours of a control-chart program. Colours are selected only on the colour adapter
// (DisplayType "C"); on the monochrome graphics adapter the screen keeps its own colours.
struct ChartColours {
  bool colourAdapter = true;
  int normalFg = colour::kBrightWhite, normalBg = colour::kLightBlue;  // text, menus and inputs
  int frameFg = colour::kLightGreen, frameBg = colour::kBlack;  // frame lines, the frame's texts
  // PaletteType "C" exactly: the data table writes its headings and statuses in cyan on blue.
  bool highlight = true;
};

// "M" gives 7 on 0 for both text and frame; any other palette the colour set, and only "C" the
// data-table highlight.
ChartColours ChartColoursFor(const ChartDataSet& block);

// Select the normal or the frame colours (nothing off the colour adapter).
void UseNormalColours(Terminal& t, const ChartColours& colours);
void UseFrameColours(Terminal& t, const ChartColours& colours);

// "SAMPLES" for "CTL" and attribute data, "MEAS." for every other kind.
std::string SampleLabel(const ChartDataSet& block);

// Clears the screen in the normal colours and draws the frame in the frame colours: double lines
// at columns 1, 48 and 80 and rows 1 and 25, the bar on row 11 of the right pane, the joints 203,
// 202, 204 and 185; on row 1 the data kind, the date, "VOL: " with the volume name and the title
// centred on column 21; "INSTRUCTION" on row 11. Leaves the normal colours selected.
void DrawChartFrame(Terminal& t, const ChartDataSet& block, const ChartColours& colours,
                    std::string_view title);

// Names a PDF of the printouts after the block: its study, part and characteristic ("STUDY 12,
// PART A-1047, REV C, CHARACTERISTIC 1 BORE DIAMETER"), as the header block shows them. Taking a
// block does it, so a printout made without a menu (a batch, a report started with --block) names
// a new PDF too.
void NamePdfAfter(const ChartDataSet& block);

// The header block at column 49, rows 3 to 10, in the current colours. Row 10 (the period) is
// written for "CTL" and attribute data only, unless periodForEveryKind is set (the plot program
// writes it for every kind).
void DrawHeaderBlock(Terminal& t, const ChartDataSet& block, bool periodForEveryKind = false);

// The frame and the header block together, as every menu and option screen starts.
void DrawChartScreen(Terminal& t, const ChartDataSet& block, const ChartColours& colours,
                     std::string_view title, bool periodForEveryKind = false);

// Writes 30 blanks at column 49 of rows 21 to 23 and at column 2 of rows 9 and 10.
void ClearMessageArea(Terminal& t);

// The notices shown before another program starts. Each clears the screen first.
// Loading: "LOADING SELECTED ROUTINE" and "PLEASE WAIT" (rows 12 and 14).
void ShowLoadingNotice(Terminal& t);
// Report: "PLEASE WAIT" and "LOADING REPORTING PROGRAM" (rows 13 and 14).
void ShowReportNotice(Terminal& t);
// Plain: "PLEASE WAIT" alone on row 13.
void ShowPlainNotice(Terminal& t);

// Switches to the graphics screen: the monochrome graphics adapter clears it; the colour adapter
// resets the text mode, clears it and selects the 640 x 200 mode.
void SwitchToChartScreen(Terminal& t, bool colourAdapter);

// The minimum-count message in the lower right pane, after three bells: the count of counted
// samples ("CTL") or readings (any other kind), written whole, the minimum (the maximum, when
// one is given and the count is above it) and "PRESS <F1> AND RE-ENTER".
void ShowCountMessage(Terminal& t, const ChartDataSet& block, int minimum, int maximum = 0);

}  // namespace suite
