// The watch over a printout that keeps the program waiting (a printer command, a PDF writer, the
// turn at a printer file): shared by the printer's sinks.
#pragma once

namespace suite {

class PrintWatch;

// How long a printout runs before the watch begins: a quick one flashes nothing and takes no key.
inline constexpr long kWatchAfterMs = 300;

// What ended the wait for a printout that takes a while.
enum class WaitEnd { kNone, kStopped, kTimedOut };

long NowMs();  // the steady clock

// The wait for a printout under way since `startMs`, watched by `watch` (may be null): the watch
// begins once the printout has run kWatchAfterMs; Esc given there stops it, and at the time limit
// it has timed out. `watched` says whether the watch began.
WaitEnd CheckWait(PrintWatch* watch, long startMs, bool& watched);

// A stopped printout counts as not printed (PrintStopped); one that timed out is error 24.
[[noreturn]] void RaiseWaitEnd(WaitEnd end);

}  // namespace suite
