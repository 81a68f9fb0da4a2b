// The one place that knows both backends and picks between them.
#pragma once

#include <memory>
#include <string>

#include "platform/terminal/backend.h"

namespace suite {

// SUITE_DISPLAY=headless selects the headless backend; anything else, or unset, the terminal.
std::unique_ptr<Backend> MakeBackend(const std::string& programName);

}  // namespace suite
