#include "factors/effects_plot.h"

#include <gtest/gtest.h>

namespace suite::factors {
namespace {

// Three effects: ranked -1, 2, 3 at plotting positions 1/6, 1/2, 5/6, whose normal scores are
// -0.96742, 0 and 0.96742 (the standard normal quantile of 5/6, to five places).
TEST(NormalPlotPoints, RanksAndScores) {
  const std::vector<PlotPoint> p =
      NormalPlotPoints({{"A", 3, 0, false}, {"B", -1, 0, false}, {"AB", 2, 0, false}});
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].name, "B");
  EXPECT_EQ(p[1].name, "AB");
  EXPECT_EQ(p[2].name, "A");
  EXPECT_NEAR(p[0].score, -0.96742, 5e-6);
  EXPECT_NEAR(p[1].score, 0, 1e-12);
  EXPECT_NEAR(p[2].score, 0.96742, 5e-6);
}

}  // namespace
}  // namespace suite::factors
