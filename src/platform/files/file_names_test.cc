#include "platform/files/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace suite {
namespace {

// Names that become one part of a path (a volume, a data kind) stay inside their folder.
TEST(IsPlainFileName, TakesOnlyNamesThatStayInTheirFolder) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"LINE2", true},
      {"a.b", true},
      {"CTL", true},
      {"x y", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a..b", false},
      {"a/b", false},
      {"a\\b", false},
      {"\x1F", false},
      {"a\x7F", false},
      {std::string(1, '\0'), false},
      {"\xE9t\xE9", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace suite
