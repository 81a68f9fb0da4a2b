// The control limits of a block's charts for scripts (`SPCVIEW --block FILE --limits`): one CSV
// line for every counted point of every chart, with the centre and limits that hold for it, as
// the charts take them (charts/control_limits.h, charts/attribute_chart.h).
#pragma once

#include <optional>
#include <string>

#include "charts/block_refusal.h"
#include "charts/chart_data_set.h"

namespace suite {

// "chart,sample,centre,lcl,ucl,value", then a line a counted point: XBAR and R for "CTL" data,
// IND and MR for "MVG" data (the first counted reading has no moving range), P, NP, C or U for
// attribute data; the sample study-wide, numbers in their shortest exact form. The R and MR
// charts' lower limit is 0. Raises what the limits raise (11 for a division by zero).
std::string LimitsCsvText(const ChartDataSet& block);

// Why `--limits` cannot answer for a block (a readings-only "CAP" block has no control chart),
// or empty.
std::string LimitsBlockProblem(const ChartDataSet& block);

// `PROGRAM --block FILE --limits`: none when the command line does not ask for them; otherwise
// the status after writing them to standard output (0), or after the reason on standard error
// for a block that cannot be charted (2).
std::optional<int> WriteLimitsIfAsked(int argc, char** argv);

}  // namespace suite
