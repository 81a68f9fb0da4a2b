/*
 * Lets a polling caller ask, against its own start time, whether to keep waiting, and turns an
 * ending into the exception thrown.
 */
#include "platform/files/printer_wait.h"

#include <chrono>

#include "platform/core/error.h"
#include "platform/files/printer.h"

namespace suite {

long NowMs() {
  using namespace std::chrono;
  return static_cast<long>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

WaitEnd CheckWait(PrintWatch* watch, long startMs, bool& watched) {
  const long elapsed = NowMs() - startMs;
  if (watch != nullptr && !watched && elapsed >= kWatchAfterMs) {
    watched = true;
    watch->Begin();
  }
  // Asked before the time limit is checked, so a stop wins when both hold in one call.
  if (watched && watch->StopAsked()) return WaitEnd::kStopped;
  if (elapsed >= PrintTimeoutMs()) return WaitEnd::kTimedOut;
  return WaitEnd::kNone;
}

void RaiseWaitEnd(WaitEnd end) {
  if (end == WaitEnd::kStopped) throw PrintStopped();
  RaiseError(kErrDeviceTimeout, kPrinterPlace);
}

}  // namespace suite
