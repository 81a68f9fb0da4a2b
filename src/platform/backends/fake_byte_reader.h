// A ByteReader over a fixed string, for tests: the bytes come at once and then none (the wait is
// not honoured); what is left, given-back bytes included, can be read back.
#pragma once

#include <deque>
#include <string>

#include "platform/backends/key_decoder.h"

namespace suite {

class FakeByteReader : public ByteReader {
 public:
  explicit FakeByteReader(const std::string& bytes) : bytes_(bytes.begin(), bytes.end()) {}
  int Next(int) override {
    if (bytes_.empty()) return -1;
    int b = static_cast<unsigned char>(bytes_.front());
    bytes_.pop_front();
    return b;
  }
  void Unread(int b) override { bytes_.push_front(static_cast<char>(b)); }
  std::string Rest() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::deque<char> bytes_;
};

}  // namespace suite
