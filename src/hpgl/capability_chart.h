// The capability chart on the plot page: a histogram of the readings scaled as a density on the
// sigma scale with the normal curve over it, the tolerance lines, a class table below and the
// information block on the right; and the normal probability chart: the readings' cells on
// normal probability paper with a fitted line, the tolerance lines, a cell table and the
// information block with the line's correlation.
#pragma once

#include <stdexcept>

#include "capability/capability_study.h"
#include "charts/chart_data_set.h"
#include "hpgl/information_block.h"
#include "hpgl/plot_settings.h"
#include "hpgl/plot_stream.h"

namespace suite::hpgl {

// Raised by a chart routine when its statistics cannot be worked out (too few readings, a sigma
// of 0) before anything is written: the plot program shows what() on the status row, deletes the
// plot file and goes back to its main loop; the block keeps what it held.
class ChartNotDrawn : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Chart choice 2: the capability statistics of the block's readings in DefaultCells cells (5 to
// 12), then the chart. Shows the plot notices; raises ChartNotDrawn when the statistics cannot be
// worked out (nothing is written then).
void PlotCapabilityChart(ChartContext& c);

// Chart choice 3: the normal probability chart; "UNABLE TO FIT LINE" at row 23, column 60 when
// no line could be fitted (the page is still written, without the line).
void PlotNormalChart(ChartContext& c);

// Why a block whose IntegerDigits and DecimalDigits are both 0 is not drawn.
inline constexpr std::string_view kNoDigitsText =
    "NO DIGITS BEFORE OR AFTER THE POINT: VALUES CANNOT BE SHOWN";

// The text on the screen when the points give no line.
inline constexpr std::string_view kUnableToFitLine = "UNABLE TO FIT LINE";

// Writes the whole capability chart, page frame included (not the final "SP0;"), from the
// statistics of StudyCapability.
void WriteCapabilityChart(PlotStream& out, const ChartDataSet& block,
                          const capability::CapabilityStudy& study, const ChartPageText& page);

// Writes the whole normal probability chart from the statistics of StudyNormal.
void WriteNormalChart(PlotStream& out, const ChartDataSet& block,
                      const capability::NormalStudy& study, const ChartPageText& page);

}  // namespace suite::hpgl
