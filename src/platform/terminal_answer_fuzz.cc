// Terminal answers under libFuzzer: whatever the terminal sends while a query waits, every byte
// is either the answer or given back to the keyboard, in order, and the sixel check never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/graphics_presenter.h"

namespace {

class Bytes : public suite::ByteReader {
 public:
  explicit Bytes(std::string s) : bytes_(s.begin(), s.end()) {}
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  Bytes reader(input);
  std::string answer = suite::QueryTerminal(-1, reader, "", 'c', 0);
  std::string rest = reader.Rest();
  if (answer.empty()) {
    if (rest != input) std::abort();
  } else {
    size_t at = input.find(answer);
    if (at == std::string::npos || rest != input.substr(0, at) + input.substr(at + answer.size()))
      std::abort();
  }
  suite::AttributesHaveSixel(answer);
  suite::AttributesHaveSixel(input);
  return 0;
}
