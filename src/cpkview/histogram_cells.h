// The cells of the capability module's histogram, as the cell options ask for them: automatic
// (the capability statistics' own cells, DefaultCells of them), midvalues given or boundaries
// given, with the plot range when one is given. A cell includes its upper boundary and not its
// lower one. Options that cannot be used (an empty or malformed text, a method other than 1 to 3,
// a width that is not above 0, a plot range that does not rise) give the automatic cells and say
// so. Pure functions; no I/O.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "charts/chart_data_set.h"

namespace suite::cpk {

enum class CellSource { kAutomatic, kMidvalues, kBoundaries };

struct HistogramCells {
  CellSource source = CellSource::kAutomatic;
  bool optionsUnusable = false;  // the options could not be used: automatic cells instead
  bool plotRangeGiven = false;
  float plotFrom = 0, plotTo = 0;
  int count = 0;  // k, from DefaultCells (5 to 12)
  float width = 0;
  std::vector<float> boundary;  // [0..k]: cell i runs from boundary i-1 (excluded) to i
  std::vector<float> midValue;  // [1..k]; slot 0 unused
  std::vector<int> frequency;   // [1..k]; slot 0 unused
  int largest = 0;              // the largest frequency
  int below = 0, above = 0;     // readings at or below the first boundary, above the last
};

// The number of cells: DefaultCells held to 5 to 12.
int CellCountOf(const ChartDataSet& block);

// The cells for the block's readings (at least one). The automatic cells are those of the
// capability statistics for the same readings and number of cells.
HistogramCells PlanCells(std::span<const float> readings, const ChartDataSet& block);

// How the page names the cells: "AUTOMATIC CELLS", "MIDVALUES GIVEN", "BOUNDARIES GIVEN".
std::string CellSourceText(CellSource source);

// The frequency scale's top: the tallest value rounded up to a multiple of 4 (at least 4), so
// that the five labels are whole numbers.
int FrequencyTop(float tallest);

// The normal curve as expected frequencies over cells of the given width: N w / sigma times the
// standard normal density at x.
float ExpectedFrequency(float x, float mean, float sigma, float width, int readings);

}  // namespace suite::cpk
