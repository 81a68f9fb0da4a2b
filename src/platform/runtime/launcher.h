// Starting programs by name: only from the suite's own program folder, ending the current one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/program_starter.h"

namespace suite {

class Backend;

// The folder of the running executable: from /proc, else from an absolute argv[0]; "" when
// neither tells (programs are then not started: never from the working folder).
std::string ProgramFolder();
// The same from the executable's path as /proc gives it ("" when unreadable) and argv[0].
std::string ProgramFolderOf(const std::string& executable, const char* argv0);

// How a program is started: fresh (no block) or keeping the shared block.
enum class StartMode { kFresh, kKept };

// The real starter: programs of one folder (by default the program folder), started by exec.
class ExecProgramStarter : public ProgramStarter {
 public:
  ExecProgramStarter() = default;
  explicit ExecProgramStarter(std::string folder) : folder_(std::move(folder)) {}
  ~ExecProgramStarter() override;
  bool Exists(const std::string& name) override;
  [[noreturn]] void Start(Backend& backend, const std::string& name,
                          const std::optional<SharedBlock>& block) override;

 private:
  std::string folder_;  // empty: the program folder
};

// Puts a starter on a backend for one scope (the starts of the program it serves go through it),
// restoring the one before afterwards.
class ScopedProgramStarter {
 public:
  ScopedProgramStarter(Backend& backend, ProgramStarter& starter);
  ~ScopedProgramStarter();
  ScopedProgramStarter(const ScopedProgramStarter&) = delete;
  ScopedProgramStarter& operator=(const ScopedProgramStarter&) = delete;

 private:
  Backend& backend_;
  ProgramStarter* previous_;
};

// True when the program's executable is present in the program folder.
bool ProgramExists(const std::string& name);
// True when the starter of the program `backend` serves can start `name`.
bool ProgramExists(Backend& backend, const std::string& name);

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

// The shared block this program was started with, or none for a fresh start. Only a block in the
// private block folder is taken ("statsuite-UID" under XDG_RUNTIME_DIR, TMPDIR or /tmp, or the
// fresh folder made when that name is taken by someone else), only a plain file of this user,
// opened without waiting; anything else raises 70 (75 for a file changed meanwhile) and is left
// in place. The block's file stays until RemoveIncomingBlock.
std::optional<SharedBlock> TakeSharedBlock();

// Writes a block into the private block folder as a kept start does and returns the file's path
// (what SUITE_SHARED names for the started program).
std::string WriteSharedBlock(const SharedBlock& block);

// Removes the file of the block TakeSharedBlock read: done by a start of another program (after
// the block it hands on is safely written) and when the program ends normally. A program that
// ends through an error leaves it, so that the data set is not lost.
void RemoveIncomingBlock();

// What a child run by RunChild does with the terminal.
enum class ChildTerminal {
  // The child takes the terminal: the program gives it back to plain text mode meanwhile.
  kTakesTerminal,
  // The child needs none (a print utility): the program's screen stays up, the child reads
  // nothing and what it writes is dropped (its standard error still goes to a headless run's).
  kNone,
};

// Runs a command line as a child process (no shell, the program looked up in the program folder
// first, then as given) and waits for it. Returns its exit status (-1 when it could not start).
// With `output` (a child that needs no terminal) what the child writes to its standard output is
// kept there (at most 64 KiB) instead of dropped. With `stopAsked`, polled while the child runs,
// a true answer sends the child SIGTERM (once) and the wait goes on until it has ended. With
// `errors` (a child that needs no terminal) what it writes to its standard error is kept there
// (at most 4 KiB) for the program to show, never written over the screen.
int RunChild(Backend& backend, const std::vector<std::string>& argv,
             ChildTerminal terminal = ChildTerminal::kTakesTerminal, std::string* output = nullptr,
             const std::function<bool()>& stopAsked = nullptr, std::string* errors = nullptr);

// Appends "NAME fresh|kept" to the file that SUITE_TRACE names, if it is set.
void TraceStart(const std::string& name, bool keptBlock);

}  // namespace suite
