#include "charts/chart_data_set.h"

#include <cmath>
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

namespace {

// A template needs at least one digit place: a block that asks for none gets one before the
// point, so its values still show (a template without a digit is no template at all).
std::string Template(int i, int d, size_t width) {
  if (i <= 0 && d <= 0) i = 1;
  std::string t(static_cast<size_t>(i > 0 ? i : 0), '#');
  t += '.';
  t.append(static_cast<size_t>(d > 0 ? d : 0), '#');
  t.append(width, ' ');
  return t.substr(0, width);
}

}  // namespace

std::string ValueTemplate(const ChartDataSet& block) {
  return Template(block.IntegerDigits, block.DecimalDigits, 8);
}

std::string FineTemplate(const ChartDataSet& block) {
  return Template(block.IntegerDigits, block.DecimalDigits + 1, 9);
}

void SetDefaultCells(ChartDataSet& block) {
  // A negative count gives the least cells.
  const int readings = ReadingTotal(block);
  float root = readings > 0 ? std::sqrt(static_cast<float>(readings)) : 0.0f;
  int cells = static_cast<int>(root);
  block.DefaultCells = static_cast<int16_t>(cells < 5 ? 5 : (cells > 12 ? 12 : cells));
}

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
                 &x.GrandAverage, &x.AverageRange,   &x.CentreStandard,    &x.Opportunities,
                 &x.BaseCentre,   &x.BaseSpread};
  float* ys[] = {&y.Nominal,      &y.UpperTolerance, &y.LowerTolerance,    &y.SpecLclXbar,
                 &y.SpecUclXbar,  &y.SpecUclRange,   &y.SpecLowerLimitInd, &y.SpecUpperLimitInd,
                 &y.GrandAverage, &y.AverageRange,   &y.CentreStandard,    &y.Opportunities,
                 &y.BaseCentre,   &y.BaseSpread};
  for (size_t i = 0; i < std::size(xs); ++i) {
    if (!Same(*xs[i], *ys[i])) return false;
    *xs[i] = *ys[i] = 0;
  }
  return x == y;
}

}  // namespace suite
