// The information block of the capability chart and the normal probability chart: the title,
// the header data, the tolerances, the period and samples, the readings' extremes, the
// percentages beyond the tolerance limits (capability chart) or the correlation of the fitted line
// (normal chart), the capability figures, sigma and the shape figures, and the comments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "capability/capability_study.h"
#include "charts/chart_data_set.h"
#include "hpgl/plot_stream.h"

namespace suite::hpgl {

// What the page needs besides the block and the statistics.
struct ChartPageText {
  std::string valueTemplate;  // ValueTemplate of the block
  std::string today;          // "MM-DD-YYYY"
  std::string comment1;
  std::string comment2;
  float penSpeed = 0;
};

// The title centred over the chart area (the instruction that moves it by half its length less
// 40 characters).
std::string CentredTitle(std::string_view title);

// The figures that differ between the two charts.
struct InformationFigures {
  // Capability chart: the actual and estimated percentages beyond each side.
  const capability::SpecCounts* counts = nullptr;
  const capability::Estimates* estimates = nullptr;
  // Normal chart: the correlation, or nothing when no line could be fitted ("--").
  bool normalChart = false;
  std::optional<double> correlation;
};

void WriteInformationBlock(PlotStream& out, const ChartDataSet& block,
                           const capability::StudyCore& study, const InformationFigures& figures,
                           const ChartPageText& page);

}  // namespace suite::hpgl
