// The labels the control-chart pages (the Xbar and R page and the attribute chart's) write for
// their samples: the sample number's field, a sample's date and time under the sample axis, and
// the remarks of the samples under COMMENTS in the information block.
#pragma once

#include <string>

#include "charts/chart_data_set.h"
#include "hpgl/plot_stream.h"

namespace suite::hpgl {

// A sample number's field: two places, three for sample 100 (never the overflow mark).
std::string SampleField(int s);

// Sample s's date (MM-DD-YY) and time (HH:MM) and its number, at its place on the sample axis.
void WriteSampleDateLabel(PlotStream& out, const ChartDataSet& block, int s);

// The heading COMMENTS and below it the remarks of the first five samples that have one.
void WriteSampleRemarks(PlotStream& out, const ChartDataSet& block);

}  // namespace suite::hpgl
