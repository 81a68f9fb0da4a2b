// The way a control-chart program refuses a block it cannot work on: started without a block,
// with one that cannot be read, or with one that holds nothing it can use. The program shows the
// reason and the way back, waits for a key and starts the data manager, with the block as it
// came when it could be read. It never ends in a crash or a system error.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "charts/chart_hand_off.h"
#include "platform/terminal/terminal.h"

namespace suite {

// Why a block holds nothing a chart program can work on, or empty when it can: a characteristic
// must be loaded (a data kind) and its counts must lie inside the block's arrays.
std::string ChartBlockProblem(const ChartDataSet& block);

// The counts alone: the sample count 0 to 100, the subgroup size 1 to 6 (0 too when no
// characteristic is loaded), the count of counted samples (of measurements, for "CAP" data)
// inside its array. This is the one check of the
// counts: every chart program refuses a block that fails it as it comes in, and everything
// after trusts them (the limits take the factor row of the subgroup size unchecked).
std::string ChartBlockCountsProblem(const ChartDataSet& block);

// The refusal screen: "THE <program> CANNOT USE THIS DATA SET:" (program being, for example,
// "REPORT PROGRAM"), the reason word-wrapped below it, "PRESS ANY KEY TO RETURN TO THE DATA
// MANAGER."; after a key the loading notice and CHARTMGR, started with the incoming block as the
// program took it (its view and carried CellOptions), or fresh when there is none.
[[noreturn]] void RefuseChartBlock(Terminal& t, std::string_view program, const std::string& reason,
                                   const IncomingChartBlock* block);

// Takes the incoming block (LoadIncomingChartBlock) and returns it when it can be used. When there
// is none, when it cannot be read, or when `problem` gives a reason (ChartBlockProblem and what
// the program adds), the refusal screen above.
using ChartBlockCheck = std::string (*)(const ChartDataSet& block);
IncomingChartBlock TakeUsableChartBlock(Terminal& t, int argc, char** argv,
                                        std::string_view program, ChartBlockCheck problem,
                                        BlockView view = BlockView::kWhole);

// A script's use of a chart program: with `option` on its command line (`--findings`, say) the
// program takes the block the rest of the command line names, writes what `produce` makes of it
// to standard output and ends with status 0, drawing nothing. A block that is missing, cannot be
// read, that `problem` refuses or that `produce` refuses (false, with the reason in `why`) or
// fails on gives a message on standard error and status 2. None when `option` is not there.
using ScriptOutput =
    std::function<bool(const ChartDataSet& block, std::string& out, std::string& why)>;
std::optional<int> RunScriptOption(int argc, char** argv, std::string_view option,
                                   ChartBlockCheck problem, const ScriptOutput& produce);

}  // namespace suite
