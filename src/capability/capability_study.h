// The capability statistics of the characteristic in the shared block, as the capability chart
// and the normal probability chart use them: the readings gathered from the block, the sigma
// estimate from ranges written back into it, and every figure the charts show. No I/O.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "capability/capability_stats.h"
#include "capability/normal_plot_stats.h"
#include "charts/chart_data_set.h"

namespace suite::capability {

// The readings of the counted samples ("CTL" and "MVG" data): measurements 1..SubgroupSize of
// every sample whose status is neither "F" nor "S", in order. A skipped measurement (the
// not-given marker) inside a counted sample is no reading and is left out.
std::vector<float> GatherSampleReadings(const ChartDataSet& block);
// The readings of "CAP" data as they arrive: Reading(1..ActiveCount), skipped ones left out.
std::vector<float> CapabilityReadings(const ChartDataSet& block);
// Writes the gathered readings into Reading(1..) (at most the block's 1000).
void StoreReadings(ChartDataSet& block, const std::vector<float>& readings);

// The tolerances the block holds (Nominal, UpperTolerance, LowerTolerance; the not-given
// marker means a value is not given).
Specification SpecificationOf(const ChartDataSet& block);

// The sigma estimate from ranges (SigmaMethod "E"): for "CTL" data R-bar / d2 over the counted
// samples' ranges, for "MVG" data MR-bar / 1.128 over the moving ranges of consecutive counted
// readings (deleted and skipped samples passed over, as on the moving-range chart). Writes
// SampleRange and AverageRange into the block. Returns nothing for other data kinds.
std::optional<float> EstimateSigmaFromRanges(ChartDataSet& block);

// The readable message for a problem: shown on the status row when a chart cannot be drawn.
std::string_view StatsProblemMessage(StatsProblem problem);

// The figures both charts share.
struct StudyCore {
  std::vector<float> readings;
  int readingTotal = 0;
  Specification spec;
  Moments moments;
  float sigma = 0;  // ProcessSigma: the readings' own or the estimate
  bool sigmaEstimated = false;
  SpecCounts counts;
  CapabilityFigures figures;
  // The same figures with the overall sigma (moments.sigma): Pp, Ppk. The interval of Cpk.
  CapabilityFigures overall;
  CpkInterval cpkInterval;
};

// Everything the capability chart shows.
struct CapabilityStudy : StudyCore {
  Cells cells;
  std::vector<float> density;  // [1..k]
  float tallestDensity = 0;
  Estimates estimates;
  AxisEnds axis;
};

// Works out the capability chart's statistics with `cellCount` cells. Changes the block as the
// plot program does: Reading for "CTL" and "MVG" data, SampleRange and AverageRange when sigma is
// estimated, SigmaMethod "A" for "CAP" data. On a problem nothing further is changed.
StatsProblem StudyCapability(ChartDataSet& block, int cellCount, CapabilityStudy& out);

// Everything the normal probability chart shows.
struct NormalStudy : StudyCore {
  Span span;
  Cells cells;  // the 12 cells over the span
  NormalCells paper;
  FittedLine line;
};

// Works out the normal chart's statistics. Sets DefaultCells to 12 and changes the block as the
// capability chart does.
StatsProblem StudyNormal(ChartDataSet& block, NormalStudy& out);

}  // namespace suite::capability
