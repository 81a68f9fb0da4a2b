// The error handler of every program that contains the form engine.
#pragma once

#include "platform/core/error.h"
#include "platform/runtime/runtime.h"

namespace suite {

// Clears the screen; for file and disk errors (53, 57, 66, 71-76) explains the problem on rows
// 10 and 11 and leaves the cursor on row 13. Then returns, so the run-time gives its standard
// report and ends the program.
void FileErrorReport(Program& program, const RunError& error);

// True for the error numbers FileErrorReport explains as a file problem.
bool IsFileProblem(int code);

}  // namespace suite
