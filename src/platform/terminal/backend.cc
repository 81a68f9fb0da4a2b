#include "platform/terminal/backend.h"

namespace suite {

void Backend::SetProgramStarter(ProgramStarter* starter) {
  starter_ = starter;
}

ProgramStarter* Backend::programStarter() const {
  return starter_;
}

}  // namespace suite
