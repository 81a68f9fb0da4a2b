#include "cpkview/histogram_cells.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "capability/capability_stats.h"
#include "capability/capability_study.h"
#include "charts/cell_options.h"

namespace suite::cpk {
namespace {

// The options as far as they can be used: a method of 1 to 3, for 2 and 3 a first value and a
// width above 0, and a plot range that rises when one is given.
std::optional<CellSettings> UsableOptions(const std::string& text) {
  std::optional<CellSettings> c = ParseCellOptions(text);
  if (!c) return std::nullopt;
  if (c->CellMethod != 1 && c->CellMethod != 2 && c->CellMethod != 3) return std::nullopt;
  if (c->CellMethod != 1 && !(c->HistCellWidth > 0)) return std::nullopt;
  if (c->PlotRangeGiven != 0 && c->PlotRangeGiven != 1) return std::nullopt;
  if (c->PlotRangeGiven == 1 &&
      !(c->PlotFrom < c->PlotTo && std::isfinite(c->PlotTo - c->PlotFrom)))
    return std::nullopt;
  return c;
}

void AutomaticCells(std::span<const float> readings, const ChartDataSet& block, HistogramCells& h) {
  const int d = block.DecimalDigits;
  const capability::SpecCounts counts =
      capability::CountAgainstSpec(readings, capability::SpecificationOf(block), d);
  capability::Cells cells =
      capability::MakeCells(counts.readingRange, counts.lowReading, h.count, d);
  capability::CountIntoCells(readings, cells);
  h.width = cells.width;
  h.boundary = cells.boundary;
  h.midValue = cells.midValue;
  h.frequency = cells.countRaw;
}

// Cells of the given width from the first lower boundary; each reading in the cell whose upper
// boundary it does not pass.
void GivenCells(std::span<const float> readings, float firstBoundary, HistogramCells& h) {
  const int k = h.count;
  h.boundary.assign(k + 1, 0);
  h.midValue.assign(k + 1, 0);
  h.frequency.assign(k + 1, 0);
  for (int i = 0; i <= k; ++i) h.boundary[i] = firstBoundary + static_cast<float>(i) * h.width;
  for (int i = 1; i <= k; ++i) h.midValue[i] = (h.boundary[i - 1] + h.boundary[i]) / 2;
  for (float x : readings) {
    if (!(x > h.boundary[0])) {
      ++h.below;
      continue;
    }
    if (x > h.boundary[k]) {
      ++h.above;
      continue;
    }
    int i = 1;
    while (x > h.boundary[i]) ++i;
    ++h.frequency[i];
  }
}

// True when the boundaries are finite, rise from one to the next and span a finite width.
bool Rising(const std::vector<float>& boundary) {
  for (size_t i = 1; i < boundary.size(); ++i)
    if (!(boundary[i] > boundary[i - 1]) || !std::isfinite(boundary[i])) return false;
  return std::isfinite(boundary.front()) && std::isfinite(boundary.back() - boundary.front());
}

}  // namespace

int CellCountOf(const ChartDataSet& block) {
  return std::clamp<int>(block.DefaultCells, 5, 12);
}

HistogramCells PlanCells(std::span<const float> readings, const ChartDataSet& block) {
  HistogramCells h;
  h.count = CellCountOf(block);
  std::optional<CellSettings> c = UsableOptions(block.CellOptions);
  // No options at all (a fresh block, a batch) simply asks for the automatic cells.
  h.optionsUnusable = !c && block.CellOptions.find_first_not_of(" \t") != std::string::npos;
  if (c && c->CellMethod == 2) {
    h.source = CellSource::kMidvalues;
    h.width = c->HistCellWidth;
    GivenCells(readings, c->FirstCellValue - c->HistCellWidth / 2, h);
  } else if (c && c->CellMethod == 3) {
    h.source = CellSource::kBoundaries;
    h.width = c->HistCellWidth;
    GivenCells(readings, c->FirstCellValue, h);
  }
  if (h.source != CellSource::kAutomatic && !Rising(h.boundary)) {
    // Boundaries beyond the range of reals, or too close to tell apart: no cells to draw.
    h = HistogramCells{};
    h.count = CellCountOf(block);
    h.optionsUnusable = true;
    c.reset();
  }
  if (h.source == CellSource::kAutomatic) AutomaticCells(readings, block, h);
  if (c && c->PlotRangeGiven == 1) {
    h.plotRangeGiven = true;
    h.plotFrom = c->PlotFrom;
    h.plotTo = c->PlotTo;
  }
  h.largest = 0;
  for (int i = 1; i <= h.count; ++i) h.largest = std::max(h.largest, h.frequency[i]);
  return h;
}

std::string CellSourceText(CellSource source) {
  switch (source) {
    case CellSource::kMidvalues:
      return "MIDVALUES GIVEN";
    case CellSource::kBoundaries:
      return "BOUNDARIES GIVEN";
    case CellSource::kAutomatic:
      break;
  }
  return "AUTOMATIC CELLS";
}

int FrequencyTop(float tallest) {
  int top = 4;
  while (static_cast<float>(top) < tallest) top += 4;
  return top;
}

float ExpectedFrequency(float x, float mean, float sigma, float width, int readings) {
  const float z = (x - mean) / sigma;
  return static_cast<float>(readings) * width / sigma * 0.3989423f / std::exp(z * z / 2);
}

}  // namespace suite::cpk
