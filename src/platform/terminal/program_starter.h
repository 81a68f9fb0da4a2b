// How a program starts the next one by name, behind one interface: the real starter (the
// launcher's, platform/runtime/launcher.h) ends this program and runs the other in its place; a
// test puts a fake on the program's backend (fake_program_starter.h) that records the start
// instead.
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

class ProgramStarter {
 public:
  virtual ~ProgramStarter();
  // True when `name` can be started.
  virtual bool Exists(const std::string& name) = 0;
  // Starts `name` in place of this program. Never returns: it either replaces the program or
  // raises the RunError of a failed start (the fake throws its record instead).
  [[noreturn]] virtual void Start(Backend& backend, const std::string& name,
                                  const std::optional<SharedBlock>& block) = 0;
};

}  // namespace suite
