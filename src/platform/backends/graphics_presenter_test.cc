#include "platform/backends/graphics_presenter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/backends/fake_byte_reader.h"

namespace suite {
namespace {

TEST(GraphicsPresenter, SixelIsFeatureFourOfTheDeviceAttributes) {
  struct Case {
    const char* answer;
    bool sixel;
  } cases[] = {
      {"\x1b[?62;4;6;22c", true},
      {"\x1b[?63;1;2;4c", true},
      {"\x1b[?64;1;2;6;9;15;22c", false},
      {"\x1b[?1;2c", false},
      {"\x1b[?4c", false},  // 4 as the class is not the feature
      {"\x1b[?62;14c", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributesHaveSixel(c.answer), c.sixel) << c.answer + 1;
}

// Keys typed while the terminal answers stay for the program, in their order.
TEST(GraphicsPresenter, QueryKeepsKeysTypedAroundTheAnswer) {
  int sink = ::open("/dev/null", O_WRONLY);
  struct Case {
    std::string input, answer, rest;
  } cases[] = {
      {"\x1b[?62;4c", "\x1b[?62;4c", ""},
      {"ab\x1b[?62;4cZ", "\x1b[?62;4c", "abZ"},
      {"\x1bOP\x1b[A\x1b[?62c", "\x1b[?62c", "\x1bOP\x1b[A"},  // F1 and Up before the answer
      {"\x1b", "", "\x1b"},                                    // a lone Esc, no answer
      {"xy", "", "xy"},
  };
  for (const Case& c : cases) {
    FakeByteReader reader(c.input);
    EXPECT_EQ(QueryTerminal(sink, reader, "\x1b[c", 'c', 20), c.answer);
    EXPECT_EQ(reader.Rest(), c.rest);
  }
  ::close(sink);
}

}  // namespace
}  // namespace suite
