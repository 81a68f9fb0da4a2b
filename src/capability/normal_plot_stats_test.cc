/*
 * Checks the cumulative table, the percentage lookup, the placing of cells on the paper, the line
 * fit and the span against figures worked out independently. The table is compared with the error
 * function; the other cases use small whole numbers that can be followed by hand. CellsWith
 * supplies counted cells to the placement tests, while the fit tests fill a NormalCells directly,
 * so a fault in placement cannot disturb them.
 */
#include "capability/normal_plot_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace suite::capability {
namespace {

// Uses the complementary error function because 1 + erf(z) would lose digits by cancellation in
// the lower tail.
double Phi(double z) {
  return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// The table is the normal distribution to two decimals except for exactly five entries, each
// within 0.011 of the exact value.
TEST(CumulativeTableTest, IsTheNormalDistributionExceptFiveEntries) {
  int differing = 0;
  for (int j = 1; j <= kCumulativeEntries; ++j) {
    double exact = 100 * Phi(0.1 * j - 3.8);
    double rounded = std::round(exact * 100) / 100;
    double listed = kCumulativePercent[j - 1];
    // The margin absorbs float storage, which is off by only a few millionths near 100, while a
    // real difference in the second decimal is at least 0.01.
    if (std::fabs(listed - rounded) > 1e-4) ++differing;
    EXPECT_NEAR(listed, exact, 0.011) << "entry " << j;
    if (j > 1) {
      // PlotZForPercent takes the first entry that is large enough, so the order matters; equality
      // is allowed because 0.02 and 99.98 each stand twice.
      EXPECT_GE(listed, kCumulativePercent[j - 2]) << "entry " << j;
    }
  }
  EXPECT_EQ(differing, 5);
}

TEST(PlotZTest, PercentagesToDeviates) {
  struct Case {
    float pct;
    float z;
  };
  // Values on an entry, between entries and outside the table: 0.47 equals entry 12 and gives
  // -2.6, 0.5 passes it and takes entry 13, -2.5, and 100 stays at the last z.
  const Case cases[] = {
      {50, 0},        {0.5f, -2.5f},  {0.47f, -2.6f},  {0.01f, -3.7f}, {0.001f, -3.7f},
      {50.01f, 0.1f}, {99.99f, 3.7f}, {99.995f, 3.7f}, {100, 3.7f},    {97.5f, 2.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(PlotZForPercent(c.pct), c.z, 1e-6) << c.pct;
  // The tolerance above would let a tiny remainder through; the centre has to come out as exactly
  // zero.
  EXPECT_EQ(PlotZForPercent(50), 0.0f);
}

// Cells with counts as given (k = 12, width 1, mid-values 1..12).
Cells CellsWith(const std::vector<int>& counts) {
  // Slot 0 of midValue and countRaw is unused because cells count from 1, and a short list of
  // counts is filled up with zeros.
  Cells c;
  c.count = kNormalCells;
  c.width = 1;
  c.boundary.resize(kNormalCells + 1);
  c.midValue.assign(kNormalCells + 1, 0);
  c.countRaw.assign(kNormalCells + 1, 0);
  for (int i = 0; i <= kNormalCells; ++i) c.boundary[i] = 0.5f + i;
  for (int i = 1; i <= kNormalCells; ++i) {
    c.midValue[i] = static_cast<float>(i);
    c.countRaw[i] = i - 1 < static_cast<int>(counts.size()) ? counts[i - 1] : 0;
  }
  return c;
}

TEST(PlaceOnPaperTest, FullCellsMoveFourPlacesAndMidValuesContinue) {
  std::vector<int> counts(12, 2);
  NormalCells n = PlaceOnPaper(CellsWith(counts), 24, 0);
  EXPECT_EQ(n.firstCell, 5);
  EXPECT_EQ(n.lastCell, 16);
  // Mid-values run from -3 to 16, with the first counted cell's value 1 at paper cell 5.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(n.midValue[i], static_cast<float>(i - 4)) << i;
  // CumTwice: 2, 6, 10, ... ; percentages of 48 readings' halves.
  EXPECT_EQ(n.cumTwice[5], 2);
  EXPECT_EQ(n.cumTwice[6], 6);
  EXPECT_EQ(n.cumTwice[16], 46);
  EXPECT_FLOAT_EQ(n.plotPct[5], 2.0f / 48 * 100);
  EXPECT_FLOAT_EQ(n.plotPct[16], 46.0f / 48 * 100);
  EXPECT_EQ(n.countRaw[16], 2);
}

TEST(PlaceOnPaperTest, EightEmptyCellsEndThePlottedRange) {
  struct Case {
    std::vector<int> counts;
    int first, last;  // before the shift
  };
  // The window may reach past cell 12: in the first case cells 8 to 15 are the eight empty ones,
  // so the range ends at 7. In the third, cells 2 to 8 are only seven, so cell 9 stays in.
  const Case cases[] = {
      {{0, 3, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0}, 2, 7},    // three empty cells inside; the tail ends it
      {{5, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 1, 1},    // eight empty cells end the range at cell 1
      {{5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 1, 9},    // seven empty cells do not
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, 12, 12},  // only the last cell
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 12},
  };
  for (const Case& c : cases) {
    int n = 0;
    for (int v : c.counts) n += v;
    NormalCells p = PlaceOnPaper(CellsWith(c.counts), n, 0);
    EXPECT_EQ(p.firstCell, c.first + 4);
    EXPECT_EQ(p.lastCell, c.last + 4);
  }
}

TEST(FitLineTest, PointsOnALineFitExactly) {
  NormalCells n;
  for (int i = 1; i <= 20; ++i) n.midValue[i] = static_cast<float>(i);
  n.firstCell = 5;
  n.lastCell = 9;
  // With mid-value i this is z = 0.5 m - 3.5. The counts stay zero because FitLine reads only the
  // cell range, mid-values and deviates.
  for (int i = 5; i <= 9; ++i) n.plotZ[i] = 0.5f * (i - 7);
  FittedLine f = FitLine(n);
  ASSERT_TRUE(f.fitted);
  EXPECT_DOUBLE_EQ(f.slope, 0.5);
  EXPECT_DOUBLE_EQ(f.intercept, -3.5);
  EXPECT_DOUBLE_EQ(f.correlation, 1.0);
  // z = -4 at m = -1 lies before mid-value 1: cut there; z = 4 at m = 15 lies inside.
  EXPECT_DOUBLE_EQ(f.m1, 1);
  EXPECT_DOUBLE_EQ(f.z1, -3.0);
  EXPECT_DOUBLE_EQ(f.m2, 15);
  EXPECT_DOUBLE_EQ(f.z2, 4);
  EXPECT_FLOAT_EQ(PaperPosition(15, n), 14.0f / 19);
}

TEST(FitLineTest, NoLineFromOnePointOrEqualDeviates) {
  NormalCells n;
  for (int i = 1; i <= 20; ++i) n.midValue[i] = static_cast<float>(i);
  // One point makes the denominator m x m - m x m = 0.
  n.firstCell = n.lastCell = 7;
  n.plotZ[7] = 0.3f;
  EXPECT_FALSE(FitLine(n).fitted);
  n.lastCell = 9;
  // Mid-values 7, 8, 9 give a denominator of 3 x 194 - 24 x 24 = 6, so here it is the zero slope
  // that is refused.
  n.plotZ[8] = n.plotZ[9] = 0.3f;
  EXPECT_FALSE(FitLine(n).fitted);
  n.plotZ[9] = -0.3f;  // a falling line is no fit either
  n.plotZ[8] = 0;
  EXPECT_FALSE(FitLine(n).fitted);
}

TEST(SpanTest, WidenedToTheLimitsThatAreGiven) {
  SpecCounts counts;
  counts.lowReading = 9.8f;
  counts.highReading = 10.3f;
  Span both = MakeSpan(counts, MakeSpecification(10.0f, 0.5f, 0.5f, 1), 1);
  EXPECT_FLOAT_EQ(both.low, 9.5f);
  EXPECT_FLOAT_EQ(both.high, 10.5f);
  EXPECT_FLOAT_EQ(both.range, 1.0f);
  Span lower = MakeSpan(counts, MakeSpecification({}, {}, 9.0f, 1), 1);
  EXPECT_FLOAT_EQ(lower.low, 9.0f);
  EXPECT_FLOAT_EQ(lower.high, 10.3f);
  // The upper limit 10.1 lies below the highest reading 10.3, so the span keeps the reading.
  Span upper = MakeSpan(counts, MakeSpecification({}, 10.1f, {}, 1), 1);
  EXPECT_FLOAT_EQ(upper.low, 9.8f);
  EXPECT_FLOAT_EQ(upper.high, 10.3f);
}

}  // namespace
}  // namespace suite::capability
