#include "platform/terminal/backend.h"

#include "platform/terminal/program_starter.h"

namespace suite {

// Out of line, as the accessors below: one object holds them.
ProgramStarter::~ProgramStarter() = default;

void Backend::SetProgramStarter(ProgramStarter* starter) {
  starter_ = starter;
}

ProgramStarter* Backend::programStarter() const {
  return starter_;
}

}  // namespace suite
