// Starting programs by name: only from the suite's own program folder, ending the current one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace suite {

class Backend;

// The bytes of the shared block kept across program starts (the control-chart half declares its
// variables in this block by position).
using SharedBlock = std::vector<uint8_t>;

// The folder of the running executable.
std::string ProgramFolder();

// True when the program's executable is present in the program folder.
bool ProgramExists(const std::string& name);

// Ends this program and starts `name` from the program folder, fresh (no block) or keeping the
// shared block. A program that is not there raises error 53 (76 when the folder is gone, 70 when
// it cannot be run); after a failed start the backend is resumed, so the caller's handler can go
// on drawing.
[[noreturn]] void StartProgram(Backend& backend, const std::string& name,
                               const std::optional<SharedBlock>& block = std::nullopt);

// StartProgram with the program folder given (tests start programs of the build's folder).
[[noreturn]] void StartProgramIn(const std::string& folder, Backend& backend,
                                 const std::string& name,
                                 const std::optional<SharedBlock>& block = std::nullopt);

// The shared block this program was started with, or none for a fresh start. The block's file is
// removed once read.
std::optional<SharedBlock> TakeSharedBlock();

// Runs a command line as a child process (no shell, the program looked up in the program folder
// first, then as given) and waits for it. Returns its exit status (-1 when it could not start).
int RunChild(Backend& backend, const std::vector<std::string>& argv);

// Appends "NAME fresh|kept" to the file that SUITE_TRACE names, if it is set.
void TraceStart(const std::string& name, bool keptBlock);

}  // namespace suite
