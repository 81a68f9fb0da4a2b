// How a program ends normally from anywhere below its frame (a backend whose keys ran out, a
// menu's Quit): RunProgram in platform/runtime catches ProgramExit and ends the process with it.
#pragma once

namespace suite {

// Thrown to end the program normally with a status; RunProgram catches it.
struct ProgramExit {
  int status;
};
[[noreturn]] inline void EndProgram(int status = 0) {
  throw ProgramExit{status};
}

}  // namespace suite
