/*
 * Checks the two deleted-sample predicates against one table of flag texts, with a fresh block for
 * each row.
 */
#include "charts/display_flags.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

TEST(DisplayFlagsTest, TheFirstCharacterDecides) {
  // The two answers are not opposites: an empty text, lower-case "t" and "NT" must each give false
  // for both.
  const struct {
    const char* flags;
    bool shows, hides;
  } cases[] = {{"T", true, false}, {"TN", true, false}, {"F", false, true},  {"FN", false, true},
               {"", false, false}, {"N", false, false}, {"t", false, false}, {"NT", false, false}};
  for (const auto& c : cases) {
    ChartDataSet block;
    block.DisplayFlags = c.flags;
    EXPECT_EQ(ShowsDeletedSamples(block), c.shows) << c.flags;
    EXPECT_EQ(HidesDeletedSamples(block), c.hides) << c.flags;
  }
}

}  // namespace
}  // namespace suite
