// Terminal answers under libFuzzer: whatever the terminal sends while a query waits, every byte
// is either the answer or given back to the keyboard, in order, and the sixel check never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/backends/fake_byte_reader.h"
#include "platform/backends/graphics_presenter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  suite::FakeByteReader reader(input);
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
