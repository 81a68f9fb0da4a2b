#include "charts/block_refusal.h"

#include <gtest/gtest.h>

#include <string>

namespace suite {
namespace {

// The door of the chart programs: the counts of a block must fit its arrays before anything is
// worked out from them (the limits take the factor row of the subgroup size unchecked).
TEST(ChartBlockProblem, RefusesCountsOutsideTheArrays) {
  struct Case {
    const char* kind;
    int samples, subgroup, active;
    std::string problem;
  };
  const std::string size = "THE SAMPLE SIZE IS OUTSIDE 1 TO 6.";
  const Case cases[] = {
      {"CTL", 25, 5, 24, ""},
      {"CTL", 25, 1, 24, ""},
      {"CTL", 25, 6, 24, ""},
      {"CTL", 25, 0, 24, size},
      {"CTL", 25, 7, 24, size},
      {"CTL", 25, -1, 24, size},
      {"CTL", 0, 1, 0, ""},
      {"CTL", 100, 1, 100, ""},
      {"CTL", 101, 1, 24, "THE SAMPLE COUNT IS OUTSIDE 0 TO 100."},
      {"CTL", -1, 1, 0, "THE SAMPLE COUNT IS OUTSIDE 0 TO 100."},
      {"CTL", 25, 5, 26, "THE COUNT OF NON-DELETED SAMPLES IS OUT OF RANGE."},
      {"MVG", 25, 1, -1, "THE COUNT OF NON-DELETED SAMPLES IS OUT OF RANGE."},
      {"CAP", 0, 1, 1000, ""},
      {"CAP", 0, 1, 1001, "THE COUNT OF NON-DELETED MEASUREMENTS IS OUT OF RANGE."},
      {"", 25, 9, 24, "NO CHARACTERISTIC IS LOADED IN THE DATA SET."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.samples) + " " +
                 std::to_string(c.subgroup) + " " + std::to_string(c.active));
    ChartDataSet b;
    b.DataKind = c.kind;
    b.SampleCount = static_cast<int16_t>(c.samples);
    b.SubgroupSize = static_cast<int16_t>(c.subgroup);
    b.ActiveCount = static_cast<int16_t>(c.active);
    EXPECT_EQ(ChartBlockProblem(b), c.problem);
  }
  // The counts alone do not ask for a characteristic; a block without one may have measured
  // nothing (a subgroup size of 0), never more than the arrays hold.
  ChartDataSet none;
  for (int subgroup : {0, 1, 6}) {
    none.SubgroupSize = static_cast<int16_t>(subgroup);
    EXPECT_EQ(ChartBlockCountsProblem(none), "");
  }
  for (int subgroup : {-1, 7}) {
    none.SubgroupSize = static_cast<int16_t>(subgroup);
    EXPECT_EQ(ChartBlockCountsProblem(none), size);
  }
  none.DataKind = "CTL";
  none.SubgroupSize = 0;
  EXPECT_EQ(ChartBlockCountsProblem(none), size);
}

}  // namespace
}  // namespace suite
