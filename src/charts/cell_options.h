// The cell options of the histogram and capability reports: how the readings are grouped into
// cells, asked on the report program's option screen and handed to the capability module in the
// block (DefaultCells and CellOptions). A cell includes its upper boundary, not its lower one. The
// default number of cells is the block's own rule (SetDefaultCells, charts/chart_data_set.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "charts/chart_data_set.h"

namespace suite {

struct CellSettings {
  float CellMethod = 0;      // 1 automatic, 2 midvalues specified, 3 boundaries specified
  float FirstCellValue = 0;  // midvalue (2) or lower boundary (3) of the first cell
  float HistCellWidth = 0;
  float PlotRangeGiven = 0;  // 1 when the user gave a plot range
  float PlotFrom = 0;
  float PlotTo = 0;
};

// CellOptions from the settings: six numbers as text, each followed by "/".
void BuildCellOptions(ChartDataSet& block, const CellSettings& cells);

// The settings a CellOptions text carries: six numbers, each followed by "/" (blanks around a
// number are allowed). Nothing when the text is empty or is not six such numbers; whether the
// numbers make sense is the reader's to judge.
std::optional<CellSettings> ParseCellOptions(std::string_view text);

}  // namespace suite
