// The control chart on the plot page: an Xbar chart above an R chart for subgrouped data ("CTL"),
// an individuals chart above a moving-range chart for individual measurements ("MVG"), the
// sample axis with each sample's date and time below them, and the information block on the
// right.
#pragma once

#include "charts/chart_data_set.h"
#include "hpgl/plot_settings.h"

namespace suite::hpgl {

// The limits and scales of one control chart.
struct ControlChartValues {
  float XbarUcl = 0, XbarLcl = 0;  // limits of the upper chart
  float RangeUcl = 0;              // upper limit of the lower chart (its lower limit is 0)
  float XbarTop = 0, XbarBottom = 0;
  float RangeTop = 0;     // the lower chart's scale runs from 0 to RangeTop
  bool FromBase = false;  // the limits come from the block's base period
};

// The limits (ApplyXbarRLimits: with specified or base limits the centre line and the average range
// are written into the block) and the scales that hold every plotted value and both limits.
ControlChartValues ComputeControlChartValues(ChartDataSet& block);

// Writes the whole control chart; the statistics it computes stay in the block. A chart with no
// spread (a scale of zero height) raises 11 part-way through the stream.
void PlotControlChart(ChartContext& c);

}  // namespace suite::hpgl
