// The attribute chart of the report program (p, np, c or u) on the graphics screen: one chart
// across the left pane with its centre line and limits (steps where they vary with the sample
// size), the limit texts beside it and the characteristic's texts on the right, as the Xbar
// chart has them.
#pragma once

#include "charts/attribute_chart.h"
#include "platform/terminal/terminal.h"
#include "spcview/spcview_state.h"

namespace suite {

// Draws the chart of the state's block and keeps its findings for the FINDINGS page. Returns 0
// with the chart on the screen. The automatic scale only: from the least to the greatest of the
// points and limits drawn.
int ShowAttributeChart(Terminal& t, SpcviewState& s);

// The findings of an attribute block under its rule set, for the findings output.
std::vector<RuleFinding> AttributeBlockFindings(const ChartDataSet& block);

}  // namespace suite
