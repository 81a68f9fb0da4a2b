// SPCVIEW, the report program of the control-chart half: start-up, the REPORT SELECTION menu,
// the dispatch to the data table, the screen charts and the cell options, the printing of a chart
// screen, batch reporting and the hand-offs to the data manager, the capability module, the
// plotting program and the quality-control manager.
#pragma once

#include <string>

#include "charts/chart_hand_off.h"
#include "platform/runtime.h"
#include "spcview/spcview_state.h"

namespace suite {

// Why a block cannot be reported on, or empty when it can: a characteristic must be loaded
// (a data kind), of a kind this program reports ("MVG" data has its own program), and its counts
// must lie inside the block's arrays.
std::string BlockProblem(const ChartDataSet& block);

// DisplayFlags from its second character on ("N": the study keeps no corrective-action codes).
std::string CodeFlagsOf(const ChartDataSet& block);

// Start-up: display geometry and mode, colours, sample label, the split of DisplayFlags and the
// two templates.
void StartUp(Terminal& t, SpcviewState& s);

// The whole program after start-up: the batch continuation (HandOffCode 200) or the menu loop.
// Every way out is a hand-off (or the end of the program through the error handler).
[[noreturn]] void RunReports(Terminal& t, SpcviewState& s);

// The program as the entry point runs it: takes the incoming block (refusing a missing or bad one
// with a message and the way back to the data manager), installs the handler, runs the reports.
int SpcviewMain(int argc, char** argv);

}  // namespace suite
