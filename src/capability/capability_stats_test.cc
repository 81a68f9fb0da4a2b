#include "capability/capability_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace suite::capability {
namespace {

TEST(RoundToTest, RoundsHalvesAwayFromZeroSymmetrically) {
  struct Case {
    float x;
    int k;
    float expected;
  };
  const Case cases[] = {
      {1.25f, 1, 1.3f},  {-1.25f, 1, -1.3f}, {1.23f, 1, 1.2f},         {-1.23f, 1, -1.2f},
      {0.25f, 1, 0.3f},  {0.7f, 1, 0.7f},    {1.049f, 2, 1.05f},       {2.5f, 0, 3.0f},
      {-2.5f, 0, -3.0f}, {0.0f, 3, 0.0f},    {123.4567f, 3, 123.457f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundTo(c.x, c.k), c.expected) << c.x << " to " << c.k;
  }
}

TEST(ShortNumberTest, KeepsDigitPositionsRoundedHalfUp) {
  struct Case {
    float x;
    int k;
    const char* expected;
  };
  const Case cases[] = {
      {12.34567f, 5, " 12.346"},     {0.0123456f, 5, " .01235"}, {12345.67f, 5, " 12346"},
      {2.5f, 5, " 2.5000"},          {-0.5f, 5, "-.50000"},      {0.000009f, 5, "0"},
      {-0.000009f, 5, "0"},          {12.0f, 5, " 12"},          {100.0f, 5, " 100"},
      {123456.7f, 5, " 123457"},     {9.99996f, 5, " 10.000"},   {0.1234567891f, 7, " .1234568"},
      {0.00123456f, 7, " .0012346"}, {1.5f, 7, " 1.500000"},     {33.33333f, 5, " 33.333"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortNumber(c.x, c.k), c.expected) << c.x << " to " << c.k;
  }
  EXPECT_FLOAT_EQ(ShortValue(12.34567f, 5), 12.346f);
  EXPECT_FLOAT_EQ(ShortValue(-0.5f, 5), -0.5f);
}

// Readings 1.0 to 2.0 in steps of 0.1, one decimal, five cells.
TEST(CellsTest, WorkedExampleOfOneToTwo) {
  std::vector<float> readings;
  for (int i = 10; i <= 20; ++i) readings.push_back(static_cast<float>(i) / 10);
  Specification none = MakeSpecification({}, {}, {}, 1);
  SpecCounts counts = CountAgainstSpec(readings, none, 1);
  EXPECT_EQ(counts.readingRange, 1.0f);
  Cells cells = MakeCells(counts.readingRange, counts.lowReading, 5, 1);
  EXPECT_FLOAT_EQ(cells.width, 0.3f);
  EXPECT_FLOAT_EQ(cells.margin, 0.3f);
  const float boundaries[] = {0.75f, 1.05f, 1.35f, 1.65f, 1.95f, 2.25f};
  for (int i = 0; i <= 5; ++i) EXPECT_FLOAT_EQ(cells.boundary[i], boundaries[i]) << i;
  const float mids[] = {0, 0.9f, 1.2f, 1.5f, 1.8f, 2.1f};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(cells.midValue[i], mids[i]) << i;
  CountIntoCells(readings, cells);
  EXPECT_EQ(cells.countRaw, (std::vector<int>{0, 1, 3, 3, 3, 1}));
  EXPECT_EQ(cells.largestCount, 3);
}

TEST(CellsTest, WidthAndMarginRules) {
  // A width that is already a multiple of the resolution still grows by one step.
  EXPECT_FLOAT_EQ(MakeCells(5.0f, 0.0f, 5, 0).width, 2.0f);
  // Equal readings: the width starts at 0 and the margin loop widens it to one step.
  Cells flat = MakeCells(0.0f, 4.2f, 5, 1);
  EXPECT_FLOAT_EQ(flat.width, 0.1f);
  EXPECT_FLOAT_EQ(flat.margin, 0.3f);
  EXPECT_FLOAT_EQ(flat.boundary[0], 3.95f);
}

TEST(CellsTest, ReadingOnABoundaryBelongsToTheLowerCell) {
  // Whole readings 1 to 5: width 1, boundaries .5, 1.5, ... 5.5.
  Cells cells = MakeCells(4.0f, 1.0f, 5, 0);
  ASSERT_FLOAT_EQ(cells.boundary[0], 0.5f);
  // Within a millionth of a cell above a boundary still counts below it.
  const std::vector<float> readings = {1, 2.5f, 2.5000002f, 2.501f, 5};
  CountIntoCells(readings, cells);
  EXPECT_EQ(cells.countRaw, (std::vector<int>{0, 1, 2, 1, 0, 1}));
}

TEST(SpecCountsTest, CountsStrictlyBeyondTheRoundedLimits) {
  // Nominal 10.0 +/- 0.5: limits 9.5 and 10.5; readings on a limit are inside.
  Specification spec = MakeSpecification(10.0f, 0.5f, 0.5f, 1);
  EXPECT_FLOAT_EQ(spec.lowerSpec, 9.5f);
  EXPECT_FLOAT_EQ(spec.upperSpec, 10.5f);
  const std::vector<float> readings = {9.4f, 9.5f, 10.0f, 10.5f, 10.6f, 10.7f};
  SpecCounts c = CountAgainstSpec(readings, spec, 1);
  EXPECT_FLOAT_EQ(c.pctBelowAct, 16.667f);
  EXPECT_FLOAT_EQ(c.pctAboveAct, 33.333f);
  EXPECT_FLOAT_EQ(c.lowReading, 9.4f);
  EXPECT_FLOAT_EQ(c.highReading, 10.7f);
  EXPECT_FLOAT_EQ(c.readingRange, 1.3f);

  // Every reading above an upper limit only.
  Specification upper = MakeSpecification({}, 9.0f, {}, 1);
  SpecCounts all = CountAgainstSpec(readings, upper, 1);
  EXPECT_EQ(all.pctAboveAct, 100.0f);
  EXPECT_EQ(all.pctBelowAct, 0.0f);
}

TEST(SpecificationTest, ShapesAndTheirSides) {
  struct Case {
    std::optional<float> nominal, upper, lower;
    bool hasLower, hasUpper;
    float lowerLimit, upperLimit;
  };
  const Case cases[] = {
      {10.0f, 0.5f, 0.25f, true, true, 9.75f, 10.5f},  // nominal and tolerances
      {{}, {}, 9.0f, true, false, 9.0f, 0},            // lower limit only
      {{}, 11.0f, {}, false, true, 0, 11.0f},          // upper limit only
      {10.0f, 0.5f, {}, false, true, 0, 10.5f},        // nominal, minus tolerance missing
      {{}, 11.0f, 9.0f, true, true, 9.0f, 11.0f},      // both limits, no nominal
  };
  for (const Case& c : cases) {
    Specification s = MakeSpecification(c.nominal, c.upper, c.lower, 2);
    EXPECT_EQ(s.hasLower, c.hasLower);
    EXPECT_EQ(s.hasUpper, c.hasUpper);
    if (c.hasLower) {
      EXPECT_FLOAT_EQ(s.lowerLimit, c.lowerLimit);
    }
    if (c.hasUpper) {
      EXPECT_FLOAT_EQ(s.upperLimit, c.upperLimit);
    }
  }
}

struct DoubleMoments {
  double mean, sigma, skewness, kurtosis;
};

// Two-pass double-precision moments, the reference for the single-precision path.
DoubleMoments ReferenceMoments(const std::vector<float>& x) {
  double n = static_cast<double>(x.size());
  double mean = 0;
  for (float v : x) mean += v;
  mean /= n;
  double c2 = 0, c3 = 0, c4 = 0;
  for (float v : x) {
    double d = v - mean;
    c2 += d * d;
    c3 += d * d * d;
    c4 += d * d * d * d;
  }
  c2 /= n, c3 /= n, c4 /= n;
  double s = std::sqrt(c2 * n / (n - 1));
  return {mean, s, c3 / (s * s * s), c4 / (s * s * s * s) - 3};
}

// Random readings rounded to three decimals, around small and large centres: the moments agree
// with a plain double-precision reference (the mean to single precision, sigma to 1e-6 relative,
// skewness and kurtosis to 1e-5).
TEST(MomentsTest, AgreeWithDoublePrecisionOnRandomData) {
  std::mt19937 rng(1234);
  const struct {
    double centre, spread;
    int n;
  } sets[] = {{10, 0.5, 50}, {1.2, 0.05, 200}, {250, 3, 1000}, {9000, 0.8, 600}, {0, 2, 30}};
  for (const auto& set : sets) {
    std::normal_distribution<double> normal(set.centre, set.spread);
    std::vector<float> x;
    for (int i = 0; i < set.n; ++i) x.push_back(RoundTo(static_cast<float>(normal(rng)), 3));
    Moments m;
    ASSERT_EQ(ComputeMoments(x, m), StatsProblem::kNone);
    DoubleMoments ref = ReferenceMoments(x);
    EXPECT_NEAR(m.exactMean, ref.mean, 1e-9 * std::max(1.0, std::fabs(ref.mean))) << set.centre;
    EXPECT_EQ(m.mean, static_cast<float>(m.exactMean));
    EXPECT_NEAR(m.sigma, ref.sigma, 1e-6 * ref.sigma) << set.centre;
    EXPECT_NEAR(m.skewness, ref.skewness, 1e-5) << set.centre;
    EXPECT_NEAR(m.kurtosis, ref.kurtosis, 1e-5) << set.centre;
  }
}

// The same readings in any order have the same moments to the bit: 999 readings near 100 and one
// outlier, first, last, or shuffled.
TEST(MomentsTest, TheSameInAnyOrder) {
  std::mt19937 rng(77);
  std::normal_distribution<double> normal(100, 0.01);
  std::vector<float> x;
  for (int i = 0; i < 999; ++i) x.push_back(RoundTo(static_cast<float>(normal(rng)), 3));
  x.insert(x.begin(), 100.5f);
  Moments first;
  ASSERT_EQ(ComputeMoments(x, first), StatsProblem::kNone);
  EXPECT_GT(first.kurtosis, 100);  // the outlier dominates the fourth moment
  std::vector<std::vector<float>> orders;
  orders.push_back(std::vector<float>(x.begin() + 1, x.end()));
  orders.back().push_back(100.5f);  // the outlier last
  orders.push_back(std::vector<float>(x.rbegin(), x.rend()));
  orders.push_back(x);
  std::shuffle(orders.back().begin(), orders.back().end(), rng);
  for (const std::vector<float>& order : orders) {
    Moments m;
    ASSERT_EQ(ComputeMoments(order, m), StatsProblem::kNone);
    EXPECT_EQ(m.exactMean, first.exactMean);
    EXPECT_EQ(m.sigma, first.sigma);
    EXPECT_EQ(m.skewness, first.skewness);
    EXPECT_EQ(m.kurtosis, first.kurtosis);
  }
  // The estimator: b1 = m3 / s^3, b2 = m4 / s^4 - 3 with s over N - 1, from the reference sums.
  DoubleMoments ref = ReferenceMoments(x);
  EXPECT_NEAR(first.kurtosis, ref.kurtosis, 1e-4 * ref.kurtosis);
}

TEST(MomentsTest, RefusesTooFewOrEqualReadings) {
  Moments m;
  EXPECT_EQ(ComputeMoments(std::vector<float>{}, m), StatsProblem::kTooFewReadings);
  EXPECT_EQ(ComputeMoments(std::vector<float>{3.5f}, m), StatsProblem::kTooFewReadings);
  EXPECT_EQ(ComputeMoments(std::vector<float>{3.5f, 3.5f, 3.5f}, m), StatsProblem::kSigmaZero);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(ComputeMoments(std::vector<float>{1, inf, 2}, m), StatsProblem::kSigmaZero);
  EXPECT_EQ(ComputeMoments(std::vector<float>{1, std::nanf(""), 2}, m), StatsProblem::kSigmaZero);
}

double Phi(double z) {
  return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// Simpson's rule in single precision against the exact normal integral: within 1e-5 absolute.
TEST(NormalIntegralTest, MatchesTheNormalDistribution) {
  const float ends[][2] = {{-4, 0}, {-4, -1.5f}, {-4, 2.3f}, {1.2f, 4}, {-0.3f, 4}, {-4, -3.9f}};
  for (const auto& e : ends) {
    double exact = Phi(e[1]) - Phi(e[0]);
    EXPECT_NEAR(NormalIntegral(e[0], e[1]), exact, 1e-5) << e[0] << " " << e[1];
  }
}

TEST(EstimatesTest, PercentagesBeyondEachSideOverTheWholeTail) {
  // Mean 10, sigma 1: limits at -2 and +1.5 sigma.
  Specification spec = MakeSpecification(10.0f, 1.5f, 2.0f, 1);
  Estimates e = EstimateBeyondSpec(spec, 10.0, 1.0);
  EXPECT_NEAR(e.pctBelowEst, 100 * Phi(-2), 1e-5);  // 2.27501 %
  EXPECT_NEAR(e.pctAboveEst, 100 * Phi(-1.5), 1e-5);
  // Tails beyond 3.5 and 4.5 sigma (a Cpk of 1.5): 232.6 ppm and 3.398 ppm, as published
  // (Abramowitz and Stegun, Table 26.1), none of it cut at 4 sigma.
  Estimates far = EstimateBeyondSpec(MakeSpecification({}, 13.5f, 5.5f, 1), 10.0, 1.0);
  EXPECT_NEAR(far.pctAboveEst * 1e4, 232.63, 0.01);
  EXPECT_NEAR(far.pctBelowEst * 1e4, 3.398, 0.001);
  // An absent side estimates 0.
  Estimates one = EstimateBeyondSpec(MakeSpecification({}, 14.0f, {}, 1), 10.0, 1.0);
  EXPECT_EQ(one.pctBelowEst, 0.0f);
  EXPECT_NEAR(one.pctAboveEst, 100 * Phi(-4), 1e-7);
}

// NIST/SEMATECH e-Handbook of Statistical Methods, section 6.1.6 (process capability): USL 20,
// LSL 8, mean 16, sigma 2 give Cp = 1.00 and Cpk = 0.6667. The readings 14, 16, 18 have exactly
// that mean and standard deviation; nominal 14 with tolerances of 6 makes those limits.
TEST(CapabilityTest, PublishedExample) {
  const std::vector<float> readings = {14, 16, 18};
  Moments m;
  ASSERT_EQ(ComputeMoments(readings, m), StatsProblem::kNone);
  EXPECT_FLOAT_EQ(m.mean, 16);
  EXPECT_FLOAT_EQ(m.sigma, 2);
  CapabilityFigures f = ComputeCapability(MakeSpecification(14.0f, 6.0f, 6.0f, 0), m.mean, m.sigma);
  EXPECT_TRUE(f.hasRatio);
  EXPECT_NEAR(f.cpIndex, 1.00, 5e-5);
  EXPECT_NEAR(f.capRatio, 1.00, 5e-5);
  EXPECT_NEAR(f.cpk, 0.6667, 5e-5);
  EXPECT_NEAR(f.zMin, 2.0, 5e-5);
}

TEST(CapabilityTest, ShapesAndAMeanOutside) {
  struct Case {
    const char* name;
    Specification spec;
    float mean;
    bool hasRatio;
    float capRatio, cpk;
  };
  const float sigma = 0.5f;
  const Case cases[] = {
      // A mean beyond a limit gives a negative Cpk (Montgomery: Cpk < 0 when the mean lies
      // outside the tolerance), the distance beyond it in units of 3 sigma.
      {"mean outside nominal", MakeSpecification(10.0f, 1.0f, 1.0f, 1), 11.2f, true, 1.5f,
       -0.2f / 1.5f},
      {"lower only", MakeSpecification({}, {}, 9.0f, 1), 10.5f, false, 0, 1.0f},
      {"lower only, below", MakeSpecification({}, {}, 9.0f, 1), 8.5f, false, 0, -1 / 3.0f},
      {"upper only", MakeSpecification({}, 12.0f, {}, 1), 10.5f, false, 0, 1.0f},
      {"upper only, above", MakeSpecification({}, 12.0f, {}, 1), 12.5f, false, 0, -1 / 3.0f},
      {"both limits, no nominal", MakeSpecification({}, 12.0f, 9.0f, 1), 10.5f, true, 1.0f, 1.0f},
      {"nominal, one tolerance", MakeSpecification(10.0f, {}, 1.5f, 1), 10.0f, false, 0, 1.0f},
      {"no specification", MakeSpecification({}, {}, {}, 1), 10.0f, false, 0, 0},
  };
  for (const Case& c : cases) {
    CapabilityFigures f = ComputeCapability(c.spec, c.mean, sigma);
    EXPECT_EQ(f.hasRatio, c.hasRatio) << c.name;
    if (c.hasRatio) {
      EXPECT_FLOAT_EQ(f.capRatio, c.capRatio) << c.name;
      EXPECT_FLOAT_EQ(f.cpIndex, 1 / c.capRatio) << c.name;
    }
    EXPECT_NEAR(f.cpk, c.cpk, 1e-6) << c.name;
    EXPECT_NEAR(f.zMin, 3 * c.cpk, 3e-6) << c.name;
    if (c.hasRatio) {
      EXPECT_LE(f.cpk, f.cpIndex) << c.name;
    }
  }
}

TEST(CpkIntervalTest, BissellApproximationOfThePublishedExample) {
  // Montgomery, Introduction to Statistical Quality Control, the interval on Cpk from Bissell's
  // approximation: n = 20 and an estimate of 1.33 give 0.88 <= Cpk <= 1.78 (to two places).
  const CpkInterval i = BissellCpkInterval(1.33f, 20);
  EXPECT_NEAR(i.low, 0.88f, 0.005f);
  EXPECT_NEAR(i.high, 1.78f, 0.005f);
  // The half-width from the formula itself, 1.96 sqrt(1/180 + 1.33^2/38) = 0.44740.
  EXPECT_NEAR(i.high - 1.33f, 0.44740f, 1e-5f);
  EXPECT_NEAR(1.33f - i.low, 0.44740f, 1e-5f);
}

TEST(AxisEndsTest, FirstBoundaryAndLimitsMoveTheEnds) {
  Cells cells;
  cells.count = 1;
  cells.boundary = {-3.5f, 2.0f};
  SpecCounts counts;
  counts.lowReading = -3.0f;
  counts.highReading = 1.5f;
  Specification none = MakeSpecification({}, {}, {}, 1);
  // A first boundary at -3.5 sigma starts the axis there; one at -2.5 sigma leaves -4.
  AxisEnds a = ComputeAxisEnds(cells, none, counts, 0, 1, 0.2f);
  EXPECT_FLOAT_EQ(a.zLow, -3.5f);
  EXPECT_FLOAT_EQ(a.zHigh, 4.0f);
  EXPECT_FLOAT_EQ(a.densityTop, 0.3989423f);
  cells.boundary = {-2.5f, 2.0f};
  counts.lowReading = -2.0f;
  EXPECT_FLOAT_EQ(ComputeAxisEnds(cells, none, counts, 0, 1, 0.2f).zLow, -4.0f);
  // A last boundary beyond 4, limits and readings further out widen the ends.
  cells.boundary = {-2.5f, 4.5f};
  AxisEnds b = ComputeAxisEnds(cells, MakeSpecification({}, {}, -5.0f, 1), counts, 0, 1, 0.6f);
  EXPECT_FLOAT_EQ(b.zLow, -5.0f);
  EXPECT_FLOAT_EQ(b.zHigh, 4.5f);
  EXPECT_FLOAT_EQ(b.densityTop, 0.6f);
  counts.highReading = 6.0f;
  AxisEnds c = ComputeAxisEnds(cells, MakeSpecification({}, 5.0f, {}, 1), counts, 0, 1, 0.2f);
  EXPECT_FLOAT_EQ(c.zHigh, 6.0f);
}

}  // namespace
}  // namespace suite::capability
