// The statistics the control charts and the capability figures share: the published constant of
// the moving range of two and the one rule for moving ranges of individual readings.
#pragma once

#include <array>

#include "charts/chart_data_set.h"

namespace suite {

// d2 of subgroups of two: the mean range of two normal readings in units of sigma (ASTM STP 15D,
// Table 49). Sigma of individual readings is MRbar / d2.
inline constexpr float kD2OfTwo = 1.128f;

// The Shewhart control-chart factors of one subgroup size: A2 (the Xbar limits' distance from
// the grand average, in average ranges), d2 (sigma = R-bar / d2), D3 and D4 (the range chart's
// lower and upper limits, in average ranges).
struct ShewhartFactors {
  float A2 = 0;
  float d2 = 0;
  float D3 = 0;
  float D4 = 0;
};

// The factors by subgroup size 2 to 6, as published in the ASTM Manual on Presentation of Data
// and Control Chart Analysis (table of factors for computing control-chart lines) and in
// D. C. Montgomery, Introduction to Statistical Quality Control, Appendix VI. Row 1 holds the
// factors of individual measurements with moving ranges of two: A2 = 3 / d2(2) = 2.660, then d2,
// D3 and D4 of subgroups of two. Row 0 is unused.
inline constexpr std::array<ShewhartFactors, kFactorRows + 1> kShewhartFactors{{
    {0, 0, 0, 0},
    {2.660f, kD2OfTwo, 0, 3.267f},
    {1.880f, kD2OfTwo, 0, 3.267f},
    {1.023f, 1.693f, 0, 2.574f},
    {0.729f, 2.059f, 0, 2.282f},
    {0.577f, 2.326f, 0, 2.114f},
    {0.483f, 2.534f, 0, 2.004f},
}};

// The columns of the block's FactorTable[n] (column 0 unused), filled from kShewhartFactors.
inline constexpr int kFactorColumnA2 = 1;
inline constexpr int kFactorColumnD2 = 2;
inline constexpr int kFactorColumnD3 = 3;
inline constexpr int kFactorColumnD4 = 4;

// The moving-range constants of individual measurements, rounded as the charts print them:
// the individuals' limits lie 3 / d2(2) = 2.66 average moving ranges either side of their mean,
// the moving ranges' upper limit at D4(2) = 3.27 average moving ranges, and sigma is the average
// moving range times 1 / d2(2) = 0.887 (the capability figures divide by kD2OfTwo itself).
inline constexpr float kMovingRangeA2 = 2.66f;
inline constexpr float kMovingRangeD4 = 3.27f;
inline constexpr float kMovingRangeSigmaFactor = 0.887f;

// The tolerance limits that follow from the tolerances: with a nominal value given, the
// nominal less the lower and plus the upper tolerance; without one the tolerances are the limits
// themselves (the minimum and the maximum). Whether each side is given is the caller's to say.
struct ToleranceLimits {
  float lower = 0;
  float upper = 0;
};
constexpr ToleranceLimits ToleranceLimitsOf(bool hasNominal, float nominal, float upperTolerance,
                                            float lowerTolerance) {
  if (!hasNominal) return {lowerTolerance, upperTolerance};
  return {nominal - lowerTolerance, nominal + upperTolerance};
}

// Fills the block's FactorTable rows `smallest` to 6 from kShewhartFactors.
void FillFactorTable(ChartDataSet& block, int smallest = 1);

// The moving ranges of the block's individual readings (Measurement(s, 1)): one for each counted
// sample (status neither "F" nor "S") after the first counted one, the distance to the counted
// reading before it, deleted and skipped samples (and measurements not taken) passed over, as the
// data manager takes them. Each is written into that sample's
// SampleRange; the sum of them is returned and their count put in `count`.
float StoreMovingRanges(ChartDataSet& block, int& count);

}  // namespace suite
