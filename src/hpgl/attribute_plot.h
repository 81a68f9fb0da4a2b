// The attribute control chart on the plot page (P, NP, C and U data): one chart across the chart
// area with its centre line and limits (steps where they vary with the sample size, the lower
// limit at 0 where it would fall below), the points, the sample axis with each sample's date and
// time, a dotted line where a base period ends, and the information block on the right.
#pragma once

#include "charts/attribute_chart.h"
#include "hpgl/plot_settings.h"

namespace suite::hpgl {

// The vertical scale of the chart: from 0 to the highest point drawn or upper limit.
float AttributeScaleTop(const ChartDataSet& block, const AttributeChart& chart);

// Writes the whole chart. A chart with nothing above 0 (no defect anywhere and a centre of 0)
// raises 11 before anything is written.
void PlotAttributeChart(ChartContext& c);

}  // namespace suite::hpgl
