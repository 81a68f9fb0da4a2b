#include "charts/control_limits.h"

#include <algorithm>

#include "platform/core/error.h"

namespace suite {

namespace {

// The factor row for the block's subgroup size; a size outside the table is a bad block.
const std::array<float, kFactorColumns + 1>& FactorRow(const ChartDataSet& block) {
  if (block.SubgroupSize < 1 || block.SubgroupSize > kFactorRows) {
    RaiseError(kErrIllegalFunctionCall, "control-chart constants of the subgroup size");
  }
  return block.FactorTable[block.SubgroupSize];
}

constexpr int kA2 = 1;
constexpr int kD2 = 2;
constexpr int kD4 = 4;

// The seven points from position m (counted from 1) all below, or all above, the centre.
bool AllBelow(const std::vector<float>& v, int m, int count, float centre) {
  for (int k = m; k < m + count; ++k)
    if (!(v[k - 1] < centre)) return false;
  return true;
}
bool AllAbove(const std::vector<float>& v, int m, int count, float centre) {
  for (int k = m; k < m + count; ++k)
    if (!(v[k - 1] > centre)) return false;
  return true;
}
bool Rising(const std::vector<float>& v, int m, int count) {
  for (int k = m + 1; k < m + count; ++k)
    if (!(v[k - 1] > v[k - 2])) return false;
  return true;
}
bool Falling(const std::vector<float>& v, int m, int count) {
  for (int k = m + 1; k < m + count; ++k)
    if (!(v[k - 1] < v[k - 2])) return false;
  return true;
}

}  // namespace

bool IsCountedStatus(const std::string& status) {
  return status != "F" && status != "S";
}

CountedSamples BuildCountedLists(const ChartDataSet& block) {
  CountedSamples counted;
  int last = std::min<int>(block.SampleCount, kMaxSamples);
  for (int s = 1; s <= last; ++s) {
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    counted.CountedAverages.push_back(block.SampleAverage[s]);
    counted.CountedRanges.push_back(block.SampleRange[s]);
  }
  return counted;
}

XbarRLimits ComputeXbarRLimits(const ChartDataSet& block) {
  const auto& factors = FactorRow(block);
  XbarRLimits limits;
  if (IsNotGiven(block.SpecLclXbar)) {
    limits.CentreXbar = block.GrandAverage;
    limits.CentreRange = block.AverageRange;
    limits.UclXbar = block.GrandAverage + factors[kA2] * block.AverageRange;
    limits.LclXbar = block.GrandAverage - factors[kA2] * block.AverageRange;
    limits.UclRange = factors[kD4] * block.AverageRange;
  } else {
    limits.LimitsSpecified = true;
    limits.UclXbar = block.SpecUclXbar;
    limits.LclXbar = block.SpecLclXbar;
    limits.CentreXbar = (limits.UclXbar + limits.LclXbar) / 2;
    limits.UclRange = block.SpecUclRange;
    limits.CentreRange = CheckedDivide(block.SpecUclRange, factors[kD4]);
  }
  return limits;
}

IndividualLimits ComputeIndividualLimits(const ChartDataSet& block) {
  IndividualLimits limits;
  if (IsNotGiven(block.SpecLowerLimitInd)) {
    const auto& factors = FactorRow(block);
    float spread = CheckedDivide(3.0f, factors[kD2]) * block.AverageRange;
    limits.Centre = block.GrandAverage;
    limits.UpperLimit = block.GrandAverage + spread;
    limits.LowerLimit = block.GrandAverage - spread;
  } else {
    limits.LimitsSpecified = true;
    limits.UpperLimit = block.SpecUpperLimitInd;
    limits.LowerLimit = block.SpecLowerLimitInd;
    limits.Centre = (limits.UpperLimit + limits.LowerLimit) / 2;
  }
  return limits;
}

std::string RunTests(const XbarRLimits& limits, const CountedSamples& counted) {
  const std::vector<float>& xb = counted.CountedAverages;
  const std::vector<float>& r = counted.CountedRanges;
  const int n = static_cast<int>(std::min(xb.size(), r.size()));
  if (n == 0) return limits.LimitsSpecified ? std::string() : kInsufficientData;

  // The test window: every point with calculated limits, the last eight with specified ones.
  const int first = limits.LimitsSpecified ? std::max(1, n - 7) : 1;
  const int last = n;

  if (!limits.LimitsSpecified && n < 8) return kInsufficientData;

  if (limits.LimitsSpecified) {
    if (xb[n - 1] > limits.UclXbar || xb[n - 1] < limits.LclXbar) return kXbarBeyondLimit;
    if (r[n - 1] > limits.UclRange) return kRangeBeyondLimit;
  } else {
    for (int k = 1; k <= n; ++k) {
      if (xb[k - 1] < limits.LclXbar || xb[k - 1] > limits.UclXbar) return kXbarBeyondLimit;
      if (r[k - 1] > limits.UclRange) return kRangeBeyondLimit;
    }
  }

  // Runs of seven, starting one position after the start of the window.
  for (int m = first + 1; m <= last - 6; ++m) {
    if (AllBelow(xb, m, 7, limits.CentreXbar)) return kRunBelowCentre;
    if (AllBelow(r, m, 7, limits.CentreRange)) return kRunBelowRbar;
    if (AllAbove(xb, m, 7, limits.CentreXbar)) return kRunAboveCentre;
    if (AllAbove(r, m, 7, limits.CentreRange)) return kRunAboveRbar;
  }

  // Trends of eight: seven strict steps in one direction.
  for (int m = first; m <= last - 7; ++m) {
    if (Rising(xb, m, 8)) return kUpwardTrend;
    if (Rising(r, m, 8)) return kUpwardTrend;
    if (Falling(xb, m, 8)) return kDownwardTrend;
    if (Falling(r, m, 8)) return kDownwardTrend;
  }
  return {};
}

}  // namespace suite
