/*
 * Checks the limit formulas, the choice between calculated and specified limits, the counted lists
 * and the run tests. Most limit cases start from one block of subgroups of five and change only
 * the fields that select another path. The run tests are driven by a table of point series, each
 * judged against the same fixed limits and compared with the exact message. Exact float
 * comparisons repeat the arithmetic order of the code, so regrouping a formula there can fail
 * them.
 */
#include "charts/control_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/error.h"

namespace suite {
namespace {

// Published Shewhart constants for subgroups of five (A2, d2, D4): 0.577, 2.326, 2.114.
ChartDataSet BlockOfFive(float grandAverage, float averageRange) {
  ChartDataSet b;
  b.SubgroupSize = 5;
  // The slots after the first hold A2, d2, an unused 0 here, and D4; the tests below zero slot 2
  // or slot 4 to provoke a division by zero.
  b.FactorTable[5] = {0, 0.577f, 2.326f, 0, 2.114f};
  b.GrandAverage = grandAverage;
  b.AverageRange = averageRange;
  // Both lower limits are marked as not given, so the block starts on the calculated path; a test
  // moves to the specified path by setting one of them.
  b.SpecLclXbar = kNotGiven;
  b.SpecLowerLimitInd = kNotGiven;
  return b;
}

TEST(ComputeXbarRLimits, CalculatedFromThePublishedHardBakeExample) {
  // Flow width of a hard-bake process, 25 samples of five: grand average 1.5056, average range
  // 0.32521, limits 1.6932 and 1.3180, range limit 0.6875 (Montgomery, Introduction to
  // Statistical Quality Control, the first Xbar and R example).
  XbarRLimits l = ComputeXbarRLimits(BlockOfFive(1.5056f, 0.32521f));
  EXPECT_FALSE(l.LimitsSpecified);
  // The product 0.577 * 0.32521 is about 0.18765, giving 1.69325 and 1.31795. Both lie just under
  // 5e-5 from the four-decimal published figures, so the tolerance leaves almost no slack.
  EXPECT_NEAR(l.UclXbar, 1.6932f, 5e-5f);
  EXPECT_NEAR(l.LclXbar, 1.3180f, 5e-5f);
  EXPECT_NEAR(l.UclRange, 0.6875f, 1e-4f);
  EXPECT_EQ(l.CentreXbar, 1.5056f);
  EXPECT_EQ(l.CentreRange, 0.32521f);
  // Single-precision arithmetic in the written order.
  EXPECT_EQ(l.UclXbar, 1.5056f + 0.577f * 0.32521f);
  EXPECT_EQ(l.LclXbar, 1.5056f - 0.577f * 0.32521f);
  EXPECT_EQ(l.UclRange, 2.114f * 0.32521f);
}

TEST(ComputeXbarRLimits, SpecifiedLimitsSetTheCentresHalfwayAndFromD4) {
  // The averages of 99 are markers: were they used despite the specified limits, the centres would
  // come out far from 12 and 2.
  ChartDataSet b = BlockOfFive(99, 99);
  b.SpecLclXbar = 10;
  b.SpecUclXbar = 14;
  // Twice the D4 of 2.114, so the range centre works out at 2.
  b.SpecUclRange = 4.228f;
  XbarRLimits l = ComputeXbarRLimits(b);
  EXPECT_TRUE(l.LimitsSpecified);
  EXPECT_EQ(l.UclXbar, 14);
  EXPECT_EQ(l.LclXbar, 10);
  EXPECT_EQ(l.CentreXbar, 12);
  EXPECT_EQ(l.UclRange, 4.228f);
  EXPECT_EQ(l.CentreRange, 4.228f / 2.114f);
  // A zero lower limit is an ordinary specified value, not "not given".
  b.SpecLclXbar = 0;
  EXPECT_TRUE(ComputeXbarRLimits(b).LimitsSpecified);
}

TEST(ComputeXbarRLimits, ASpecifiedRangeLimitOverAZeroD4DividesByZero) {
  ChartDataSet b = BlockOfFive(1, 1);
  // Specified limits are needed here, because only that path divides by D4; the calculated one
  // multiplies by it.
  b.SpecLclXbar = 0;
  b.FactorTable[5][4] = 0;
  EXPECT_EQ(Trap([&] { ComputeXbarRLimits(b); }), kErrDivisionByZero);
}

// Individual measurements take the factors of moving ranges of two whatever the factor table
// holds; subgrouped data take the row of their subgroup size.
TEST(ComputeXbarRLimits, FactorsFollowTheDataKind) {
  ChartDataSet b = BlockOfFive(10, 2);
  b.FactorTable[5] = {0, 0.5f, 0, 0, 2.5f};
  // Row 1 is a decoy for the individuals case below: taking its 9 as A2 would give an upper limit
  // of 10 + 9 * 2 = 28 instead of 15.32.
  b.FactorTable[1] = {0, 9, 9, 9, 9};
  b.DataKind = "CTL";
  XbarRLimits l = ComputeXbarRLimits(b);
  EXPECT_EQ(l.UclXbar, 10 + 0.5f * 2);
  EXPECT_EQ(l.UclRange, 2.5f * 2);
  b.DataKind = "MVG";
  // A size of 1 points at the decoy row, so the expected limits prove that the data kind is asked
  // before the table.
  b.SubgroupSize = 1;
  l = ComputeXbarRLimits(b);
  EXPECT_EQ(l.UclXbar, 10 + 2.66f * 2);
  EXPECT_EQ(l.LclXbar, 10 - 2.66f * 2);
  EXPECT_EQ(l.UclRange, 3.27f * 2);
}

// What the plot and the moving-range screens keep: with specified limits the centres go into the
// block, with calculated ones the block stays as it was.
TEST(ApplyXbarRLimits, WritesTheCentresOfSpecifiedLimitsIntoTheBlock) {
  ChartDataSet b = BlockOfFive(1.5056f, 0.32521f);
  // The copy is compared bit for bit, so a write to a field not otherwise checked would show as
  // well.
  ChartDataSet before = b;
  XbarRLimits l = ApplyXbarRLimits(b);
  EXPECT_FALSE(l.LimitsSpecified);
  EXPECT_TRUE(SameBits(b, before));
  b.SpecLclXbar = 10;
  b.SpecUclXbar = 14;
  b.SpecUclRange = 4.228f;
  l = ApplyXbarRLimits(b);
  // The 12 is halfway between 10 and 14 and replaces the 1.5056 the block held until now.
  EXPECT_EQ(b.GrandAverage, 12);
  EXPECT_EQ(b.AverageRange, 4.228f / 2.114f);
  EXPECT_EQ(l.CentreXbar, b.GrandAverage);
  EXPECT_EQ(l.CentreRange, b.AverageRange);
}

TEST(ComputeIndividualLimits, CalculatedFromD2OrSpecified) {
  ChartDataSet b = BlockOfFive(1.5056f, 0.32521f);
  ChartDataSet before = b;
  IndividualLimits l = ComputeIndividualLimits(b);
  EXPECT_FALSE(l.LimitsSpecified);
  EXPECT_EQ(l.Centre, 1.5056f);
  // The quotient is bracketed because the code divides before it multiplies; another grouping may
  // round differently and miss this exact comparison.
  EXPECT_EQ(l.UpperLimit, 1.5056f + (3.0f / 2.326f) * 0.32521f);
  EXPECT_EQ(l.LowerLimit, 1.5056f - (3.0f / 2.326f) * 0.32521f);
  EXPECT_NEAR(l.UpperLimit, 1.9250f, 1e-4f);  // 1.5056 + 3 * 0.13982 by hand
  EXPECT_TRUE(SameBits(b, before));

  b.SpecLowerLimitInd = 1;
  b.SpecUpperLimitInd = 2;
  l = ComputeIndividualLimits(b);
  EXPECT_TRUE(l.LimitsSpecified);
  EXPECT_EQ(l.Centre, 1.5f);
  EXPECT_EQ(l.UpperLimit, 2);
  EXPECT_EQ(l.LowerLimit, 1);

  // Back to the calculated path, as specified limits never divide by d2.
  b.SpecLowerLimitInd = kNotGiven;
  b.FactorTable[5][2] = 0;
  EXPECT_EQ(Trap([&] { ComputeIndividualLimits(b); }), kErrDivisionByZero);
}

TEST(BuildCountedLists, LeavesOutDeletedAndSkippedSamples) {
  ChartDataSet b;
  b.SampleCount = 5;
  // Entry 0 is a filler that keeps the list in step with sample numbers from 1. Samples 1, 4 and 5
  // count, while "F" and "S" leave out 2 and 3.
  const char* status[] = {"", "T", "F", "S", "T", ""};
  for (int s = 1; s <= 5; ++s) {
    b.SampleStatus[s] = status[s];
    // Average and range both encode the sample number, so the expected lists show which samples
    // were kept and in what order.
    b.SampleAverage[s] = 10.0f * s;
    b.SampleRange[s] = s;
  }
  CountedSamples c = BuildCountedLists(b);
  EXPECT_EQ(c.CountedAverages, (std::vector<float>{10, 40, 50}));
  EXPECT_EQ(c.CountedRanges, (std::vector<float>{1, 4, 5}));
}

// Limits for the run-test cases: centre 10 between 7 and 13, ranges centred on 2 below 5.
XbarRLimits Limits(bool specified) {
  // Filled by position: upper, lower and centre Xbar, upper and centre range, then
  // LimitsSpecified, with FromBase left false. Reordering the fields of XbarRLimits would change
  // these values without a compile error, as they are mostly floats.
  return {13, 7, 10, 5, 2, specified};
}

struct RunCase {
  const char* name;
  // Changes only the LimitsSpecified flag; the limit values are the same either way, so differing
  // results come from the flag.
  bool specified;
  std::vector<float> averages;
  std::vector<float> ranges;  // empty: every range 2, on the centre line
  std::string message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class RunTestsTable : public testing::TestWithParam<RunCase> {};

TEST_P(RunTestsTable, GivesTheFirstFinding) {
  const RunCase& c = GetParam();
  CountedSamples counted;
  counted.CountedAverages = c.averages;
  // RunTests uses the length of the shorter list, so ranges left empty would reduce every case to
  // no points. The fill of 2 sits on the range centre and gives no finding of its own.
  counted.CountedRanges = c.ranges.empty() ? std::vector<float>(c.averages.size(), 2.0f) : c.ranges;
  EXPECT_EQ(RunTests(Limits(c.specified), counted), c.message);
}

// A helper that repeats a value.
std::vector<float> Repeat(float v, int n) {
  return std::vector<float>(n, v);
}
// The first list is taken by value and extended, so the caller's vector stays unchanged.
std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each series is built to isolate one rule. Trend cases cross the centre line midway, so no run of
// seven hides the trend; RunBeatsTrend instead rises throughout with points 2 to 8 above 10, and
// the run is reported. In PointOnCentreBreaksRun the fifth point, exactly 10, splits the 11s into
// stretches of three and four. In RunCanSpanLaterWindows the seven 11s fill only the window from
// point 4 to 10. New names must be unique and hold only letters, digits or underscores, because
// they become test names.
const RunCase kRunCases[] = {
    {"SevenPointsAreInsufficientEvenFarOutside",
     false,
     {10, 10, 10, 99, 10, 10, 10},
     {},
     "INSUFFICIENT DATA"},
    {"NothingCountedIsInsufficient", false, {}, {}, "INSUFFICIENT DATA"},
    {"NothingCountedWithSpecifiedLimitsIsQuiet", true, {}, {}, ""},
    {"QuietProcess", false, {10, 11, 9, 10, 11, 9, 10, 11, 9}, {}, ""},
    {"PointOnALimitPasses", false, {13, 7, 10, 13, 7, 10, 13, 7}, {5, 5, 2, 5, 1, 3, 5, 2}, ""},
    {"AverageAboveLimit",
     false,
     {10, 10, 10, 10, 13.5f, 10, 10, 10},
     {},
     "XBAR BEYOND CONTROL LIMIT"},
    {"AverageBelowLimit",
     false,
     {10, 6.9f, 10, 10, 10, 10, 10, 10},
     {},
     "XBAR BEYOND CONTROL LIMIT"},
    {"RangeAboveLimit",
     false,
     {10, 10, 10, 10, 10, 10, 10, 10},
     {2, 2, 5.5f, 2, 2, 2, 2, 2},
     "RANGE BEYOND CONTROL LIMIT"},
    {"EarlierRangeBeatsLaterAverage",
     false,
     {10, 10, 10, 10, 10, 99, 10, 10},
     {2, 6, 2, 2, 2, 2, 2, 2},
     "RANGE BEYOND CONTROL LIMIT"},
    {"SameSampleAverageBeforeRange",
     false,
     {10, 10, 99, 10, 10, 10, 10, 10},
     {2, 2, 6, 2, 2, 2, 2, 2},
     "XBAR BEYOND CONTROL LIMIT"},
    {"BeyondLimitBeatsRun", false, Join(Repeat(11, 8), {14}), {}, "XBAR BEYOND CONTROL LIMIT"},
    // The only run window of eight points starts at position 2.
    {"RunOfPointsOneToSevenIsNotLookedAt", false, Join(Repeat(9, 7), {11}), {}, ""},
    {"RunOfPointsTwoToEightAbove", false, Join({9}, Repeat(11, 7)), {}, "RUN ABOVE CENTRE LINE"},
    {"RunBelowCentre", false, Join({11}, Repeat(9, 7)), {}, "RUN BELOW CENTRE LINE"},
    {"RunBelowRbarBeatsRunAboveCentre", false, Join({9}, Repeat(11, 7)), Join({2}, Repeat(1, 7)),
     "RUN BELOW RBAR"},
    {"RunAboveRbar",
     false,
     {9, 11, 9, 11, 9, 11, 9, 11},
     Join({2}, Repeat(3, 7)),
     "RUN ABOVE RBAR"},
    {"PointOnCentreBreaksRun", false, {9, 11, 11, 11, 10, 11, 11, 11, 11}, {}, ""},
    {"RunCanSpanLaterWindows",
     false,
     {10, 10, 10, 11, 11, 11, 11, 11, 11, 11},
     {},
     "RUN ABOVE CENTRE LINE"},
    {"UpwardTrendOfAverages", false, {7.5f, 8, 8.5f, 9, 10.5f, 11, 11.5f, 12}, {}, "UPWARD TREND"},
    {"UpwardTrendOfRanges",
     false,
     {10, 10, 10, 10, 10, 10, 10, 10},
     {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4},
     "UPWARD TREND"},
    {"DownwardTrendOfAverages",
     false,
     {12, 11.5f, 11, 10.5f, 9.5f, 9, 8.5f, 8},
     {},
     "DOWNWARD TREND"},
    {"DownwardTrendOfRanges",
     false,
     Repeat(10, 8),
     {4, 3.5f, 3, 2.5f, 1.5f, 1, 0.5f, 0.25f},
     "DOWNWARD TREND"},
    {"EightEqualAveragesNoTrendNoRun", false, Repeat(10, 8), {}, ""},
    {"TieBreaksTrend", false, {7.5f, 8, 8.5f, 9, 9, 11, 11.5f, 12}, {}, ""},
    {"RunBeatsTrend",
     false,
     {9.5f, 10.5f, 10.6f, 10.7f, 10.8f, 10.9f, 11, 11.1f},
     {},
     "RUN ABOVE CENTRE LINE"},
    // Specified limits: only the newest point against the limits, then the last eight points.
    {"SpecifiedEarlyPointOutsideIsNotReported",
     true,
     {20, 10, 11, 9, 10, 11, 9, 10, 11, 9},
     {},
     ""},
    {"SpecifiedNewestPointOutside", true, {10, 11, 9, 14}, {}, "XBAR BEYOND CONTROL LIMIT"},
    {"SpecifiedNewestRangeOutside",
     true,
     {10, 11, 9, 10},
     {2, 2, 2, 6},
     "RANGE BEYOND CONTROL LIMIT"},
    {"SpecifiedNewestRangeOnTheLimitPasses", true, {10, 11, 9, 10}, {2, 2, 2, 5}, ""},
    {"SpecifiedNewestAverageOnTheUpperLimitPasses", true, {10, 11, 9, 13}, {}, ""},
    {"SpecifiedNewestAverageOnTheLowerLimitPasses", true, {10, 11, 9, 7}, {}, ""},
    {"SpecifiedFewPointsNeedNoMinimum", true, {10, 11}, {}, ""},
    // Twelve points: runs only in points 6 to 12, trends only in points 5 to 12.
    {"SpecifiedRunInPointsSixToTwelve",
     true,
     Join({9, 9, 9, 9, 9}, Repeat(11, 7)),
     {},
     "RUN ABOVE CENTRE LINE"},
    {"SpecifiedRunInPointsFiveToElevenIsOutside",
     true,
     {9, 9, 9, 9, 11, 11, 11, 11, 11, 11, 11, 9},
     {},
     ""},
    {"SpecifiedTrendInPointsFiveToTwelve",
     true,
     {12, 12, 12, 12, 8, 8.5f, 9, 9.5f, 10.5f, 11, 11.5f, 12},
     {},
     "UPWARD TREND"},
    {"SpecifiedTrendInPointsFourToElevenIsOutside",
     true,
     {12, 12, 12, 8, 8.5f, 9, 9.5f, 10.5f, 11, 11.5f, 12, 9},
     {},
     ""},
};

// Uses the case name as the suffix of the test name, so a failure or a filter refers to the case
// and not to its index.
INSTANTIATE_TEST_SUITE_P(Cases, RunTestsTable, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<RunCase>& i) { return i.param.name; });

TEST(RunTests, MessagesFitTheirColumns) {
  for (const char* m :
       {kInsufficientData, kXbarBeyondLimit, kRangeBeyondLimit, kRunBelowCentre, kRunBelowRbar,
        kRunAboveCentre, kRunAboveRbar, kUpwardTrend, kDownwardTrend}) {
    // The longest text, "RANGE BEYOND CONTROL LIMIT", is exactly 26 characters, so there is no
    // room to lengthen it.
    EXPECT_LE(std::string(m).size(), 26u) << m;
  }
}

}  // namespace
}  // namespace suite
