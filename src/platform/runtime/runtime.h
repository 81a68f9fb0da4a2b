// The frame of every program: picks the backend, installs the program's one error handler, runs
// the body and ends the process the way the run-time does.
#pragma once

#include <functional>
#include <string>

#include "platform/core/error.h"
#include "platform/core/program_exit.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/terminal.h"

namespace suite {

struct Program {
  std::string name;  // STATHUB, TESTPICK, ...
  Terminal& term;
};

// The handler sees every RunError that leaves the body. It may draw (the screen is still the
// program's) and return: the run-time then gives its standard report, restores the terminal and
// ends the program with status 1. It may also end the program itself (StartProgram, EndProgram).
using ErrorHandler = std::function<void(Program&, const RunError&)>;

// Runs one program. Returns the process exit status.
int RunProgram(const std::string& name, const std::function<void(Program&)>& body,
               const ErrorHandler& handler = nullptr);

// The run-time's standard report of an error (its number and text) on the screen, from the cursor.
void StandardErrorReport(Program& program, const RunError& error);

}  // namespace suite
