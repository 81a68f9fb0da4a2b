// The screen charts of the report program: the Xbar and R charts and the individual-measurements
// chart on the graphics screen.
#pragma once

#include "platform/terminal.h"
#include "spcview/spcview_state.h"

namespace suite {

// Switches to the graphics screen: the monochrome graphics adapter clears it; the colour adapter
// resets the text mode, clears it and selects the 640 x 200 mode.
void SwitchToChartScreen(Terminal& t, const SpcviewState& s);

// The Xbar and R report. Returns 60 when the user left the scale selection with F2 (nothing is
// drawn then), else 0 with the charts on the screen. GrandAverage and AverageRange of the block
// are as they were when it returns.
int ShowXbarRCharts(Terminal& t, SpcviewState& s);

// The individual-measurements chart. Returns 0 with the chart on the screen.
int ShowIndividualsChart(Terminal& t, SpcviewState& s);

}  // namespace suite
