// The chart routines by choice. A choice without a routine is reported as not available.
#include "charts/data_kind.h"
#include "hpgl/attribute_plot.h"
#include "hpgl/capability_chart.h"
#include "hpgl/control_chart.h"
#include "hpgl/plot_settings.h"

namespace suite::hpgl {
namespace {

// The control chart of the block's kind: the attribute chart for counted data.
void PlotChartOfKind(ChartContext& c) {
  if (IsAttributeKind(DataKindOf(c.data)))
    PlotAttributeChart(c);
  else
    PlotControlChart(c);
}

}  // namespace

ChartRoutine ChartFor(int16_t chartChoice) {
  static constexpr ChartRoutine kCharts[] = {
      PlotChartOfKind,      // 1: Xbar and R, individuals and moving range, or the attribute chart
      PlotCapabilityChart,  // 2: capability histogram with its statistics
      PlotNormalChart,      // 3: normal probability chart
  };
  if (chartChoice < 1 || chartChoice > 3) return nullptr;
  return kCharts[chartChoice - 1];
}

}  // namespace suite::hpgl
