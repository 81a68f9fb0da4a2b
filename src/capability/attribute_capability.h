// The capability of a process counted by attributes (P, NP, C and U data): how often it makes a
// defective unit or a defect, over the counted samples of the block, with exact 95 % intervals.
// Computed in double from the counts themselves. A STANDARD centre does not enter: it is what
// the chart holds the process to, while capability describes the process as observed.
//
// P and NP: pbar = defectives / units inspected; % defective = 100 pbar with the exact binomial
// (Clopper-Pearson) interval, PPM defective = 1e6 pbar, process Z = the standard normal quantile
// of 1 - pbar.
// C and U: defects per unit = defects / units with the exact Poisson interval (Garwood, through
// the gamma quantiles); with k opportunities a unit, DPMO = 1e6 defects / (units k) and process
// Z = the standard normal quantile of 1 - DPMO / 1e6.
// No 1.5 sigma shift is applied to Z.
#pragma once

#include <string>
#include <string_view>

#include "charts/chart_data_set.h"
#include "charts/data_kind.h"

namespace suite::capability {

struct RateInterval {
  double low = 0;
  double high = 0;
};

// The exact two-sided interval of a binomial proportion for `defectives` of `units`, at
// `confidence` (0.95): the Clopper-Pearson limits, 0 below for none and 1 above for all.
RateInterval ClopperPearson(double defectives, double units, double confidence);
// The exact two-sided interval of a Poisson mean per unit for `defects` seen on `units`
// (Garwood's limits, half the chi-square quantiles on 2x and 2x + 2 degrees of freedom).
RateInterval PoissonRate(double defects, double units, double confidence);

enum class AttributeProblem { kNone, kNotAttribute, kNoCountedSamples, kNoUnits, kBadCounts };
std::string_view AttributeProblemMessage(AttributeProblem problem);

inline constexpr double kAttributeConfidence = 0.95;

struct AttributeCapability {
  DataKind kind = DataKind::kOther;
  // Over the counted samples: their number, the units inspected and the defectives (P, NP) or
  // defects (C, U) counted.
  int samples = 0;
  double units = 0;
  double count = 0;
  // True for P and NP (defectives), false for C and U (defects).
  bool defectives = false;
  // P, NP: the proportion defective, its interval, as % and parts per million.
  double pctDefective = 0;
  RateInterval pctInterval;
  double ppm = 0;
  // C, U: defects per unit and its interval.
  double defectsPerUnit = 0;
  RateInterval dpuInterval;
  // C, U with opportunities: the opportunities a unit and the defects per million of them.
  double opportunities = 0;
  bool hasDpmo = false;
  double dpmo = 0;
  // The process Z; not given where the rate is 0 or 1 (the quantile is infinite) and, for C and
  // U, without opportunities.
  bool hasZ = false;
  double processZ = 0;
};

// The figures of an attribute block; kNone when they could be worked out.
AttributeProblem StudyAttributeCapability(const ChartDataSet& block, AttributeCapability& out);

// The figures as "name,value" lines for scripts, unrounded (the shortest text that reads back to
// the same double); a figure not given has an empty value. P and NP: KIND, SAMPLES, UNITS,
// DEFECTIVES, PCT_DEFECTIVE, PCT_LOW, PCT_HIGH, PPM, Z. C and U: KIND, SAMPLES, UNITS, DEFECTS,
// DPU, DPU_LOW, DPU_HIGH, OPPORTUNITIES, DPMO, Z.
std::string AttributeFiguresText(const AttributeCapability& a);

}  // namespace suite::capability
