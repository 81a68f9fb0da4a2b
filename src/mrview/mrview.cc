#include "mrview/mrview.h"

#include <cctype>
#include <optional>
#include <string>

#include "charts/block_refusal.h"
#include "charts/chart_errors.h"
#include "charts/chart_hand_off.h"
#include "charts/chart_screen.h"
#include "charts/control_limits.h"
#include "hpgl/control_chart.h"
#include "platform/core/clock.h"
#include "platform/core/number_text.h"
#include "platform/terminal/keys.h"
#include "spcview/data_table.h"
#include "spcview/screen_charts.h"
#include "spcview/spcview.h"
#include "spcview/spcview_field.h"

namespace suite {
namespace {

enum Selection { kDataTable = 1, kCharts = 2, kPlotting = 3 };

// The menu. Sets selection, or lastScan for F2 and F10.
void ShowMenu(Terminal& t, SpcviewState& s) {
  DrawChartScreen(t, s.block, s.colours, "REPORT SELECTION");
  t.PrintAt(14, 49, "<F2> EXIT   <F10> QUICK EXIT");
  t.PrintAt(16, 49, "ENTER SELECTION:");
  t.PrintAt(5, 2, "1. DATA TABLE");
  t.PrintAt(6, 2, "2. INDIVIDUALS AND MOVING RANGE CHARTS");
  t.PrintAt(7, 2, "3. HP PLOTTING");
  const std::string endKeys{scan::kF2, scan::kF10};
  const std::optional<int> choice =
      AskMenuSelection(t, s, endKeys, [](int n) { return n >= kDataTable && n <= kPlotting; });
  if (choice) s.selection = *choice;
}

// The count check of the data table (1 counted sample) and the charts (2): false, after the
// message and F1 or F2, when too few samples are counted.
bool EnoughCounted(Terminal& t, SpcviewState& s) {
  if (s.selection == kPlotting) return true;
  return CountAllows(t, s.block, s.selection == kDataTable ? 1 : 2);
}

void ShowTable(Terminal& t, SpcviewState& s) {
  ShowPlainNotice(t);
  LoadCodes(t, s);
  DataTableContext c{s.block, s.codes, s.valueTemplate, s.colours};
  ShowSampleTable(t, c, [&] { PrintText(t, s, SampleTableText(c, DateText())); });
}

// The individuals and moving-range charts: the statistics and limits as the plotting program
// works them out (written into the block, as it writes them), then the charts; N or P prints the
// screen, F2 goes back to the menu.
void ShowCharts(Terminal& t, SpcviewState& s) {
  hpgl::ComputeIndividualsStatistics(s.block);
  const hpgl::ControlChartValues v = hpgl::ComputeControlChartValues(s.block);
  XbarRLimits limits;
  limits.UclXbar = v.XbarUcl;
  limits.LclXbar = v.XbarLcl;
  limits.CentreXbar = s.block.GrandAverage;
  limits.UclRange = v.RangeUcl;
  limits.CentreRange = s.block.AverageRange;
  limits.LimitsSpecified = !IsNotGiven(s.block.SpecLclXbar);
  ShowMovingRangeCharts(t, s, limits);
  for (;;) {
    Key k = t.WaitKey();
    if (k.size() == 1) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
    if (k == "N" || k == "P") {
      DumpScreen(t, s);
      PrintText(t, s, "\r\n\f");
      break;
    }
    if (IsExtended(k) && k[1] == scan::kF2) break;
  }
  LeaveChart(t, s);
}

[[noreturn]] void RunMenu(Terminal& t, SpcviewState& s) {
  for (;;) {
    ShowMenu(t, s);
    if (s.lastScan == kScanF2) BackToDataManager(t, s, 2);
    if (s.lastScan == kScanF10) QuickExit(t, s);
    if (!EnoughCounted(t, s)) continue;
    ClearMessageArea(t);
    switch (s.selection) {
      case kDataTable:
        ShowTable(t, s);
        break;
      case kCharts:
        ShowCharts(t, s);
        break;
      case kPlotting:
        ShowReportNotice(t);
        s.block.PlotMinimum1 = 2;
        s.block.PlotMinimum2 = 2;
        HandOff(t, s, "PENCHART");
    }
  }
}

}  // namespace

int MrviewMain(int argc, char** argv) {
  return RunReportProgram("MRVIEW", argc, argv, MovingRangeBlockProblem, RunMenu);
}

}  // namespace suite
