// The terminal backend: the text screen shown through ncursesw, keys read from the terminal as
// bytes and decoded by key_decoder.h.
#pragma once

#include <memory>
#include <string>

#include "platform/terminal/backend.h"

namespace suite {

// Takes over the terminal until Suspend or the end of the process. Ctrl-C keeps its usual meaning
// (the terminal stays in cbreak mode), and the terminal is given back on every way out: normal
// exit, the usual termination signals and crashes. A hand-off (HandOff, then exec) leaves the
// terminal on the program screen for the next program, which takes it without entering it again.
// When the terminal cannot be used (TERM unset or unknown, no cursor addressing, standard input
// or output closed) the program ends at once with a message on standard error and status 1; when
// the keys end (end of input, the terminal gone) it ends the same way.
//
// The screen is centred in a larger terminal. A smaller one is asked to grow at start and shows a
// notice, with keys dropped, until it does. Only changed cells are sent, and a waiting program
// sleeps in poll(2). Keys are read a byte at a time, so keys typed ahead stay for the next
// program. Esc alone counts once nothing follows it within ESCDELAY milliseconds (1 to 1000;
// kEscapeWaitMs when unset or anything else); Alt+1 .. Alt+0 stand in for F1 .. F10 (see
// key_decoder.h). On 8-colour terminals bright backgrounds show as their dark counterparts and the
// dark colours blue to brown in reverse video, so that fields stay apart from the screen.
std::unique_ptr<Backend> MakeNcursesBackend(const std::string& programName);

}  // namespace suite
