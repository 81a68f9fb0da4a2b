// The terminal backend: the text screen shown through ncursesw, keys read from the terminal as
// bytes and decoded by key_decoder.h.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace suite {

// Takes over the terminal until Suspend or the end of the process. Ctrl-C keeps its usual meaning
// (the terminal stays in cbreak mode), and the terminal is given back on every way out: normal
// exit, the usual termination signals and crashes. Raises error 68 when the terminal cannot be
// used (unknown TERM, no cursor addressing).
//
// The screen is drawn at the top left; a terminal smaller than 80 x 25 shows a notice until it
// grows. Only changed cells are sent, and a waiting program sleeps in poll(2). Esc alone counts
// once nothing follows it within ESCDELAY milliseconds (50 when unset); Alt+1 .. Alt+0 stand in
// for F1 .. F10 (see key_decoder.h).
std::unique_ptr<Backend> MakeNcursesBackend(const std::string& programName);

}  // namespace suite
