// The plot program's own state for one plot, and the table of chart routines it dispatches to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "charts/chart_data_set.h"
#include "hpgl/plot_stream.h"

namespace suite::hpgl {

struct PlotSettings {
  std::string comment1;  // up to 30 characters, printed on the chart
  std::string comment2;
  float penSpeed = 0;         // centimetres per second: 10, 24 or 38.1; 0 until chosen
  int16_t outputDevice = 0;   // 1 plotter, 2 printer (the plot file)
  int16_t chartChoice = 0;    // 1 control chart, 2 capability/histogram, 3 normal chart, 0 none
  std::string plotKind;       // "XBAR", "CAP" or "NOR" while a chart is drawn
  int16_t readingTotal = 0;   // ReadingTotal of the block
  std::string valueTemplate;  // ValueTemplate of the block
  std::string today;          // the date printed in the information block, "MM-DD-YYYY"
};

// What a chart routine works with: the block (whose statistics it may write back), the plot
// settings, the open plot stream, and the screen notice (clears the screen and writes the text at
// row 13, column 35).
struct ChartContext {
  ChartDataSet& data;
  PlotSettings& settings;
  PlotStream& out;
  std::function<void(std::string_view)> notice;
  // Writes a text at (row, column) without clearing the screen ("UNABLE TO FIT LINE").
  std::function<void(int row, int column, std::string_view text)> show = nullptr;
};

// A chart routine writes its whole chart, page frame included, but not the final "SP0;".
using ChartRoutine = void (*)(ChartContext&);

// The routine for a chart choice (1 to 3), or nullptr when that chart is not available.
ChartRoutine ChartFor(int16_t chartChoice);

}  // namespace suite::hpgl
