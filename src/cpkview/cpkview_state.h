// What CPKVIEW keeps while it shows its reports: the block it was handed, the screen's colours
// and cells, the print templates of the values and the capability report's pages of figures.
#pragma once

#include <string>

#include "charts/chart_data_set.h"
#include "charts/chart_screen.h"
#include "charts/plot_box.h"

namespace suite::cpk {

struct CpkviewState {
  ChartDataSet block;  // as received; handed on as it came but for HandOffCode
  ChartColours colours;
  CellGeometry cells{8, 8};
  std::string valueTemplate, fineTemplate;
  // The capability report's pages of figures (a second one when the first has no room) and
  // the one showing.
  int capabilityPages = 1;
  int capabilityPage = 0;
};

}  // namespace suite::cpk
