#include "charts/chart_statistics.h"

#include <gtest/gtest.h>

#include <string>

namespace suite {
namespace {

// The factor table against the published factors for computing control-chart lines (ASTM
// Manual on Presentation of Data and Control Chart Analysis; Montgomery, Appendix VI), to the
// digits printed there; row 1 is that of individual measurements, A2 = 3 / d2(2).
TEST(ChartStatistics, FactorTableHoldsThePublishedFactors) {
  struct Case {
    int n;
    float a2, d2, d3, d4;
  };
  const Case cases[] = {
      {1, 2.660f, 1.128f, 0, 3.267f}, {2, 1.880f, 1.128f, 0, 3.267f},
      {3, 1.023f, 1.693f, 0, 2.574f}, {4, 0.729f, 2.059f, 0, 2.282f},
      {5, 0.577f, 2.326f, 0, 2.114f}, {6, 0.483f, 2.534f, 0, 2.004f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n));
    const ShewhartFactors& f = kShewhartFactors[c.n];
    EXPECT_NEAR(f.A2, c.a2, 0.0005);
    EXPECT_NEAR(f.d2, c.d2, 0.0005);
    EXPECT_NEAR(f.D3, c.d3, 0.0005);
    EXPECT_NEAR(f.D4, c.d4, 0.0005);
  }
  // The moving-range constants are those of subgroups of two, rounded as the charts print them.
  EXPECT_NEAR(kMovingRangeA2, 3 / kShewhartFactors[2].d2, 0.005);
  EXPECT_NEAR(kMovingRangeD4, kShewhartFactors[2].D4, 0.005);
  EXPECT_NEAR(kMovingRangeSigmaFactor, 1 / kShewhartFactors[2].d2, 0.0005);
}

// The block's table takes the factors into their columns, from the smallest size asked for.
TEST(ChartStatistics, FillFactorTablePutsEachFactorInItsColumn) {
  ChartDataSet block;
  block.FactorTable[1] = {9, 9, 9, 9, 9};
  FillFactorTable(block, 2);
  EXPECT_EQ(block.FactorTable[1][kFactorColumnA2], 9.0f);
  for (int n = 2; n <= kFactorRows; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    EXPECT_EQ(block.FactorTable[n][0], 0.0f);
    EXPECT_EQ(block.FactorTable[n][kFactorColumnA2], kShewhartFactors[n].A2);
    EXPECT_EQ(block.FactorTable[n][kFactorColumnD2], kShewhartFactors[n].d2);
    EXPECT_EQ(block.FactorTable[n][kFactorColumnD3], kShewhartFactors[n].D3);
    EXPECT_EQ(block.FactorTable[n][kFactorColumnD4], kShewhartFactors[n].D4);
  }
  FillFactorTable(block);
  EXPECT_EQ(block.FactorTable[1][kFactorColumnA2], kMovingRangeA2);
  EXPECT_EQ(block.FactorTable[1][kFactorColumnD4], kShewhartFactors[2].D4);
}

// The limits follow from the nominal value and its tolerances, or are the tolerances themselves.
TEST(ChartStatistics, ToleranceLimitsFollowFromTheNominalValueOrAreGiven) {
  struct Case {
    const char* name;
    bool hasNominal;
    float nominal, upperTolerance, lowerTolerance;
    float lower, upper;
  };
  const Case cases[] = {
      {"nominal 10 +0.25 -0.5", true, 10, 0.25f, 0.5f, 9.5f, 10.25f},
      {"nominal 0 +1 -2", true, 0, 1, 2, -2, 1},
      {"negative nominal", true, -5, 0.5f, 0.25f, -5.25f, -4.5f},
      {"no nominal: minimum 9, maximum 11", false, 10, 11, 9, 9, 11},
      {"no nominal: the nominal's value is not used", false, 100, 2, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToleranceLimits l =
        ToleranceLimitsOf(c.hasNominal, c.nominal, c.upperTolerance, c.lowerTolerance);
    EXPECT_EQ(l.lower, c.lower);
    EXPECT_EQ(l.upper, c.upper);
  }
}

}  // namespace
}  // namespace suite
