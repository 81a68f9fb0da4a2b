// PENCHART, the plotting program of the control-chart half: the PLOT ROUTINES, PLOT SELECTION
// and HISTOGRAM screens, the main loop that draws one chart after another to the pen plotter or
// to the plot file, the hand-offs back to the report program, and the hand-off requests 201 to
// 203, which draw one chart to the printer at once.
#pragma once

#include <string>
#include <string_view>

#include "charts/chart_data_set.h"
#include "charts/chart_screen.h"
#include "hpgl/plot_settings.h"
#include "platform/terminal/terminal.h"

namespace suite::hpgl {

// The serial port of the pen plotter and the plot file the printer utilities read.
inline constexpr std::string_view kPlotterPort = "COM1:9600,S,7,1,RS,CS65535,DS,CD";
inline constexpr std::string_view kPlotFile = "PLOT.PLT";

// Row 25 messages of the plot program.
inline constexpr std::string_view kNoSpreadText = "NO SPREAD IN THE DATA: CHART NOT DRAWN";
// Figures that overflow single precision (tolerances of 0, readings near its limits).
inline constexpr std::string_view kOverflowText = "FIGURES TOO LARGE TO COMPUTE: CHART NOT DRAWN";
inline constexpr std::string_view kChartUnavailableText = "THIS CHART IS NOT AVAILABLE YET";

struct Penchart {
  Terminal& t;
  ChartDataSet& data;
  ChartColours colours;
  PlotSettings settings;
  // The CellOptions the block came with, passed on untouched at every hand-off (the plot program
  // takes the block in the plot view, without them).
  std::string carriedCellOptions;
};

// The default number of histogram cells for the readings of the counted samples (SetDefaultCells),
// stored in DefaultCells and returned. Sets ReadingTotal.
int16_t DefaultCellCount(Penchart& p);

// The HISTOGRAM screen: asks for the number of cells (Enter keeps the default). False when the
// user left with F2; otherwise DefaultCells holds the count.
bool AskCellCount(Penchart& p);

// Start-up and the main loop; every way out is a hand-off or the end of the program.
[[noreturn]] void RunPenchart(Penchart& p);

}  // namespace suite::hpgl
