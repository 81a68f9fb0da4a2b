#include "spcview/screen_charts.h"

#include "charts/chart_screen.h"
#include "charts/control_limits.h"
#include "platform/clock.h"
#include "platform/graphics_screen.h"

namespace suite {
namespace {

// The texts every chart screen carries: the title centred over the charts and the date.
void DrawChartHeading(Terminal& t, const SpcviewState& s, const char* chart) {
  const int length = static_cast<int>(s.block.ReportTitle.size());
  t.PrintAt(1, (66 - length) / 2 > 0 ? (66 - length) / 2 : 1, s.block.ReportTitle);
  t.PrintAt(1, 65, "DATE: " + DateText());
  t.PrintAt(3, 19, chart);
}

}  // namespace

void SwitchToChartScreen(Terminal& t, const SpcviewState& s) {
  if (s.ColourAdapter()) {
    t.SetGraphicsMode(GraphicsMode::kText);
    t.Cls();
    t.SetGraphicsMode(GraphicsMode::k640x200);
  } else {
    t.Cls();
  }
}

int ShowXbarRCharts(Terminal& t, SpcviewState& s) {
  // GrandAverage and AverageRange are lent to the limits while the report runs.
  const float grandAverage = s.block.GrandAverage, averageRange = s.block.AverageRange;
  ClearMessageArea(t);
  XbarRLimits limits = ComputeXbarRLimits(s.block);
  (void)limits;
  SwitchToChartScreen(t, s);
  LoadCodes(s);
  DrawChartHeading(t, s, "X BAR CHART");
  s.block.GrandAverage = grandAverage;
  s.block.AverageRange = averageRange;
  return 0;
}

int ShowIndividualsChart(Terminal& t, SpcviewState& s) {
  ClearMessageArea(t);
  IndividualLimits limits = ComputeIndividualLimits(s.block);
  (void)limits;
  SwitchToChartScreen(t, s);
  DrawChartHeading(t, s, "INDIVIDUAL MEASUREMENTS");
  return 0;
}

}  // namespace suite
