/*
 * Packs the cell settings into the block's one CellOptions text and unpacks them again.
 * ParseCellOptions fills CellSettings by position, so the list in BuildCellOptions must keep the
 * order of its members.
 */
#include "charts/cell_options.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/number_text.h"

namespace suite {

void BuildCellOptions(ChartDataSet& block, const CellSettings& c) {
  std::string text;
  for (float v :
       {c.CellMethod, c.FirstCellValue, c.HistCellWidth, c.PlotRangeGiven, c.PlotFrom, c.PlotTo})
    text += NumberText(v) + "/";
  block.CellOptions = text;
}

std::optional<CellSettings> ParseCellOptions(std::string_view text) {
  float v[6];
  size_t at = 0;
  for (float& field : v) {
    const size_t slash = text.find('/', at);
    if (slash == std::string_view::npos) return std::nullopt;
    std::string number(text.substr(at, slash - at));
    at = slash + 1;
    const size_t first = number.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const size_t last = number.find_last_not_of(' ');
    number = number.substr(first, last - first + 1);
    char* end = nullptr;
    const double d = std::strtod(number.c_str(), &end);
    // The whole trimmed piece must be a number that a float can hold: "1e39" is finite as a double
    // but becomes infinite in the cast, so it is refused, as is "5x".
    if (end != number.c_str() + number.size() || !std::isfinite(static_cast<float>(d)))
      return std::nullopt;
    field = static_cast<float>(d);
  }
  if (text.find_first_not_of(' ', at) != std::string_view::npos) return std::nullopt;
  return CellSettings{v[0], v[1], v[2], v[3], v[4], v[5]};
}

}  // namespace suite
