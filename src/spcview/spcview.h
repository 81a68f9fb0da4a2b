// SPCVIEW, the report program of the control-chart half: start-up, the REPORT SELECTION menu,
// the dispatch to the data table, the screen charts and the cell options, the printing of a chart
// screen, batch reporting and the hand-offs to the data manager, the capability module, the
// plotting program and the quality-control manager.
#pragma once

#include <string>
#include <string_view>

#include "charts/block_refusal.h"
#include "charts/chart_hand_off.h"
#include "platform/runtime/runtime.h"
#include "spcview/spcview_state.h"

namespace suite {

// Why a block cannot be reported on, or empty when it can: a characteristic must be loaded
// (a data kind), of a kind this program reports ("MVG" data has its own program), and its counts
// must lie inside the block's arrays.
std::string BlockProblem(const ChartDataSet& block);
// The same for the moving-range report program, which takes "MVG" data only.
std::string MovingRangeBlockProblem(const ChartDataSet& block);

// Starts another program with the block. A start that fails for a reason the user can put right
// (a disk or device error) is shown on row 25 and tried again after F10; a missing program is a
// system error.
[[noreturn]] void HandOff(Terminal& t, SpcviewState& s, const std::string& program);
// The loading notice, then the data manager with the block and `code`.
[[noreturn]] void BackToDataManager(Terminal& t, SpcviewState& s, int16_t code);
// F10: the quality-control manager, fresh.
[[noreturn]] void QuickExit(Terminal& t, SpcviewState& s);

// The count check before a report: true when at least `needed` samples (readings for "CAP"
// data) are counted; otherwise the minimum-count message, a wait for F1 or F2, and false.
bool CountAllows(Terminal& t, const ChartDataSet& block, int needed);

// Sends text to the printer as one job (PrintWithNote): a failure is shown on row 25, F10 sends
// the whole job again, F2 gives it up. The note after it says where it went, or that nothing was
// printed. True when it was printed.
bool PrintText(Terminal& t, SpcviewState& s, const std::string& text);
// The screen as it shows, to the printer as one page with the printer text `after` that ends it
// (as PrintText does).
bool DumpScreen(Terminal& t, SpcviewState& s, std::string_view after);
// Leaves a chart for the menu: the colour adapter goes back to the text mode, cursor hidden.
void LeaveChart(Terminal& t, SpcviewState& s);

// DisplayFlags from its second character on ("N": the study keeps no corrective-action codes).
std::string CodeFlagsOf(const ChartDataSet& block);

// Start-up: display geometry and mode, colours, sample label, the split of DisplayFlags and the
// two templates.
void StartUp(Terminal& t, SpcviewState& s);

// The whole program after start-up: the batch continuation (HandOffCode 200) or the menu loop.
// Every way out is a hand-off (or the end of the program through the error handler).
[[noreturn]] void RunReports(Terminal& t, SpcviewState& s);

// A report program as its entry point runs it: takes the incoming block (refusing one that
// `problem` finds fault with, with a message and the way back to the data manager), starts up,
// installs the handler that goes back to the data manager, and runs `reports`.
int RunReportProgram(const std::string& name, int argc, char** argv, ChartBlockCheck problem,
                     void (*reports)(Terminal&, SpcviewState&));

// The program as the entry point runs it: takes the incoming block (refusing a missing or bad one
// with a message and the way back to the data manager), installs the handler, runs the reports.
int SpcviewMain(int argc, char** argv);

}  // namespace suite
