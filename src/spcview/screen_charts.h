// The screen charts of the report program: the Xbar and R charts and the individual-measurements
// chart on the graphics screen.
#pragma once

#include <string>

#include "charts/control_limits.h"
#include "platform/terminal/terminal.h"
#include "spcview/spcview_state.h"

namespace suite {

// SwitchToChartScreen (charts/chart_screen.h) on the adapter of the state's block.
void SwitchToChartScreen(Terminal& t, const SpcviewState& s);

// The Xbar and R report. Returns 60 when the user left the scale selection with F2 (nothing is
// drawn then), else 0 with the charts on the screen. GrandAverage and AverageRange of the block
// are as they were when it returns.
int ShowXbarRCharts(Terminal& t, SpcviewState& s);

// The texts that tell the two charts of one screen apart: captions and titles above each chart,
// the labels of the centre lines, and whether the lower chart's values are moving ranges (the
// first counted sample then has none and no point).
struct PairedChartLabels {
  const char* upperCaption;
  const char* upperTitle;
  const char* upperCentre;
  const char* lowerCaption;
  const char* lowerTitle;
  const char* lowerCentre;
  bool movingRanges = false;
};
inline constexpr PairedChartLabels kXbarRLabels{"XB",      "X BAR CHART", "XDB =", "R",
                                                "R CHART", "RB  =",       false};
inline constexpr PairedChartLabels kMovingRangeLabels{
    "X", "INDIVIDUALS", "XB  =", "MR", "MOVING RANGE", "MR  =", true};

// The individuals and moving-range charts of individual measurements, drawn as the Xbar and R
// charts are, with automatic scales: the block's SampleAverage holds the readings and SampleRange
// the moving ranges, `limits` the limits of both charts. The run tests' finding is on row 13.
void ShowMovingRangeCharts(Terminal& t, SpcviewState& s, const XbarRLimits& limits);

// True when the automatic scales of the Xbar and R charts (of the moving-range charts, too) have
// a height. Without it the charts cannot be drawn: the report program says DIVISION BY ZERO.
bool AutomaticScalesHaveHeight(const ChartDataSet& block, const XbarRLimits& limits);

// The individual-measurements chart. Returns 0 with the chart on the screen.
int ShowIndividualsChart(Terminal& t, SpcviewState& s);

// Pieces every chart screen of the report program draws alike.
// The end of the sample axis: the smallest multiple of 25 not below the sample count.
int SampleAxisMaximum(const ChartDataSet& block);
// The texts of the characteristic every chart screen carries on its first row and beside the
// charts: the title, the date and the part lines.
void DrawTitleAndPart(Terminal& t, const ChartDataSet& block);
// The free header items from `firstRow` down at column `col`; an item with a blank label is left
// out.
void DrawHeaderItems(Terminal& t, const ChartDataSet& block, int firstRow, int col);
// "NO. #####  - NO. #####" with the first and last sample numbers.
std::string SampleNumbers(const ChartDataSet& block);

}  // namespace suite
