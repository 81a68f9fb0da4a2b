#include "platform/backends/terminal_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace suite::ncurses {

void TerminalReader::Fill(int timeoutMs) {
  if (ended_) return;
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int wait = timeoutMs;
    if (timeoutMs > 0) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd p{fd_, POLLIN, 0};
    int r = poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    unsigned char b;
    ssize_t n = read(fd_, &b, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // A terminal gives no end of input in the program's mode (at least one byte per
      // read): nothing to read there means it hung up.
      ended_ = true;
      broken_ = n < 0 || terminal_;
      return;
    }
    pending_.push_back(b);
    return;
  }
}

}  // namespace suite::ncurses
