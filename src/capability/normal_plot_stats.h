// The normal probability plot's statistics: the readings in 12 cells over their span widened to
// the tolerance limits, mid-rank cumulative percentages turned into normal deviates by table, the
// plotted range of cells moved four places to the right on a paper of 20 cells, and the
// least-squares line through the points. Pure functions; no I/O.
#pragma once

#include <array>
#include <span>

#include "capability/capability_stats.h"

namespace suite::capability {

// The normal plot always groups the readings into this many cells, on a paper of kPaperCells.
inline constexpr int kNormalCells = 12;
inline constexpr int kPaperCells = 20;
inline constexpr int kNormalShift = 4;

// Percentage of a standard normal population below z for z = -3.7, -3.6, ... 3.7 (entry j, from
// 1, belongs to z = 0.1 j - 3.8), to two decimals as the probability paper has always used them.
inline constexpr int kCumulativeEntries = 75;
extern const std::array<float, kCumulativeEntries> kCumulativePercent;

// The horizontal grid lines of the paper: a z and the percentage printed beside it.
struct GridLine {
  float z;
  float percent;
};
extern const std::array<GridLine, 25> kGridLines;

// The sigma marks at the right edge of the paper: a z and the tail percentage beyond it.
struct SigmaMark {
  float z;
  const char* tail;
};
extern const std::array<SigmaMark, 8> kSigmaMarks;

// The standard normal deviate for a plotting percentage: 0.1 j - 3.8 for the smallest j whose
// table value is at least the percentage; above the last value, the last table z (3.7).
float PlotZForPercent(float percent);

// The span the cells cover: the readings, widened to the limits that are given.
struct Span {
  float low = 0;
  float high = 0;
  float range = 0;  // rounded to the data's decimals
};
Span MakeSpan(const SpecCounts& counts, const Specification& spec, int decimalDigits);

// The plotted cells on the paper of 20 cells, after the shift by four places: cells
// firstCell..lastCell hold counts, cumulative values, percentages and deviates; the 20 mid-values
// continue the cell width on both sides.
struct NormalCells {
  float width = 0;
  int firstCell = 0;
  int lastCell = 0;
  std::array<float, kPaperCells + 1> midValue{};  // [1..20]
  std::array<int, kPaperCells + 1> countRaw{};    // [firstCell..lastCell]
  std::array<int, kPaperCells + 1> cumTwice{};
  std::array<float, kPaperCells + 1> plotPct{};
  std::array<float, kPaperCells + 1> plotZ{};
};

// From the 12 counted cells (over the span) to the plotted cells: cumulative values, the first
// occupied cell, the last cell before eight empty ones (cells beyond 12 count as empty), the
// plotting percentages and deviates, then the shift by four places.
NormalCells PlaceOnPaper(const Cells& cells, int readingTotal, int decimalDigits);

// The least-squares line z = intercept + slope x mid-value through the plotted points, with sums
// in double precision, and its ends cut to the paper (z from -4 to 4, mid-values 1 to 20).
struct FittedLine {
  bool fitted = false;  // false when the points give no line of positive slope
  double slope = 0;
  double intercept = 0;
  double correlation = 0;
  double m1 = 0, z1 = 0;  // lower end
  double m2 = 0, z2 = 0;  // upper end
};
FittedLine FitLine(const NormalCells& cells);

// The horizontal position of a value on the paper: the fraction of the mid-value span.
float PaperPosition(float value, const NormalCells& cells);

}  // namespace suite::capability
