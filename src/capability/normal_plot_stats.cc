// Normal probability plot statistics.
#include "capability/normal_plot_stats.h"

#include <algorithm>
#include <cmath>

namespace suite::capability {

// Five entries differ from Phi(z) x 100 rounded to two decimals (the paper's own values).
const std::array<float, kCumulativeEntries> kCumulativePercent = {
    .01f,   .02f,   .02f,   .03f,   .05f,   .07f,   .09f,   .13f,   .19f,   .26f,   .35f,
    .47f,   .62f,   .81f,   1.07f,  1.39f,  1.79f,  2.28f,  2.87f,  3.59f,  4.46f,  5.48f,
    6.68f,  8.08f,  9.68f,  11.51f, 13.57f, 15.87f, 18.41f, 21.19f, 24.20f, 27.43f, 30.85f,
    34.46f, 38.21f, 42.07f, 46.02f, 50,     53.98f, 57.93f, 61.79f, 65.54f, 69.15f, 72.57f,
    75.8f,  78.81f, 81.59f, 84.13f, 86.43f, 88.49f, 90.32f, 91.92f, 93.32f, 94.52f, 95.54f,
    96.4f,  97.13f, 97.72f, 98.21f, 98.61f, 98.93f, 99.18f, 99.37f, 99.53f, 99.65f, 99.74f,
    99.81f, 99.87f, 99.91f, 99.93f, 99.95f, 99.97f, 99.98f, 99.98f, 99.99f};

// The percentages at z and -z add up to 100, so a changed line needs the same change in its mirror
// entry.
const std::array<GridLine, 25> kGridLines = {{
    {-3.72f, 0.01f},  {-3.29f, 0.05f},  {-3.08f, 0.10f}, {-2.87f, 0.20f},  {-2.57f, 0.50f},
    {-2.33f, 1.00f},  {-2.05f, 2.00f},  {-1.64f, 5.00f}, {-1.28f, 10.00f}, {-0.84f, 20.00f},
    {-0.52f, 30.00f}, {-0.25f, 40.00f}, {0, 50.00f},     {0.25f, 60.00f},  {0.52f, 70.00f},
    {0.84f, 80.00f},  {1.28f, 90.00f},  {1.64f, 95.00f}, {2.05f, 98.00f},  {2.33f, 99.00f},
    {2.57f, 99.50f},  {2.87f, 99.80f},  {3.08f, 99.90f}, {3.29f, 99.95f},  {3.72f, 99.99f},
}};

const std::array<SigmaMark, 8> kSigmaMarks = {{
    {-4, "(0.003%)"},
    {-3, "(0.135%)"},
    {-2, "(2.3%)"},
    {-1, "(15.9%)"},
    {4, "(0.003%)"},
    {3, "(0.135%)"},
    {2, "(2.3%)"},
    {1, "(15.9%)"},
}};

namespace {

// Entries count from 1: j = 1 gives -3.7, j = 38 gives 0 and j = 75 gives 3.7.
float TableZ(int j) {
  return 0.1f * static_cast<float>(j) - 3.8f;
}

}  // namespace

float PlotZForPercent(float percent) {
  for (int j = 1; j <= kCumulativeEntries; ++j) {
    // The first match wins, so the table must not decrease, and a value listed twice yields its
    // lower z. For 97.5, entry 57 (97.13) is too small and entry 58 (97.72) gives 5.8 - 3.8 = 2.0.
    if (kCumulativePercent[j - 1] >= percent) return TableZ(j);
  }
  return TableZ(kCumulativeEntries);
}

Span MakeSpan(const SpecCounts& counts, const Specification& spec, int decimalDigits) {
  Span s{counts.lowReading, counts.highReading, 0};
  // A limit inside the readings changes nothing, since min and max can only widen the span. Low
  // and high stay unrounded; only their difference is rounded.
  if (spec.hasLower) s.low = std::min(s.low, spec.lowerSpec);
  if (spec.hasUpper) s.high = std::max(s.high, spec.upperSpec);
  s.range = RoundTo(s.high - s.low, decimalDigits);
  return s;
}

NormalCells PlaceOnPaper(const Cells& cells, int readingTotal, int decimalDigits) {
  const int k = cells.count;
  // Cell 0 and cells past k read as empty, so the sums can start at cell 1 and the eight-cell
  // window can run past the end without indexing outside countRaw.
  auto countOf = [&](int i) { return i >= 1 && i <= k ? cells.countRaw[i] : 0; };
  std::array<int, kPaperCells + 1> cum{};
  // Twice the readings in the cells below plus this cell's own count, which keeps the half-cell
  // mid-rank in whole numbers: counts 2, 2, 2 give 2, 6, 10.
  for (int i = 1; i <= k; ++i) cum[i] = cum[i - 1] + countOf(i - 1) + countOf(i);

  NormalCells out;
  out.width = cells.width;
  int first = 1;
  while (first < k && cum[first] == 0) ++first;
  int last = k;
  for (int i = first; i <= k; ++i) {
    bool emptyRun = true;
    for (int j = i; j < i + 8; ++j) emptyRun = emptyRun && countOf(j) == 0;
    if (emptyRun) {
      // Later occupied cells are dropped as well. With no readings at all, first stops at k and
      // last becomes k - 1, so the loop below never divides by a zero total and FitLine gets no
      // points.
      last = i - 1;
      break;
    }
  }
  const float twiceN = 2 * static_cast<float>(readingTotal);
  for (int i = first; i <= last; ++i) {
    int to = i + kNormalShift;
    out.countRaw[to] = countOf(i);
    out.cumTwice[to] = cum[i];
    out.plotPct[to] = static_cast<float>(cum[i]) / twiceN * 100;
    out.plotZ[to] = PlotZForPercent(out.plotPct[to]);
  }
  out.firstCell = first + kNormalShift;
  out.lastCell = last + kNormalShift;
  const float m1 = cells.midValue[1];
  const float w = cells.width;
  for (int i = 1; i <= kPaperCells; ++i) {
    // Paper cell 5 gets the first counted cell's mid-value, so the 4 here has to agree with
    // kNormalShift.
    out.midValue[i] = RoundTo(m1 - 4 * w + static_cast<float>(i - 1) * w, decimalDigits);
  }
  return out;
}

FittedLine FitLine(const NormalCells& cells) {
  double k = 0, sm = 0, sz = 0, smz = 0, smm = 0, szz = 0;
  // Empty cells between the first and last count as points too, with the same weight as occupied
  // ones.
  for (int i = cells.firstCell; i <= cells.lastCell; ++i) {
    double m = cells.midValue[i];
    double z = cells.plotZ[i];
    k += 1;
    sm += m;
    sz += z;
    smz += m * z;
    smm += m * m;
    szz += z * z;
  }
  FittedLine line;
  double denominator = k * smm - sm * sm;
  if (denominator == 0) return line;
  line.slope = (k * smz - sz * sm) / denominator;
  // Written as a negation so that a NaN slope is refused too. Past this point the slope can be
  // divided by, and the deviates are known to differ, which the correlation needs.
  if (!(line.slope > 0)) return line;
  line.fitted = true;
  line.intercept = sz / k - line.slope * sm / k;
  line.correlation = (k * smz - sm * sz) / std::sqrt(denominator * (k * szz - sz * sz));
  const double low = cells.midValue[1];
  const double high = cells.midValue[kPaperCells];
  line.z1 = -4;
  line.m1 = (-4 - line.intercept) / line.slope;
  // An end that leaves the paper sideways moves to the edge mid-value, and its z is recomputed
  // from the line so that the drawn end still lies on it.
  if (line.m1 < low) {
    line.m1 = low;
    line.z1 = line.slope * line.m1 + line.intercept;
  }
  line.z2 = 4;
  line.m2 = (4 - line.intercept) / line.slope;
  if (line.m2 > high) {
    line.m2 = high;
    line.z2 = line.slope * line.m2 + line.intercept;
  }
  return line;
}

// Gives 0 at mid-value 1 and 1 at mid-value 20; the two must differ, or the division has no
// meaning.
float PaperPosition(float value, const NormalCells& cells) {
  return std::fabs(value - cells.midValue[1]) / (cells.midValue[kPaperCells] - cells.midValue[1]);
}

}  // namespace suite::capability
