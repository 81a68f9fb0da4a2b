// The capability and normal charts and the attribute chart under libFuzzer: any block that reads is
// either drawn, refused as a chart that cannot be drawn, or stopped by a run-time error (a value
// too large to write); nothing crashes or reads outside the block.
#include <cstdint>
#include <string>

#include "charts/block_refusal.h"
#include "charts/chart_block_text.h"
#include "hpgl/attribute_plot.h"
#include "hpgl/capability_chart.h"
#include "hpgl/plot_settings.h"
#include "platform/core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  suite::ChartDataSet block;
  std::string message;
  if (!suite::ReadChartBlock(text, block, message, suite::BlockView::kPlot)) return 0;
  // The plot program takes only what its door lets in.
  if (!suite::ChartBlockProblem(block).empty()) return 0;
  for (suite::hpgl::ChartRoutine routine :
       {&suite::hpgl::PlotCapabilityChart, &suite::hpgl::PlotNormalChart,
        &suite::hpgl::PlotAttributeChart}) {
    suite::ChartDataSet d = block;
    suite::hpgl::StringOutput sink;
    suite::hpgl::PlotStream out(sink);
    suite::hpgl::PlotSettings settings;
    settings.valueTemplate = suite::ValueTemplate(d);
    settings.today = "12-23-2026";
    suite::hpgl::ChartContext c{d, settings, out, nullptr};
    try {
      routine(c);
    } catch (const suite::hpgl::ChartNotDrawn&) {
      if (!sink.text().empty()) __builtin_trap();  // refused before anything is written
    } catch (const suite::RunError&) {
    }
  }
  return 0;
}
