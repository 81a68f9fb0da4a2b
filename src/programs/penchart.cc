// PENCHART: the plotting program of the control-chart half, started by the report program with
// the shared block (or with --block FILE).
#include "penchart/penchart.h"

#include "charts/block_refusal.h"
#include "charts/chart_errors.h"
#include "charts/chart_hand_off.h"
#include "platform/core/clock.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/runtime.h"

int main(int argc, char** argv) {
  const suite::CommandLineSpec spec{
      "PENCHART",
      "",
      0,
      0,
      {{"--block", "FILE", "plot from the chart block kept in FILE (read, left as it is)"}},
      "Plotting: PENCHART, GX and GXMONO"};
  // A command line that yields a status ends here, before RunProgram starts.
  if (auto status = suite::CheckCommandLine(argc, argv, spec)) return *status;
  // Both live outside the two callbacks: the error handler reads colours too, which keep their
  // initial value if the failure comes before the block has been taken.
  suite::ChartColours colours;
  suite::ChartDataSet block;
  return suite::RunProgram(
      "PENCHART",
      [&](suite::Program& program) {
        suite::IncomingChartBlock in =
            suite::TakeUsableChartBlock(program.term, argc, argv, "PLOT PROGRAM",
                                        suite::ChartBlockProblem, suite::BlockView::kPlot);
        // The block has to be in place before the colours are worked out from it. Moving in.set
        // out leaves in.carriedCellOptions, a separate member, for the move below.
        block = std::move(in.set);
        colours = suite::ChartColoursFor(block);
        suite::hpgl::Penchart p{
            program.term, block, colours, {}, std::move(in.carriedCellOptions), {}};
        p.settings.today = suite::DateText();
        suite::hpgl::RunPenchart(p);
      },
      [&](suite::Program& program, const suite::RunError& error) {
        suite::HandleChartError(program, error, colours, suite::kPlotErrorStyle);
      });
}
