// A program starter for unit tests: records each start (name, mode, block handed over) and,
// instead of ending the program, throws the record, so the code under test stops where a real
// start would have ended it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/runtime/launcher.h"

namespace suite {

// One recorded start. Thrown by FakeProgramStarter::Start; not a RunError, so no handler or Trap
// takes it.
struct StartedProgram {
  std::string name;
  StartMode mode = StartMode::kFresh;
  std::optional<SharedBlock> block;
};

class FakeProgramStarter : public ProgramStarter {
 public:
  // Names that do not exist: Exists answers false and Start raises 53, as for a missing program.
  std::set<std::string> missing;
  // Every start asked for, in order (a failed one included).
  std::vector<StartedProgram> starts;

  bool Exists(const std::string& name) override { return missing.count(name) == 0; }
  [[noreturn]] void Start(Backend&, const std::string& name,
                          const std::optional<SharedBlock>& block) override {
    StartedProgram started{name, block ? StartMode::kKept : StartMode::kFresh, block};
    starts.push_back(started);
    if (missing.count(name) != 0) RaiseError(kErrFileNotFound, "start " + name);
    throw started;
  }
};

// Runs `body` with `fake` on `backend` (the backend of the program under test) and returns the
// start it ended in, or nothing when it returned without starting a program.
template <class Body>
std::optional<StartedProgram> RunUntilStart(FakeProgramStarter& fake, Backend& backend,
                                            Body&& body) {
  ScopedProgramStarter scope(backend, fake);
  try {
    body();
  } catch (const StartedProgram& started) {
    return started;
  }
  return std::nullopt;
}

}  // namespace suite
