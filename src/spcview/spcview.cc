#include "spcview/spcview.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

#include "charts/action_codes.h"
#include "charts/batch_log.h"
#include "charts/block_refusal.h"
#include "charts/capability_reports.h"
#include "charts/cell_options.h"
#include "charts/chart_codes.h"
#include "charts/chart_errors.h"
#include "charts/data_kind.h"
#include "charts/run_rules.h"
#include "platform/core/clock.h"
#include "platform/core/number_text.h"
#include "platform/files/printer.h"
#include "platform/graphics/graphics_screen.h"
#include "platform/runtime/launcher.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/print_screen.h"
#include "spcview/attribute_screen.h"
#include "spcview/cell_option_screen.h"
#include "spcview/data_table.h"
#include "spcview/findings.h"
#include "spcview/limits_output.h"
#include "spcview/screen_charts.h"
#include "spcview/spcview_field.h"

namespace suite {
namespace {

// The reports a menu item runs on SPCVIEW's own screens; the screens after them (the printout
// keys, the findings page) depend on which it was.
enum class Report { kDataTable, kXbarR, kIndividuals, kAttributeChart };

struct MenuItem;
using MenuAction = void (*)(Terminal& t, SpcviewState& s, const MenuItem& item);

// One item of the REPORT SELECTION menu: the number typed for it (it stands on row number + 4),
// its label, the counted samples it needs (0: none checked), what it runs, and the capability
// module's report it starts, if any.
struct MenuItem {
  int number;
  std::string label;
  int needed;
  MenuAction run;
  const CapabilityReport* capability = nullptr;
};

[[noreturn]] void StartCapabilityModule(Terminal& t, SpcviewState& s, const char* report) {
  ShowReportNotice(t);
  s.block.ReportCode = report;
  HandOff(t, s, "CPKVIEW");
}

DataTableContext TableContext(SpcviewState& s) {
  return DataTableContext{s.block, s.codes, s.valueTemplate, s.colours};
}

void PrintDataTable(Terminal& t, SpcviewState& s) {
  DataTableContext c = TableContext(s);
  PrintText(
      t, s,
      InfoOf(s.block).readings ? ReadingTableText(c, DateText()) : SampleTableText(c, DateText()));
}

Key Upper(Key k) {
  if (k.size() == 1) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
  return k;
}

void RunReport(Terminal& t, SpcviewState& s, Report report);
void BatchReporting(Terminal& t, SpcviewState& s);

// The hooks of the menu items.
void RunDataTableItem(Terminal& t, SpcviewState& s, const MenuItem&) {
  RunReport(t, s, Report::kDataTable);
}
void RunXbarRItem(Terminal& t, SpcviewState& s, const MenuItem&) {
  RunReport(t, s, Report::kXbarR);
}
void RunIndividualsItem(Terminal& t, SpcviewState& s, const MenuItem&) {
  RunReport(t, s, Report::kIndividuals);
}
void RunAttributeChartItem(Terminal& t, SpcviewState& s, const MenuItem&) {
  RunReport(t, s, Report::kAttributeChart);
}
// The histogram and the capability report ask for the cell options first; F2 there goes back to
// the menu.
void RunCellReportItem(Terminal& t, SpcviewState& s, const MenuItem& item) {
  SetDefaultCells(s.block);
  const bool histogram = item.capability == &kCapabilityReports[0];
  int scanCode = AskCellOptions(t, s, histogram ? CellReport::kHistogram : CellReport::kCapability);
  BuildCellOptions(s.block, s.cells);
  if (scanCode == scan::kF2) return;
  StartCapabilityModule(t, s, item.capability->code);
}
void RunCapabilityItem(Terminal& t, SpcviewState& s, const MenuItem& item) {
  StartCapabilityModule(t, s, item.capability->code);
}
void RunPlottingItem(Terminal& t, SpcviewState& s, const MenuItem&) {
  ShowReportNotice(t);
  s.block.PlotMinimum1 = 2;
  s.block.PlotMinimum2 = 2;
  HandOff(t, s, "PENCHART");
}
void RunBatchItem(Terminal& t, SpcviewState& s, const MenuItem&) {
  BatchReporting(t, s);
}

// The capability module's reports as menu items numbered from `first`.
void AddCapabilityItems(std::vector<MenuItem>& items, int first) {
  int number = first;
  for (const CapabilityReport& report : kCapabilityReports) {
    const bool cells = &report != &kCapabilityReports[2];
    items.push_back(
        {number++, report.label, 2, cells ? RunCellReportItem : RunCapabilityItem, &report});
  }
}

// The menu of a data kind: readings ("CAP") have the data table and the capability reports;
// attribute data the data table, their chart, plotting and batch reporting; measurements (and a
// kind the suite does not know) every item.
std::vector<MenuItem> MenuOf(const DataKindInfo& kind) {
  std::vector<MenuItem> items{{1, "DATA TABLE", 1, RunDataTableItem}};
  if (kind.readings) {
    AddCapabilityItems(items, 2);
    return items;
  }
  if (kind.attribute) {
    items.push_back({2, std::string(kind.text) + " CHART", 2, RunAttributeChartItem});
  } else {
    items.push_back({2, "X BAR AND R CHARTS", 2, RunXbarRItem});
    items.push_back({3, "INDIVIDUAL MEASUREMENTS CHART", 2, RunIndividualsItem});
    AddCapabilityItems(items, 4);
  }
  items.push_back({7, "HP PLOTTING, PLOTTER/PRINTER", 0, RunPlottingItem});
  items.push_back({8, "BATCH REPORTING", 2, RunBatchItem});
  return items;
}

// The menu. Returns the item chosen and sets lastScan (59, 60 or 68 when a function key ended
// the input, and no item then). A kind the suite does not know takes any number; one without an
// item does nothing.
const MenuItem* ShowMenu(Terminal& t, SpcviewState& s, const std::vector<MenuItem>& items) {
  const DataKindInfo& kind = InfoOf(s.block);
  DrawChartScreen(t, s.block, s.colours, "REPORT SELECTION");
  t.PrintAt(13, 49, "<F1> NEXT CHARACTERISTIC");
  t.PrintAt(14, 49, "<F2> EXIT   <F10> QUICK EXIT");
  t.PrintAt(16, 49, "ENTER SELECTION:");
  t.PrintAt(19, 49, "<P> To Print Reports");
  if (s.enhancedUnavailable) {
    t.PrintAt(22, 49, "*** Enhanced Printout not    ");
    t.PrintAt(23, 49, "    available.               ");
    s.enhancedUnavailable = false;
  }
  auto itemOf = [&](int n) -> const MenuItem* {
    for (const MenuItem& item : items)
      if (item.number == n) return &item;
    return nullptr;
  };
  for (const MenuItem& item : items)
    t.PrintAt(item.number + 4, 2, std::to_string(item.number) + ". " + item.label);

  const std::string endKeys{scan::kF1, scan::kF2, scan::kF10};
  const std::optional<int> choice = AskMenuSelection(
      t, s, endKeys, [&](int n) { return kind.lastMenuItem == 0 || itemOf(n) != nullptr; });
  if (!choice) return nullptr;
  s.selection = *choice;
  return itemOf(*choice);
}

// The printout pop-up over a chart: the answer key in upper case. F2 only closes it.
Key PrintoutPopUp(Terminal& t, SpcviewState& s) {
  GraphicsScreen& g = *t.graphics();
  const int w = s.cellWidth, h = s.cellHeight;
  const int x0 = 29 * w - 20, y0 = 9 * h - 20, x1 = 53 * w + 20, y1 = 16 * h + 20;
  GraphicsScreen::SavedRect saved = g.Save(x0, y0, x1, y1);
  g.FillBox(x0, y0, x1, y1, false);
  g.Box(x0 + 10, y0 + 10, x1 - 10, y1 - 10);
  t.PrintAt(10, 40, "MENU");
  t.PrintAt(12, 30, "<N>   Normal Printout");
  t.PrintAt(13, 30, "<E>   Enhanced Printout");
  t.PrintAt(15, 30, "<F2>  Exit");
  Key k = Upper(t.WaitKey());
  g.FillBox(x0, y0, x1, y1, false);
  g.Restore(saved);
  return k;
}

// Waits on a report's screen for a printout or F2. Returns after F2 or a normal printout; the
// enhanced printout (of a control chart: Xbar and R, or an attribute chart) hands off, or returns
// with the note set for the menu when GX is missing.
void AfterReport(Terminal& t, SpcviewState& s, Report report) {
  for (;;) {
    Key k = Upper(t.WaitKey());
    if (k == "P") {
      if (!t.graphics()) {
        // The reading table in text mode has no chart to lay the pop-up over: P prints the
        // table, as it does on the table's own pages.
        PrintDataTable(t, s);
        return;
      }
      k = PrintoutPopUp(t, s);
      // F2 in the pop-up only closes it.
      if (IsExtended(k) && k[1] == scan::kF2) continue;
    }
    if (IsExtended(k) && k[1] == scan::kF2) return;
    if (k == "F" && report != Report::kDataTable) {
      ShowFindingsPage(t, s);
      continue;
    }
    if (k == "N") {
      // A printout given up leaves the chart as it was, for another try or F2.
      if (DumpScreen(t, s, "\r\n\f")) return;
      continue;
    }
    if (k == "E" && (report == Report::kXbarR || report == Report::kAttributeChart)) {
      if (!ProgramExists("GX")) {
        s.enhancedUnavailable = true;
        return;
      }
      s.block.HandOffCode = kHandOffPlotControlChart;
      ShowPlainNotice(t);
      HandOff(t, s, "PENCHART");
    }
  }
}

// Prints the control chart of the current characteristic (the Xbar and R charts, or the attribute
// chart) with ten empty lines after it and its FINDINGS page, then starts the capability module
// (batch reporting).
[[noreturn]] void PrintBatchCharts(Terminal& t, SpcviewState& s, bool fromMenu) {
  SetDefaultCells(s.block);
  if (fromMenu) ShowPlainNotice(t);
  if (fromMenu) StartBatchLog();
  // Readings kept for the capability reports alone have no control charts: their batch pages are
  // the capability module's.
  const DataKindInfo& kind = InfoOf(s.block);
  const bool charts = !kind.readings;
  const std::string chartPage =
      kind.attribute ? std::string(kind.text) + " CHART" : std::string("X BAR AND R CHARTS");
  if (kind.attribute) {
    ShowAttributeChart(t, s);
  } else if (charts) {
    ShowXbarRCharts(t, s);
  }
  std::string emptyLines;
  for (int i = 0; i < 10; ++i) emptyLines += "\r\n";
  for (BatchPage page : kBatchPages) {
    if (!charts) break;
    // A page given up goes no further: the batch goes on with the next one.
    std::string where;
    if (page == BatchPage::kControlCharts) {
      if (PrintWithNote(
              t, s.colours, [&] { return PrintScreen(t, emptyLines); }, &where))
        LogBatchPage(where, chartPage);
    } else if (page == BatchPage::kFindings && !s.findings.empty()) {
      const std::string text = FindingsText(s);
      if (PrintWithNote(
              t, s.colours, [&] { return PrintTextJob(text, t.printWatch()); }, &where))
        LogBatchPage(where, "FINDINGS");
    }
  }
  if (fromMenu) {
    t.Cls();
    t.PrintAt(12, 34, "Please Wait");
    t.PrintAt(14, 22, "Loading Capability Reporting Module");
  }
  HandOff(t, s, "CPKVIEW");
}

// Menu item 8. Returns when the user declines with F2.
void BatchReporting(Terminal& t, SpcviewState& s) {
  t.PrintAt(17, 49, "MAKE SURE PRINTER IS ON.");
  t.PrintAt(18, 49, "PRESS RETURN TO CONTINUE.");
  for (;;) {
    Key k = t.WaitKey();
    if (k.size() == 1 && k[0] == kEnter) break;
    if (IsExtended(k) && k[1] == scan::kF2) {
      ShowReportNotice(t);
      return;
    }
  }
  s.block.HandOffCode = kHandOffBatchStarted;
  PrintBatchCharts(t, s, true);
}

[[noreturn]] void BatchContinuation(Terminal& t, SpcviewState& s) {
  if (s.block.ActiveCount < 2) HandOff(t, s, "CHARTMGR");
  PrintBatchCharts(t, s, false);
}

// Runs a report on SPCVIEW's own screens and what follows it there.
void RunReport(Terminal& t, SpcviewState& s, Report report) {
  ClearMessageArea(t);
  int scanCode = 0;
  if (report == Report::kDataTable) {
    DataTableContext c = TableContext(s);
    auto print = [&] { PrintDataTable(t, s); };
    if (InfoOf(s.block).readings) {
      scanCode = ShowReadingTable(t, c, print);
    } else {
      ShowPlainNotice(t);
      LoadCodes(t, s);
      scanCode = ShowSampleTable(t, c, print);
    }
  } else if (report == Report::kXbarR) {
    scanCode = ShowXbarRCharts(t, s);
  } else if (report == Report::kAttributeChart) {
    scanCode = ShowAttributeChart(t, s);
  } else {
    scanCode = ShowIndividualsChart(t, s);
  }
  s.lastScan = scanCode;
  if (scanCode != scan::kF2) AfterReport(t, s, report);
  if (report != Report::kDataTable) LeaveChart(t, s);
}

}  // namespace

// Starts another program with the block. A start that fails for a reason the user can put
// right (a disk or device error) is shown on row 25 and tried again after F10; a missing program
// is a system error.
[[noreturn]] void HandOff(Terminal& t, SpcviewState& s, const std::string& program) {
  RetryStep(t, s.colours, kReportErrorStyle,
            [&] { StartWithChartBlock(t.backend(), program, s.block); });
  throw std::logic_error("the start of " + program + " returned");
}

[[noreturn]] void BackToDataManager(Terminal& t, SpcviewState& s, int16_t code) {
  s.block.HandOffCode = code;
  ShowLoadingNotice(t);
  HandOff(t, s, "CHARTMGR");
}

[[noreturn]] void QuickExit(Terminal& t, SpcviewState& s) {
  s.block.HandOffCode = kHandOffReturn;
  RetryStep(t, s.colours, kReportErrorStyle, [&] { StartProgram(t.backend(), "QUALDESK"); });
  throw std::logic_error("the start of QUALDESK returned");
}

// A printer that failed part-way prints the text again from the top after F10.
bool PrintText(Terminal& t, SpcviewState& s, const std::string& text) {
  return PrintWithNote(t, s.colours, [&] { return PrintTextJob(text, t.printWatch()); });
}

bool DumpScreen(Terminal& t, SpcviewState& s, std::string_view after) {
  return PrintWithNote(t, s.colours, [&] { return PrintScreen(t, after); });
}

// Leaves a chart for the menu: the colour adapter goes back to the text mode, cursor hidden.
void LeaveChart(Terminal& t, SpcviewState& s) {
  if (s.ColourAdapter()) {
    t.SetGraphicsMode(GraphicsMode::kText);
    t.ShowCursor(false);
  }
}

bool CountAllows(Terminal& t, const ChartDataSet& block, int needed) {
  if (block.ActiveCount >= needed) return true;
  ShowCountMessage(t, block, needed);
  for (;;) {
    Key k = t.WaitKey();
    if (IsExtended(k) && (k[1] == scan::kF1 || k[1] == scan::kF2)) return false;
  }
}

std::string CodeFlagsOf(const ChartDataSet& block) {
  return block.DisplayFlags.size() > 1 ? block.DisplayFlags.substr(1) : std::string();
}

void LoadCodes(Terminal& t, SpcviewState& s) {
  if (!s.KeepsCodes()) return;
  RetryStep(t, s.colours, kReportErrorStyle, [&] {
    std::string message;
    // The file name was checked at start-up (BlockProblem); a block that names no plain file
    // cannot get here.
    if (!LoadActionCodes(s.block, s.codes, s.codeFile, message))
      RaiseError(kErrBadFileName, "corrective-action codes");
  });
}

namespace {

// What both report programs need of a block besides its kind.
std::string ReportBlockProblem(const ChartDataSet& block) {
  std::string problem = ChartBlockProblem(block);
  if (!problem.empty()) return problem;
  if (!ParseRuleSet(block.RuleSet)) return "THE RULE SET IS NONE OF SUITE, WECO AND NELSON.";
  if (CodeFlagsOf(block) != "N") {
    std::string message;
    if (ActionCodeFileName(block, message).empty()) return message;
  }
  return {};
}

}  // namespace

std::string BlockProblem(const ChartDataSet& block) {
  if (ReportProgramFor(block) != "SPCVIEW")
    return "MOVING-RANGE DATA BELONG TO THE MOVING-RANGE PROGRAM.";
  return ReportBlockProblem(block);
}

std::string MovingRangeBlockProblem(const ChartDataSet& block) {
  if (!block.DataKind.empty() && ReportProgramFor(block) != "MRVIEW")
    return "ONLY MOVING-RANGE (MVG) DATA BELONG TO THIS PROGRAM.";
  return ReportBlockProblem(block);
}

void StartUp(Terminal& t, SpcviewState& s) {
  const DisplayAdapter display = DisplayAdapterOf(s.block);
  if (display == DisplayAdapter::kColour) {
    t.SetGraphicsMode(GraphicsMode::kText);
    s.cellWidth = 8;
    s.cellHeight = 8;
  } else {
    t.SetGraphicsMode(GraphicsMode::k720x348);
    s.cellWidth = 9;
    s.cellHeight = 14;
  }
  t.ShowCursor(false);
  if (display != DisplayAdapter::kOther) {
    t.ShowCursor(true);
    t.CursorShape(0, 7);
  }
  s.colours = ChartColoursFor(s.block);
  s.sampleLabel = SampleLabel(s.block);
  s.codeFlags = CodeFlagsOf(s.block);
  if (s.block.DisplayFlags.size() > 1) s.block.DisplayFlags.resize(1);
  s.valueTemplate = ValueTemplate(s.block);
  s.fineTemplate = FineTemplate(s.block);
  s.enhancedUnavailable = false;
}

void RunReports(Terminal& t, SpcviewState& s) {
  if (s.block.HandOffCode == kHandOffContinueBatch) BatchContinuation(t, s);
  // Where a printout the plotting program made for this program went.
  if (const std::string note = TakeCarriedNote(); !note.empty())
    t.ShowNote(note, note == kNotPrintedNote);
  const std::vector<MenuItem> items = MenuOf(InfoOf(s.block));
  if (s.block.HandOffCode == kHandOffShowChart) {
    // Asked for by the data manager's ADD SAMPLES form: the chart (item 2), then back to it.
    for (const MenuItem& item : items) {
      if (item.number != 2 || item.capability != nullptr) continue;
      if (item.needed == 0 || CountAllows(t, s.block, item.needed)) item.run(t, s, item);
    }
    BackToDataManager(t, s, kHandOffBackToForm);
  }
  for (;;) {
    const MenuItem* item = ShowMenu(t, s, items);
    if (s.lastScan == scan::kF1) {
      if (s.block.CharacteristicNo < s.block.CharacteristicCount)
        BackToDataManager(t, s, kHandOffNextCharacteristic);
      continue;
    }
    if (s.lastScan == scan::kF2) BackToDataManager(t, s, kHandOffReturn);
    if (s.lastScan == scan::kF10) QuickExit(t, s);
    // The count check: after the message and F1 or F2, back to the menu.
    if (item && item->needed > 0 && !CountAllows(t, s.block, item->needed)) continue;
    if (item) item->run(t, s, *item);
  }
}

int RunReportProgram(const std::string& name, int argc, char** argv, ChartBlockCheck problem,
                     void (*reports)(Terminal&, SpcviewState&)) {
  SpcviewState s;
  return RunProgram(
      name,
      [&](Program& p) {
        // Taken inside the program, so that the run-time has seen the block arrive.
        s.block = TakeUsableChartBlock(p.term, argc, argv, "REPORT PROGRAM", problem).set;
        StartUp(p.term, s);
        reports(p.term, s);
      },
      [&](Program& p, const RunError& e) {
        HandleChartError(p, e, s.colours, kReportErrorStyle, [&] {
          Terminal& t = p.term;
          t.SetGraphicsMode(s.ColourAdapter() ? GraphicsMode::kText : GraphicsMode::k720x348);
          BackToDataManager(t, s, s.block.HandOffCode);
        });
      });
}

int SpcviewMain(int argc, char** argv) {
  if (auto status = WriteFindingsIfAsked(argc, argv, BlockProblem, ReportFindings)) return *status;
  if (auto status = WriteLimitsIfAsked(argc, argv)) return *status;
  return RunReportProgram("SPCVIEW", argc, argv, BlockProblem, RunReports);
}

}  // namespace suite
