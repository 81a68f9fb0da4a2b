// The headless backend: keys from standard input in the key notation (key_script.h), screens
// written as text to the file SUITE_SCREEN names (appended) or to standard output.
#pragma once

#include <memory>
#include <string>

#include "platform/terminal/backend.h"

namespace suite {

std::unique_ptr<Backend> MakeHeadlessBackend(const std::string& programName);

// The screen as the headless backend writes it: a line "--- PROGRAM row=R col=C cursor=on|off ---",
// then 25 lines of exactly 80 characters (UTF-8 of the code-page-437 glyphs, trailing blanks kept)
// and, with colours, 25 lines of 80 two-digit hex cells (foreground then background).
std::string ScreenDump(const std::string& programName, const TextScreen& screen, bool colours);

}  // namespace suite
