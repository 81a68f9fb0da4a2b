// The chart routines by choice. A choice without a routine is reported as not available.
#include "hpgl/capability_chart.h"
#include "hpgl/control_chart.h"
#include "hpgl/plot_settings.h"

namespace suite::hpgl {

ChartRoutine ChartFor(int16_t chartChoice) {
  static constexpr ChartRoutine kCharts[] = {
      PlotControlChart,     // 1: Xbar and R, or individuals and moving range
      PlotCapabilityChart,  // 2: capability histogram with its statistics
      PlotNormalChart,      // 3: normal probability chart
  };
  if (chartChoice < 1 || chartChoice > 3) return nullptr;
  return kCharts[chartChoice - 1];
}

}  // namespace suite::hpgl
