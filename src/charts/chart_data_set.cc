#include "charts/chart_data_set.h"

#include <cstring>

namespace suite {
namespace {

bool Same(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

template <size_t N>
bool Same(const std::array<float, N>& a, const std::array<float, N>& b, size_t from = 0) {
  for (size_t i = from; i < N; ++i) {
    if (!Same(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

bool SameBits(const ChartDataSet& a, const ChartDataSet& b) {
  // Everything but the reals compares with ==; the reals by their bits.
  ChartDataSet x = a;
  ChartDataSet y = b;
  for (int s = 0; s <= kMaxSamples; ++s) {
    if (!Same(a.Measurement[s], b.Measurement[s])) return false;
    x.Measurement[s] = y.Measurement[s] = {};
  }
  for (int n = 1; n <= kFactorRows; ++n) {
    if (!Same(a.FactorTable[n], b.FactorTable[n])) return false;
  }
  x.FactorTable = y.FactorTable = {};
  if (!Same(a.SampleAverage, b.SampleAverage) || !Same(a.SampleRange, b.SampleRange) ||
      !Same(a.Reading, b.Reading)) {
    return false;
  }
  x.SampleAverage = y.SampleAverage = {};
  x.SampleRange = y.SampleRange = {};
  x.Reading = y.Reading = {};
  float* xs[] = {&x.Nominal,      &x.UpperTolerance, &x.LowerTolerance,    &x.SpecLclXbar,
                 &x.SpecUclXbar,  &x.SpecUclRange,   &x.SpecLowerLimitInd, &x.SpecUpperLimitInd,
                 &x.GrandAverage, &x.AverageRange};
  float* ys[] = {&y.Nominal,      &y.UpperTolerance, &y.LowerTolerance,    &y.SpecLclXbar,
                 &y.SpecUclXbar,  &y.SpecUclRange,   &y.SpecLowerLimitInd, &y.SpecUpperLimitInd,
                 &y.GrandAverage, &y.AverageRange};
  for (size_t i = 0; i < std::size(xs); ++i) {
    if (!Same(*xs[i], *ys[i])) return false;
    *xs[i] = *ys[i] = 0;
  }
  return x == y;
}

}  // namespace suite
