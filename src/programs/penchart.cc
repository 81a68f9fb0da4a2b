// PENCHART: the plotting program of the control-chart half, started by the report program with
// the shared block (or with --block FILE).
#include "hpgl/penchart.h"

#include <cstdio>

#include "charts/chart_errors.h"
#include "charts/chart_hand_off.h"
#include "platform/clock.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  suite::ChartColours colours;
  return suite::RunProgram(
      "PENCHART",
      [&](suite::Program& program) {
        suite::IncomingChartBlock in =
            suite::LoadIncomingChartBlock(argc, argv, suite::BlockView::kPlot);
        if (!in.Loaded()) {
          std::fprintf(stderr, "PENCHART: %s\n",
                       in.state == suite::IncomingChartBlock::State::kRefused
                           ? in.message.c_str()
                           : "needs the control-chart block (started by the report program, or "
                             "--block FILE)");
          suite::EndProgram(2);
        }
        colours = suite::ChartColoursFor(in.set);
        suite::hpgl::Penchart p{program.term, in.set, colours, {}};
        p.settings.today = suite::DateText();
        suite::hpgl::RunPenchart(p);
      },
      [&](suite::Program& program, const suite::RunError& error) {
        suite::HandleChartError(program, error, colours, suite::kPlotErrorStyle);
      });
}
