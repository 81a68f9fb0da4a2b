/*
 * Picks the backend from the environment at each call.
 */
#include "platform/backends/make_backend.h"

#include <cstdlib>
#include <cstring>

#include "platform/backends/headless_backend.h"
#include "platform/backends/ncurses_backend.h"

namespace suite {

std::unique_ptr<Backend> MakeBackend(const std::string& programName) {
  const char* display = std::getenv("SUITE_DISPLAY");
  // The null test must come first, as strcmp needs a string; the match is exact and
  // case-sensitive.
  if (display && std::strcmp(display, "headless") == 0) return MakeHeadlessBackend(programName);
  return MakeNcursesBackend(programName);
}

}  // namespace suite
