/*
 * Turns a chart block into control limits and run-test messages. For individuals data, the
 * averages, moving ranges and grand statistics must be filled in first, because calculated limits
 * read them. The limit functions choose between specified limits, base-period figures and the
 * block's own statistics, and the run tests then judge the counted samples against the result.
 * Samples are numbered from 1. Only the individuals statistics and the applying variant write to
 * the block.
 */
#include "charts/control_limits.h"

#include <algorithm>
#include <cmath>

#include "charts/chart_statistics.h"
#include "charts/data_kind.h"
#include "charts/run_rules.h"
#include "platform/core/error.h"

namespace suite {

namespace {

// The factor table has a row for every subgroup size the block door lets in.
static_assert(kFactorRows == kMaxSubgroup);

// The factor row for the block's subgroup size (1 to 6, checked where the block came in).
const std::array<float, kFactorColumns + 1>& FactorRow(const ChartDataSet& block) {
  return block.FactorTable[block.SubgroupSize];
}

}  // namespace

void ComputeIndividualsStatistics(ChartDataSet& block) {
  auto x = [&](int s) { return block.Measurement[s][1]; };
  for (int s = 1; s <= SampleCountOf(block); ++s) block.SampleAverage[s] = x(s);
  // The first sample has no predecessor to differ from, so its range starts at 0.
  block.SampleRange[1] = 0;
  for (int s = 2; s <= SampleCountOf(block); ++s) {
    if (IsDeletedStatus(block.SampleStatus[s])) {
      block.SampleRange[s] = std::fabs(x(s) - x(s - 1));
    }
  }
  int ranges = 0;
  const float rangeSum = StoreMovingRanges(block, ranges);
  float sum = 0;
  for (int s = 1; s <= SampleCountOf(block); ++s) {
    if (IsCountedStatus(block.SampleStatus[s])) sum += x(s);
  }
  // The sum covers samples with a counted status, so ActiveCount must agree with those statuses or
  // the average is off.
  block.GrandAverage = CheckedDivide(sum, static_cast<float>(block.ActiveCount));
  // Moving ranges number one fewer than the values: 10, 12, 11, 15 give 2, 1, 4 and an average of
  // 7 / 3. A single counted sample makes the divisor 0.
  block.AverageRange = CheckedDivide(rangeSum, static_cast<float>(block.ActiveCount - 1));
}

CountedSamples BuildCountedLists(const ChartDataSet& block) {
  CountedSamples counted;
  // The cap stops the walk at kMaxSamples even when SampleCount is larger.
  int last = std::min<int>(block.SampleCount, kMaxSamples);
  for (int s = 1; s <= last; ++s) {
    // A sample is left out of both lists together, so one index means the same sample in each.
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    counted.CountedAverages.push_back(block.SampleAverage[s]);
    counted.CountedRanges.push_back(block.SampleRange[s]);
  }
  return counted;
}

XbarRFactors XbarRFactorsOf(const ChartDataSet& block) {
  if (InfoOf(block).individuals) return kMovingRangeFactors;
  const auto& row = FactorRow(block);
  return {row[kFactorColumnA2], row[kFactorColumnD4]};
}

XbarRLimits ComputeXbarRLimits(const ChartDataSet& block, XbarRFactors factors) {
  XbarRLimits limits;
  // The lower Xbar limit alone decides the branch; the other two specified limits are then taken
  // as they stand.
  if (IsNotGiven(block.SpecLclXbar)) {
    limits.FromBase = HasBasePeriod(block);
    const float centre = limits.FromBase ? block.BaseCentre : block.GrandAverage;
    const float range = limits.FromBase ? block.BaseSpread : block.AverageRange;
    limits.CentreXbar = centre;
    limits.CentreRange = range;
    // With a centre of 10, a range of 2 and an A2 of 0.5 the limits are 11 and 9.
    limits.UclXbar = centre + factors.A2 * range;
    limits.LclXbar = centre - factors.A2 * range;
    limits.UclRange = factors.D4 * range;
  } else {
    limits.LimitsSpecified = true;
    limits.UclXbar = block.SpecUclXbar;
    limits.LclXbar = block.SpecLclXbar;
    limits.CentreXbar = (limits.UclXbar + limits.LclXbar) / 2;
    limits.UclRange = block.SpecUclRange;
    // Inverts the calculated formula D4 * range: a limit of 4.228 over a D4 of 2.114 gives a
    // centre of 2.
    limits.CentreRange = CheckedDivide(block.SpecUclRange, factors.D4);
  }
  return limits;
}

XbarRLimits ComputeXbarRLimits(const ChartDataSet& block) {
  return ComputeXbarRLimits(block, XbarRFactorsOf(block));
}

XbarRLimits ApplyXbarRLimits(ChartDataSet& block) {
  const XbarRLimits limits = ComputeXbarRLimits(block);
  // Limits from the block's own statistics already have their centres there. Repeating the call is
  // harmless, since specified and base limits do not read the two fields overwritten here.
  if (limits.LimitsSpecified || limits.FromBase) {
    block.GrandAverage = limits.CentreXbar;
    block.AverageRange = limits.CentreRange;
  }
  return limits;
}

IndividualLimits ComputeIndividualLimits(const ChartDataSet& block) {
  IndividualLimits limits;
  if (IsNotGiven(block.SpecLowerLimitInd)) {
    const auto& factors = FactorRow(block);
    limits.FromBase = HasBasePeriod(block);
    const float centre = limits.FromBase ? block.BaseCentre : block.GrandAverage;
    const float range = limits.FromBase ? block.BaseSpread : block.AverageRange;
    // For subgroups of five, 3 / 2.326 is about 1.290, so an average range of 0.32521 spreads the
    // limits about 0.4194 each way.
    float spread = CheckedDivide(3.0f, factors[kFactorColumnD2]) * range;
    limits.Centre = centre;
    limits.UpperLimit = centre + spread;
    limits.LowerLimit = centre - spread;
  } else {
    limits.LimitsSpecified = true;
    limits.UpperLimit = block.SpecUpperLimitInd;
    limits.LowerLimit = block.SpecLowerLimitInd;
    limits.Centre = (limits.UpperLimit + limits.LowerLimit) / 2;
  }
  return limits;
}

std::string RunTests(const XbarRLimits& limits, const CountedSamples& counted) {
  const size_t n = std::min(counted.CountedAverages.size(), counted.CountedRanges.size());
  RuleChart xbar, range;
  for (size_t k = 0; k < n; ++k) {
    // Positions number the counted samples, not the block's: if sample 2 is left out, sample 3
    // becomes position 2.
    const int position = static_cast<int>(k) + 1;
    xbar.points.push_back({counted.CountedAverages[k], position});
    range.points.push_back({counted.CountedRanges[k], position});
  }
  return FirstFindingMessage(RuleSet::kSuite, limits, static_cast<int>(n),
                             SuiteFindings(limits, xbar, range));
}

}  // namespace suite
