#include "charts/chart_data_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace suite {
namespace {

TEST(NotGivenMarker, IsTheExactBitPatternNearestFiveTimesTenToTheMinusTen) {
  EXPECT_EQ(kNotGiven, 5E-10f);
  EXPECT_TRUE(IsNotGiven(kNotGiven));
  EXPECT_TRUE(IsNotGiven(5E-10f));
  // Zero and the neighbours of the marker are ordinary values.
  for (float v : {0.0f, -0.0f, std::nextafter(kNotGiven, 1.0f), std::nextafter(kNotGiven, 0.0f),
                  5E-10f * -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FALSE(IsNotGiven(v)) << v;
  }
}

TEST(ChartDataSet, StartsAtZeroEmptyAndCompareBitForBit) {
  ChartDataSet a;
  EXPECT_EQ(a.HandOffCode, 0);
  EXPECT_EQ(a.Measurement[100][6], 0.0f);
  EXPECT_EQ(a.FactorTable[6][4], 0.0f);
  EXPECT_EQ(a.Reading[1000], 0.0f);
  EXPECT_TRUE(a.SampleStatus[100].empty());

  ChartDataSet b = a;
  EXPECT_TRUE(SameBits(a, b));
  b.Measurement[3][2] = -0.0f;  // equal by value, not by bits
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(SameBits(a, b));
  b = a;
  a.Reading[7] = b.Reading[7] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(SameBits(a, b));
  b.Reserved42[7] = 1;
  EXPECT_FALSE(SameBits(a, b));
  b = a;
  b.CellOptions = "x";
  EXPECT_FALSE(SameBits(a, b));
}

}  // namespace
}  // namespace suite
