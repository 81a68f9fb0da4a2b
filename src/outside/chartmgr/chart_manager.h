// CHARTMGR, the control-chart data manager: picks a study file of the working folder and one of
// its characteristics, fills the chart block and starts the report program (SPCVIEW, or MRVIEW for
// moving-range data) with the block kept. It honours the hand-off code the report program leaves
// in the block: 2 shows its menu for the same study, 22 loads the next characteristic, 200 goes
// on with batch reporting.
#pragma once

#include "platform/runtime/runtime.h"

namespace suite::chartmgr {

// The program's body. `CHARTMGR FILE [N]` loads characteristic N (default 1) of FILE at once.
void RunChartManager(Program& program, int argc, char** argv);

// The report program for a data kind: MRVIEW for "MVG", SPCVIEW for every other kind.
const char* ReportProgramFor(const std::string& kind);

}  // namespace suite::chartmgr
