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
#include "spcview/cell_option_screen.h"
#include "spcview/data_table.h"
#include "spcview/findings.h"
#include "spcview/screen_charts.h"
#include "spcview/spcview_field.h"

namespace suite {
namespace {

// Menu selections after the "CAP" shift.
enum Selection {
  kDataTable = 1,
  kXbarR = 2,
  kIndividuals = 3,
  kHistogram = 4,
  kCapability = 5,
  kNormal = 6,
  kPlotting = 7,
  kBatch = 8,
};

// The report code of a capability module's menu item (kHistogram onwards).
const char* CapabilityReportCode(int selection) {
  return kCapabilityReports[selection - kHistogram].code;
}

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

// The menu. Sets selection and lastScan (59, 60 or 68 when a function key ended the input).
void ShowMenu(Terminal& t, SpcviewState& s) {
  const DataKindInfo& kind = InfoOf(s.block);
  const bool cap = kind.readings;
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
  t.PrintAt(5, 2, "1. DATA TABLE");
  int base = 2;
  if (!cap) {
    t.PrintAt(6, 2, "2. X BAR AND R CHARTS");
    t.PrintAt(7, 2, "3. INDIVIDUAL MEASUREMENTS CHART");
    t.PrintAt(11, 2, "7. HP PLOTTING, PLOTTER/PRINTER");
    t.PrintAt(12, 2, "8. BATCH REPORTING");
    base = 4;
  }
  int k = 0;
  for (const CapabilityReport& report : kCapabilityReports) {
    t.PrintAt(base + 4 + k, 2, std::to_string(base + k) + ". " + report.label);
    ++k;
  }

  const std::string endKeys{scan::kF1, scan::kF2, scan::kF10};
  const std::optional<int> choice = AskMenuSelection(t, s, endKeys, [&](int n) {
    return kind.lastMenuItem == 0 || (n >= 1 && n <= kind.lastMenuItem);
  });
  if (choice) s.selection = cap && *choice > 1 ? *choice + 2 : *choice;
}

// The count check: false (after the message and F1 or F2) when too few samples are counted.
bool EnoughCounted(Terminal& t, SpcviewState& s) {
  if (s.selection == kPlotting) return true;
  return CountAllows(t, s.block, s.selection == kDataTable ? 1 : 2);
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
// enhanced printout hands off, or returns with the note set for the menu when GX is missing.
void AfterReport(Terminal& t, SpcviewState& s, int report) {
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
    if (k == "F" && report != kDataTable) {
      ShowFindingsPage(t, s);
      continue;
    }
    if (k == "N") {
      // A printout given up leaves the chart as it was, for another try or F2.
      if (DumpScreen(t, s, "\r\n\f")) return;
      continue;
    }
    if (k == "E" && report == kXbarR) {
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

// Prints the Xbar and R charts of the current characteristic with ten empty lines after them,
// then starts the capability module (batch reporting).
[[noreturn]] void PrintBatchCharts(Terminal& t, SpcviewState& s, bool fromMenu) {
  SetDefaultCells(s.block);
  if (fromMenu) ShowPlainNotice(t);
  if (fromMenu) StartBatchLog();
  // Readings kept for the capability reports alone have no control charts: their batch pages are
  // the capability module's.
  const bool charts = !InfoOf(s.block).readings;
  if (charts) ShowXbarRCharts(t, s);
  std::string emptyLines;
  for (int i = 0; i < 10; ++i) emptyLines += "\r\n";
  for (BatchPage page : kBatchPages) {
    if (!charts) break;
    // A page given up goes no further: the batch goes on with the next one.
    std::string where;
    if (page == BatchPage::kControlCharts) {
      if (PrintWithNote(
              t, s.colours, [&] { return PrintScreen(t, emptyLines); }, &where))
        LogBatchPage(where, "X BAR AND R CHARTS");
    } else if (page == BatchPage::kFindings && !s.findings.empty()) {
      const std::string text = FindingsText(s);
      if (PrintWithNote(
              t, s.colours, [&] { return PrintTextJob(text); }, &where))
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

// Runs menu items 1 to 3 and what follows them on their screens.
void RunReport(Terminal& t, SpcviewState& s) {
  ClearMessageArea(t);
  int scanCode = 0;
  if (s.selection == kDataTable) {
    DataTableContext c = TableContext(s);
    auto print = [&] { PrintDataTable(t, s); };
    if (InfoOf(s.block).readings) {
      scanCode = ShowReadingTable(t, c, print);
    } else {
      ShowPlainNotice(t);
      LoadCodes(t, s);
      scanCode = ShowSampleTable(t, c, print);
    }
  } else if (s.selection == kXbarR) {
    scanCode = ShowXbarRCharts(t, s);
  } else {
    scanCode = ShowIndividualsChart(t, s);
  }
  s.lastScan = scanCode;
  if (scanCode != scan::kF2) AfterReport(t, s, s.selection);
  if (s.selection != kDataTable) LeaveChart(t, s);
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
  return PrintWithNote(t, s.colours, [&] { return PrintTextJob(text); });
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
  for (;;) {
    ShowMenu(t, s);
    if (s.lastScan == scan::kF1) {
      if (s.block.CharacteristicNo < s.block.CharacteristicCount)
        BackToDataManager(t, s, kHandOffNextCharacteristic);
      continue;
    }
    if (s.lastScan == scan::kF2) BackToDataManager(t, s, kHandOffReturn);
    if (s.lastScan == scan::kF10) QuickExit(t, s);
    if (!EnoughCounted(t, s)) continue;
    switch (s.selection) {
      case kBatch:
        BatchReporting(t, s);
        break;
      case kHistogram:
      case kCapability: {
        SetDefaultCells(s.block);
        const bool histogram = s.selection == kHistogram;
        int scanCode =
            AskCellOptions(t, s, histogram ? CellReport::kHistogram : CellReport::kCapability);
        BuildCellOptions(s.block, s.cells);
        if (scanCode == scan::kF2) break;
        StartCapabilityModule(t, s, CapabilityReportCode(s.selection));
      }
      case kNormal:
        StartCapabilityModule(t, s, CapabilityReportCode(s.selection));
      case kPlotting:
        ShowReportNotice(t);
        s.block.PlotMinimum1 = 2;
        s.block.PlotMinimum2 = 2;
        HandOff(t, s, "PENCHART");
      case kDataTable:
      case kXbarR:
      case kIndividuals:
        RunReport(t, s);
        break;
      default:
        break;
    }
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
  return RunReportProgram("SPCVIEW", argc, argv, BlockProblem, RunReports);
}

}  // namespace suite
