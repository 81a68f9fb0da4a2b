// Capability statistics in single precision.
#include "capability/capability_stats.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "charts/chart_statistics.h"
#include "platform/core/number_text.h"

namespace suite::capability {
namespace {

// The single-precision power of ten, as the run-time's 10^k.
float Pow10(int k) {
  return static_cast<float>(std::pow(10.0, k));
}

// The count of digits before the point in x's number text (0 for values below 1).
int IntegerDigitCount(float x) {
  number_detail::DecimalDigits d = number_detail::ExactDecimal(x);
  number_detail::RoundDigits(d, 7);
  return d.point > 0 ? d.point : 0;
}

}  // namespace

float RoundTo(float x, int k) {
  float scale = Pow10(k);
  float y = x * scale;
  y = y + (x >= 0 ? 0.5f : -0.5f);
  y = std::trunc(y);
  return y / scale;
}

float Resolution(int decimalDigits) {
  return Pow10(-decimalDigits);
}

std::string ShortNumber(float x, int k) {
  if (std::fabs(x) < 0.00001f) return "0";
  std::string text = NumberText(x);
  bool fixed = text.find('E') == std::string::npos;
  if (fixed && text.find('.') == std::string::npos) return text;

  // Half a unit of the k-th digit position (of the units when all integer digits are kept), with
  // the sign of x.
  int integerDigits = IntegerDigitCount(x);
  float half = static_cast<float>(0.5 * std::pow(10.0, std::min(integerDigits - k, 0)));
  float sum = x + (x < 0 ? -half : half);

  // The sum's digits as its number text shows them (7 significant), laid out in fixed notation.
  number_detail::DecimalDigits d = number_detail::ExactDecimal(sum);
  number_detail::RoundDigits(d, std::max(7, d.point));
  auto digitAt = [&](int index) {  // index 0 is the first digit position after the sign
    int i = d.point > 0 ? index : index + d.point;
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
  };
  std::string out(1, sum < 0 ? '-' : ' ');
  int sumIntegerDigits = d.point > 0 ? d.point : 0;
  if (sumIntegerDigits >= k) {
    for (int i = 0; i < sumIntegerDigits; ++i) out += digitAt(i);
    return out;
  }
  for (int i = 0; i < sumIntegerDigits; ++i) out += digitAt(i);
  out += '.';
  for (int i = sumIntegerDigits; i < k; ++i) out += digitAt(i);
  return out;
}

float ShortValue(float x, int k) {
  return ReadNumber(ShortNumber(x, k));
}

Specification MakeSpecification(std::optional<float> nominal, std::optional<float> upperTolerance,
                                std::optional<float> lowerTolerance, int decimalDigits) {
  Specification spec;
  spec.hasNominal = nominal.has_value();
  spec.hasLower = lowerTolerance.has_value();
  spec.hasUpper = upperTolerance.has_value();
  spec.nominal = nominal.value_or(0);
  spec.upperTolerance = upperTolerance.value_or(0);
  spec.lowerTolerance = lowerTolerance.value_or(0);
  // The rounded values feed the counts; the stored ones the estimates and figures.
  float roundedNominal = RoundTo(spec.nominal, decimalDigits);
  float roundedUpper = RoundTo(spec.upperTolerance, decimalDigits);
  float roundedLower = RoundTo(spec.lowerTolerance, decimalDigits);
  const ToleranceLimits stored =
      ToleranceLimitsOf(spec.hasNominal, spec.nominal, spec.upperTolerance, spec.lowerTolerance);
  spec.lowerLimit = stored.lower;
  spec.upperLimit = stored.upper;
  const ToleranceLimits rounded =
      ToleranceLimitsOf(spec.hasNominal, roundedNominal, roundedUpper, roundedLower);
  // A limit worked out from the nominal value is rounded again; a given one is already rounded.
  spec.lowerSpec = spec.hasNominal ? RoundTo(rounded.lower, decimalDigits) : rounded.lower;
  spec.upperSpec = spec.hasNominal ? RoundTo(rounded.upper, decimalDigits) : rounded.upper;
  return spec;
}

StatsProblem ComputeMoments(std::span<const float> readings, Moments& out) {
  if (readings.size() < 2) return StatsProblem::kTooFewReadings;
  // Two passes in double precision over the readings in ascending order: the mean first, then
  // the central sums about it. The order of the readings as they came changes nothing, and a
  // large common offset costs no digits.
  // Readings beyond the range of numbers leave no sigma to work with (and no order to sort by).
  for (float r : readings)
    if (!std::isfinite(r)) return StatsProblem::kSigmaZero;
  std::vector<double> x(readings.begin(), readings.end());
  std::sort(x.begin(), x.end());
  const double n = static_cast<double>(x.size());
  double sum = 0;
  for (double v : x) sum += v;
  const double mean = sum / n;
  double c2 = 0, c3 = 0, c4 = 0;
  for (double v : x) {
    const double d = v - mean, d2 = d * d;
    c2 += d2;
    c3 += d2 * d;
    c4 += d2 * d2;
  }
  const double variance = c2 / (n - 1);
  if (!(variance > 0) || !std::isfinite(variance)) return StatsProblem::kSigmaZero;
  const double s = std::sqrt(variance);
  Moments m;
  m.exactMean = mean;
  m.mean = static_cast<float>(mean);
  m.sigma = static_cast<float>(s);
  // b1 = m3 / s^3 and b2 = m4 / s^4 - 3, with the central moments m3, m4 over N and s over N - 1.
  m.skewness = static_cast<float>((c3 / n) / (s * s * s));
  m.kurtosis = static_cast<float>((c4 / n) / (variance * variance) - 3);
  if (!(m.sigma > 0)) return StatsProblem::kSigmaZero;
  out = m;
  return StatsProblem::kNone;
}

float SigmaFromAverageRange(float averageRange, float d2) {
  return averageRange / d2;
}
float SigmaFromMovingRange(float averageMovingRange) {
  return averageMovingRange / kD2OfTwo;
}

SpecCounts CountAgainstSpec(std::span<const float> readings, const Specification& spec,
                            int decimalDigits) {
  SpecCounts c;
  if (readings.empty()) return c;
  auto [low, high] = std::minmax_element(readings.begin(), readings.end());
  c.lowReading = *low;
  c.highReading = *high;
  const float n = static_cast<float>(readings.size());
  if (spec.hasLower) {
    int below = static_cast<int>(std::count_if(readings.begin(), readings.end(),
                                               [&](float r) { return r < spec.lowerSpec; }));
    c.pctBelowAct = ShortValue(100.0f * static_cast<float>(below) / n, 5);
  }
  if (spec.hasUpper) {
    int above = static_cast<int>(std::count_if(readings.begin(), readings.end(),
                                               [&](float r) { return r > spec.upperSpec; }));
    c.pctAboveAct = ShortValue(100.0f * static_cast<float>(above) / n, 5);
  }
  c.readingRange = RoundTo(c.highReading - c.lowReading, decimalDigits);
  return c;
}

Cells MakeCells(float range, float low, int cellCount, int decimalDigits) {
  const float u = Resolution(decimalDigits);
  const float k = static_cast<float>(cellCount);
  float w = range / k;
  if (w > 0) w = (std::trunc(w / u) + 1) * u;
  float m = RoundTo((k * w - range) / 2, decimalDigits);
  while (m < 0.00001f) {
    float wider = w + u;
    if (wider == w) break;  // a resolution too fine to widen the cells any further
    w = wider;
    m = RoundTo((k * w - range) / 2, decimalDigits);
  }
  Cells cells;
  cells.count = cellCount;
  cells.width = w;
  cells.margin = m;
  cells.boundary.assign(cellCount + 1, 0);
  cells.midValue.assign(cellCount + 1, 0);
  cells.countRaw.assign(cellCount + 1, 0);
  cells.boundary[0] = RoundTo(low - m, decimalDigits) + u / 2;
  for (int i = 1; i <= cellCount; ++i) {
    cells.boundary[i] = RoundTo(cells.boundary[i - 1] + w, decimalDigits + 1);
    cells.midValue[i] = RoundTo((cells.boundary[i - 1] + cells.boundary[i]) / 2, decimalDigits);
  }
  return cells;
}

void CountIntoCells(std::span<const float> readings, Cells& cells) {
  std::fill(cells.countRaw.begin(), cells.countRaw.end(), 0);
  cells.largestCount = 0;
  if (cells.count < 1) return;
  for (float r : readings) {
    float c = (r - cells.boundary[0]) / cells.width;
    // Readings lie inside the margins; the clamp only keeps a stray value inside the table.
    float cell = std::floor(c + 0.999999f);
    int i = std::clamp(std::isfinite(cell) ? static_cast<int>(std::clamp(cell, -1.0f, 1e6f)) : 1, 1,
                       cells.count);
    cells.largestCount = std::max(cells.largestCount, ++cells.countRaw[i]);
  }
}

float CellDensity(int count, int readingTotal, float width, float sigma) {
  return static_cast<float>(count) / (static_cast<float>(readingTotal) * width) * sigma;
}

float NormalDensity(float z) {
  return std::exp(-(z * z) / 2) / 2.506628f;
}

float NormalIntegral(float a, float b) {
  int n = 2;
  float h = (b - a) / 2;
  float odd = NormalDensity(a + h);
  float even = 0;
  const float ends = NormalDensity(a) + NormalDensity(b);
  float s = h * (4 * odd + ends) / 3;
  // Single-precision sums settle long before this; the bound only guards against a stall.
  while (n < (1 << 22)) {
    n *= 2;
    float old = s;
    h = (b - a) / static_cast<float>(n);
    even = even + odd;
    odd = 0;
    for (int i = 1; i <= n / 2; ++i) odd += NormalDensity(a + static_cast<float>(2 * i - 1) * h);
    s = h * (4 * odd + ends + 2 * even) / 3;
    if (std::fabs(s - old) <= std::fabs(s) * 0.00001f) break;
  }
  return s;
}

double NormalBelow(double z) {
  return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

namespace {

// The limits as stored, summed in double precision so that a nominal of 1250 keeps its
// tolerance's last digits.
double LowerLimitOf(const Specification& spec) {
  return spec.hasNominal ? static_cast<double>(spec.nominal) - spec.lowerTolerance
                         : spec.lowerTolerance;
}
double UpperLimitOf(const Specification& spec) {
  return spec.hasNominal ? static_cast<double>(spec.nominal) + spec.upperTolerance
                         : spec.upperTolerance;
}

}  // namespace

Estimates EstimateBeyondSpec(const Specification& spec, double mean, double sigma) {
  Estimates e;
  if (spec.hasLower) {
    e.pctBelowEst = static_cast<float>(100 * NormalBelow((LowerLimitOf(spec) - mean) / sigma));
  }
  if (spec.hasUpper) {
    e.pctAboveEst = static_cast<float>(100 * NormalBelow((mean - UpperLimitOf(spec)) / sigma));
  }
  return e;
}

CapabilityFigures ComputeCapability(const Specification& spec, double mean, double sigma) {
  CapabilityFigures f;
  const double lower = LowerLimitOf(spec), upper = UpperLimitOf(spec);
  double cpk = 0;
  if (spec.hasLower && spec.hasUpper) {
    f.hasRatio = true;
    const double width = spec.hasNominal
                             ? static_cast<double>(spec.lowerTolerance) + spec.upperTolerance
                             : upper - lower;
    f.capRatio = static_cast<float>(6 * sigma / width);
    const double cp = width / (6 * sigma);
    f.cpIndex = static_cast<float>(cp);
    // The nearer limit; negative when the mean lies beyond it. Never above Cp: the nearer
    // distance is at most half the tolerance.
    cpk = std::min(std::min(mean - lower, upper - mean) / (3 * sigma), cp);
  } else if (spec.hasLower) {
    cpk = (mean - lower) / (3 * sigma);
  } else if (spec.hasUpper) {
    cpk = (upper - mean) / (3 * sigma);
  }
  f.cpk = static_cast<float>(cpk);
  f.zMin = static_cast<float>(3 * cpk);
  return f;
}

CpkInterval BissellCpkInterval(float cpk, int n) {
  const float half = 1.96f * std::sqrt(1.0f / (9.0f * static_cast<float>(n)) +
                                       cpk * cpk / (2.0f * static_cast<float>(n - 1)));
  return {cpk - half, cpk + half};
}

AxisEnds ComputeAxisEnds(const Cells& cells, const Specification& spec, const SpecCounts& counts,
                         float mean, float sigma, float tallestDensity) {
  AxisEnds a;
  float zFirst = ZOf(cells.boundary.front(), mean, sigma);
  if (zFirst < -3) a.zLow = zFirst;
  float zLast = ZOf(cells.boundary.back(), mean, sigma);
  if (zLast > 4) a.zHigh = zLast;
  auto widen = [&](float z) {
    a.zLow = std::min(a.zLow, z);
    a.zHigh = std::max(a.zHigh, z);
  };
  if (spec.hasLower) widen(ZOf(spec.lowerLimit, mean, sigma));
  if (spec.hasUpper) widen(ZOf(spec.upperLimit, mean, sigma));
  a.zLow = std::min(a.zLow, ZOf(counts.lowReading, mean, sigma));
  a.zHigh = std::max(a.zHigh, ZOf(counts.highReading, mean, sigma));
  a.densityTop = std::max(0.3989423f, tallestDensity);
  return a;
}

}  // namespace suite::capability
