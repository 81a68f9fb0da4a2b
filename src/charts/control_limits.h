// Control limits of the Xbar and R charts and of the individual-measurements chart, and the run
// tests over the counted samples. Pure functions over the block: nothing here draws or reads keys.
#pragma once

#include <string>
#include <vector>

#include "charts/chart_data_set.h"
#include "charts/chart_statistics.h"

namespace suite {

// The Xbar and R limits in force while the Xbar and R report runs. The R chart's lower limit is
// always 0 and is not drawn, so it has no field.
struct XbarRLimits {
  float UclXbar = 0;
  float LclXbar = 0;
  float CentreXbar = 0;
  float UclRange = 0;
  float CentreRange = 0;
  bool LimitsSpecified = false;
  // Calculated from the block's base period (BaseCentre, BaseSpread) rather than from every
  // sample: frozen limits that every sample charted is judged against.
  bool FromBase = false;
};

struct IndividualLimits {
  float UpperLimit = 0;
  float LowerLimit = 0;
  float Centre = 0;
  bool LimitsSpecified = false;
  bool FromBase = false;  // as XbarRLimits::FromBase
};

// The averages and ranges of the counted samples (status neither "F" nor "S"), in sample order.
struct CountedSamples {
  std::vector<float> CountedAverages;
  std::vector<float> CountedRanges;
};

// The individuals statistics of "MVG" data, written into the block: every sample's value as its
// average, moving ranges between consecutive counted samples (deleted and skipped samples passed
// over), the grand average of the counted values and the average moving range. Raises 11 when
// there are too few counted samples to divide by.
void ComputeIndividualsStatistics(ChartDataSet& block);

// Walks samples 1 to SampleCount in order.
CountedSamples BuildCountedLists(const ChartDataSet& block);

// The factors of the Xbar and R limits: A2 (the Xbar limits' distance from the grand average, in
// average ranges) and D4 (the R chart's upper limit, in average ranges).
struct XbarRFactors {
  float A2 = 0;
  float D4 = 0;
};

// Individual measurements ("MVG") and their moving ranges of two: 3 / d2 = 2.66 and D4 = 3.27, as
// published for subgroups of two.
inline constexpr XbarRFactors kMovingRangeFactors{kMovingRangeA2, kMovingRangeD4};

// The factors for the block: kMovingRangeFactors for "MVG" data, otherwise A2 and D4 of the
// subgroup size from the block's factor table. The subgroup size is trusted: a block reaches a
// chart program only past ChartBlockProblem, which refuses a size outside 1 to 6.
XbarRFactors XbarRFactorsOf(const ChartDataSet& block);

// The one formula of the Xbar and R limits, on the screen and on the plot: calculated limits
// (GrandAverage plus and minus A2 average ranges, D4 average ranges) when SpecLclXbar is not
// given, else the specified ones, the centres taken halfway between them and from the specified
// range limit over D4. A specified range limit with a D4 of 0 divides by zero (error 11).
// Calculated limits of a block with a base period take BaseCentre and BaseSpread in place of
// GrandAverage and AverageRange; specified limits win over a base period.
XbarRLimits ComputeXbarRLimits(const ChartDataSet& block, XbarRFactors factors);
// With the block's own factors (XbarRFactorsOf).
XbarRLimits ComputeXbarRLimits(const ChartDataSet& block);
// As the plot and the moving-range screens take them: the limits with the block's own factors,
// and with specified or base limits their centre line and average range written into the block's
// GrandAverage and AverageRange (the charts and the information block show those).
XbarRLimits ApplyXbarRLimits(ChartDataSet& block);

// Calculated limits (3 / d2 of the subgroup size times the average range) when SpecLowerLimitInd
// is not given, else the specified ones. A calculated limit with a d2 of 0 divides by zero. As
// for the Xbar and R limits, a base period gives the centre and the average range.
IndividualLimits ComputeIndividualLimits(const ChartDataSet& block);

// The messages the run tests give (at most 26 characters); an empty text when nothing is found.
inline constexpr const char* kInsufficientData = "INSUFFICIENT DATA";
inline constexpr const char* kXbarBeyondLimit = "XBAR BEYOND CONTROL LIMIT";
inline constexpr const char* kRangeBeyondLimit = "RANGE BEYOND CONTROL LIMIT";
inline constexpr const char* kRunBelowCentre = "RUN BELOW CENTRE LINE";
inline constexpr const char* kRunBelowRbar = "RUN BELOW RBAR";
inline constexpr const char* kRunAboveCentre = "RUN ABOVE CENTRE LINE";
inline constexpr const char* kRunAboveRbar = "RUN ABOVE RBAR";
inline constexpr const char* kUpwardTrend = "UPWARD TREND";
inline constexpr const char* kDownwardTrend = "DOWNWARD TREND";

// The first finding of the run tests over the counted lists. All comparisons are strict, so a
// point on a limit or on a centre line passes and a tie ends a run or a trend. Precedence:
// insufficient data (calculated limits, fewer than 8 points), a point beyond a limit (every point
// with calculated limits, only the newest with specified ones), runs of seven, trends of eight;
// within runs and trends the earliest window wins. With specified limits the tests look only at
// the last eight points. The number of points is the length of the counted lists.
std::string RunTests(const XbarRLimits& limits, const CountedSamples& counted);

}  // namespace suite
