// The terminal's bytes for the key decoder, read one at a time.
#pragma once

#include <unistd.h>

#include <deque>

#include "platform/backends/key_decoder.h"

namespace suite::ncurses {

// Reads the terminal one byte at a time: whatever a key does not need stays in the terminal's own
// queue, so a program started by a hand-off (which inherits the terminal) gets the keys typed
// ahead. Only a byte read past the end of a broken escape sequence can be left behind.
class TerminalReader : public ByteReader {
 public:
  explicit TerminalReader(int fd) : fd_(fd), terminal_(isatty(fd)) {}

  int Next(int timeoutMs) override {
    if (pending_.empty()) Fill(timeoutMs);
    if (pending_.empty()) return -1;
    int b = pending_.front();
    pending_.pop_front();
    return b;
  }
  void Unread(int byte) override { pending_.push_front(static_cast<unsigned char>(byte)); }

  bool HasPending() const { return !pending_.empty(); }
  // True when a byte can be had without waiting.
  bool Ready() {
    if (pending_.empty()) Fill(0);
    return !pending_.empty();
  }
  bool Ended() const { return ended_; }
  // True when the input ended through a read error (the terminal went away) rather than its end.
  bool Broken() const { return broken_; }
  void Clear() { pending_.clear(); }

  // Reads one byte, waiting up to timeoutMs (-1: no limit) for it.
  void Fill(int timeoutMs);

 private:
  int fd_;
  bool terminal_;
  std::deque<unsigned char> pending_;
  bool ended_ = false;
  bool broken_ = false;
};

}  // namespace suite::ncurses
