#include "mrview/mrview.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "capability/capability_study.h"
#include "charts/batch_log.h"
#include "charts/block_refusal.h"
#include "charts/cell_options.h"
#include "charts/chart_codes.h"
#include "charts/chart_errors.h"
#include "charts/chart_hand_off.h"
#include "charts/chart_screen.h"
#include "charts/control_limits.h"
#include "cpkview/cpkview.h"
#include "platform/core/clock.h"
#include "platform/core/number_text.h"
#include "platform/terminal/keys.h"
#include "spcview/cell_option_screen.h"
#include "spcview/data_table.h"
#include "spcview/findings.h"
#include "spcview/screen_charts.h"
#include "spcview/spcview.h"
#include "spcview/spcview_field.h"

namespace suite {
namespace {

enum Selection { kDataTable = 1, kCharts = 2, kPlotting = 3, kCapability = 4 };

// The capability report is offered for data with a specification (a SPEC or NOMINAL row).
bool HasSpecification(const ChartDataSet& block) {
  const capability::Specification spec = capability::SpecificationOf(block);
  return spec.hasLower || spec.hasUpper;
}

// The menu. Sets selection, or lastScan for F2 and F10.
void ShowMenu(Terminal& t, SpcviewState& s) {
  DrawChartScreen(t, s.block, s.colours, "REPORT SELECTION");
  t.PrintAt(14, 49, "<F2> EXIT   <F10> QUICK EXIT");
  t.PrintAt(16, 49, "ENTER SELECTION:");
  t.PrintAt(5, 2, "1. DATA TABLE");
  t.PrintAt(6, 2, "2. INDIVIDUALS AND MOVING RANGE CHARTS");
  t.PrintAt(7, 2, "3. HP PLOTTING");
  const bool capability = HasSpecification(s.block);
  if (capability) t.PrintAt(8, 2, "4. CAPABILITY");
  const std::string endKeys{scan::kF2, scan::kF10};
  const int last = capability ? kCapability : kPlotting;
  const std::optional<int> choice =
      AskMenuSelection(t, s, endKeys, [last](int n) { return n >= kDataTable && n <= last; });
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
// The limits of both charts, from the statistics the plotting program writes into the block.
XbarRLimits MovingRangeLimits(ChartDataSet& block) {
  ComputeIndividualsStatistics(block);
  return ApplyXbarRLimits(block);
}

// The findings of both charts, as the charts show them.
std::vector<RuleFinding> MovingRangeFindings(const ChartDataSet& block) {
  ChartDataSet work = block;
  const XbarRLimits limits = MovingRangeLimits(work);
  if (!AutomaticScalesHaveHeight(work, limits)) RaiseError(kErrDivisionByZero, "chart scale");
  const RuleChart upper = UpperRuleChart(work, limits, true);
  const RuleChart lower = LowerRuleChart(work, limits, true);
  return PairedFindings(RuleSetOf(work), limits, upper, &lower);
}

void ShowCharts(Terminal& t, SpcviewState& s) {
  ShowMovingRangeCharts(t, s, MovingRangeLimits(s.block));
  for (;;) {
    Key k = t.WaitKey();
    if (k.size() == 1) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
    if (k == "F") {
      ShowFindingsPage(t, s);
      continue;
    }
    if (k == "N" || k == "P") {
      // A printout given up leaves the charts as they were, for another try or F2.
      if (DumpScreen(t, s, "\r\n\f")) break;
      continue;
    }
    if (IsExtended(k) && k[1] == scan::kF2) break;
  }
  LeaveChart(t, s);
}

[[noreturn]] void RunMenu(Terminal& t, SpcviewState& s) {
  // A batch prints nothing of moving-range data: it goes on with the next characteristic instead
  // of stopping at this menu.
  if (s.block.HandOffCode == kHandOffContinueBatch) BackToDataManager(t, s, kHandOffContinueBatch);
  // Asked for by the data manager's ADD SAMPLES form: the charts, then back to it.
  if (s.block.HandOffCode == kHandOffShowChart) {
    s.selection = kCharts;
    if (EnoughCounted(t, s)) ShowCharts(t, s);
    BackToDataManager(t, s, kHandOffBackToForm);
  }
  // Where a printout the plotting program made for this program went.
  if (const std::string note = TakeCarriedNote(); !note.empty())
    t.ShowNote(note, note == kNotPrintedNote);
  for (;;) {
    ShowMenu(t, s);
    if (s.lastScan == scan::kF2) BackToDataManager(t, s, kHandOffReturn);
    if (s.lastScan == scan::kF10) QuickExit(t, s);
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
      case kCapability: {
        // As the report program's capability item: the cell options, then the capability module.
        SetDefaultCells(s.block);
        const int scanCode = AskCellOptions(t, s, CellReport::kCapability);
        BuildCellOptions(s.block, s.cells);
        if (scanCode == scan::kF2) break;
        ShowReportNotice(t);
        s.block.ReportCode = kReportCapability;
        HandOff(t, s, "CPKVIEW");
      }
    }
  }
}

}  // namespace

namespace {

// What the figures output refuses besides what the program refuses: data without a specification.
std::string FiguresBlockProblem(const ChartDataSet& block) {
  std::string problem = MovingRangeBlockProblem(block);
  if (problem.empty() && !HasSpecification(block))
    problem = "THE CHARACTERISTIC HAS NO SPECIFICATION (A SPEC OR NOMINAL ROW).";
  return problem;
}

}  // namespace

int MrviewMain(int argc, char** argv) {
  if (auto status =
          RunScriptOption(argc, argv, "--figures", FiguresBlockProblem, CapabilityFiguresText))
    return *status;
  if (auto status = WriteFindingsIfAsked(argc, argv, MovingRangeBlockProblem, MovingRangeFindings))
    return *status;
  return RunReportProgram("MRVIEW", argc, argv, MovingRangeBlockProblem, RunMenu);
}

}  // namespace suite
