// The histogram cells under libFuzzer: any cell-options text (the first line of the input) and any
// readings (the lines after it) give cells whose boundaries rise, and every reading is counted
// once: in a cell, below the first or above the last.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cpkview/histogram_cells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  suite::ChartDataSet d;
  d.DataKind = "CAP";
  d.DecimalDigits = 2;
  d.Nominal = suite::kNotGiven;
  d.UpperTolerance = suite::kNotGiven;
  d.LowerTolerance = suite::kNotGiven;
  std::getline(in, d.CellOptions);
  std::string line;
  if (std::getline(in, line)) d.DefaultCells = static_cast<int16_t>(std::atoi(line.c_str()));
  std::vector<float> readings;
  while (std::getline(in, line) && readings.size() < 1000) {
    const float x = std::strtof(line.c_str(), nullptr);
    // Readings are measurements of a few digits, as the study files hold them.
    if (std::isfinite(x) && std::fabs(x) < 1000) readings.push_back(x);
  }
  if (readings.empty()) return 0;
  const suite::cpk::HistogramCells h = suite::cpk::PlanCells(readings, d);
  if (h.count < 5 || h.count > 12) __builtin_trap();
  if (h.boundary.size() != static_cast<size_t>(h.count) + 1) __builtin_trap();
  if (h.frequency.size() != static_cast<size_t>(h.count) + 1) __builtin_trap();
  int counted = h.below + h.above;
  for (int i = 1; i <= h.count; ++i) {
    if (!(h.boundary[i] > h.boundary[i - 1])) __builtin_trap();
    counted += h.frequency[i];
  }
  if (counted != static_cast<int>(readings.size())) __builtin_trap();
  return 0;
}
