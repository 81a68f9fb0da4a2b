// What every chart on the plot page shares: the page frame, the templates for values and axis
// positions, and the end of the plot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hpgl/plot_stream.h"

namespace suite::hpgl {

// Fractions of an axis (0 to 1) are written with this template.
inline constexpr std::string_view kPositionTemplate = "#.####";

// The horizontal dividers of the information area.
inline constexpr std::string_view kControlChartDivider = "PA7270,3000;PD;PA10100,3000;";
inline constexpr std::string_view kCapabilityDivider = "PA7270,4150;PD;PA10100,4150;PU;";

// Starts the page: the plotter initialised with the pen speed, the page border from (150, 300)
// to (10100, 7650) in plotter units, the divider at x = 7270 between the chart area and the
// information area, and the information area's own divider.
void WritePageFrame(PlotStream& out, float penSpeed, std::string_view divider);

// Ends the plot: the pen put away.
void WritePlotEnd(PlotStream& out);

}  // namespace suite::hpgl
