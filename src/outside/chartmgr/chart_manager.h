// CHARTMGR, the control-chart data manager: picks a study file of the working folder and one of
// its characteristics, fills the chart block and starts the report program (SPCVIEW, or MRVIEW for
// moving-range data) with the block kept. It honours the hand-off code the report program leaves
// in the block: 2 shows its menu for the same study, 22 loads the next characteristic, 200 goes
// on with batch reporting.
#pragma once

#include "platform/runtime/runtime.h"
#include "studies/study_file.h"

namespace suite::chartmgr {

// The program's body. `CHARTMGR FILE [N]` loads characteristic N (default 1) of FILE at once.
void RunChartManager(Program& program, int argc, char** argv);

// The first program of an unattended batch (see charts/batch_log.h): loads characteristic 1 of
// the study and starts its report program with HandOffCode 200, so that the batch runs as a
// batch begun from the report program's menu does. Ends the program when the start fails.
[[noreturn]] void StartBatch(Program& program, const Study& study);

// A whole number of 1 to 5 digits as typed or given on the command line, else -1.
int ToNumber(const std::string& text);

}  // namespace suite::chartmgr
