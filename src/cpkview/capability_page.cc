#include "cpkview/capability_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "capability/capability_study.h"
#include "capability/figure_lines.h"
#include "cpkview/histogram_cells.h"
#include "cpkview/report_page.h"
#include "platform/core/print_using.h"

namespace suite::cpk {

using capability::StatsProblem;

void DrawCapability(Terminal& t, CpkviewState& s, const std::vector<float>& readings) {
  ChartDataSet work = s.block;
  capability::CapabilityStudy st;
  StatsProblem problem = capability::StudyCapability(work, cpk::CellCountOf(work), st);
  if (problem != StatsProblem::kNone) {
    DrawProblemPage(t, s, Report::kCapability,
                    std::string(capability::StatsProblemMessage(problem)));
    return;
  }
  const capability::Specification& spec = st.spec;
  if (!spec.hasLower && !spec.hasUpper) {
    DrawProblemPage(t, s, Report::kCapability,
                    "NO SPECIFICATION IS GIVEN FOR THIS CHARACTERISTIC.");
    return;
  }
  const cpk::HistogramCells h = cpk::PlanCells(readings, work);
  const int n = static_cast<int>(readings.size());
  const float mean = st.moments.mean, sigma = st.sigma;
  StartPage(t, s, Report::kCapability);

  // Across: the cells, the limits and three sigma either side of the mean, or the plot range.
  float low = std::min(h.boundary[0], mean - 3 * sigma);
  float high = std::max(h.boundary[h.count], mean + 3 * sigma);
  if (spec.hasLower) low = std::min(low, spec.lowerLimit);
  if (spec.hasUpper) high = std::max(high, spec.upperLimit);
  if (h.plotRangeGiven) {
    low = h.plotFrom;
    high = h.plotTo;
  }
  // No cell can expect more than all the readings, however wide the cells.
  const float peak =
      std::min(cpk::ExpectedFrequency(mean, mean, sigma, h.width, n), static_cast<float>(n));
  const int top = cpk::FrequencyTop(std::max(static_cast<float>(h.largest), peak));
  const PlotBox box(s.cells, 9, 40, 4, 20, 0, static_cast<float>(top));
  const Across at{box, low, high};
  DrawHistogramAxes(t, s, box, at, h, top);
  GraphicsScreen& g = *t.graphics();
  DrawBars(g, box, at, h);
  // The curve, two pixels a step across the box.
  bool first = true;
  int px = 0, py = 0;
  for (int x = box.x0; x <= box.x1; x += 2) {
    const float v = low + (high - low) * static_cast<float>(x - box.x0) / (box.x1 - box.x0);
    const int y = box.ClampedY(cpk::ExpectedFrequency(v, mean, sigma, h.width, n));
    if (!first) g.Line(px, py, x, y);
    first = false;
    px = x;
    py = y;
  }
  if (spec.hasLower) SpecLine(t, s, box, at, spec.lowerLimit, "LS");
  if (spec.hasUpper) SpecLine(t, s, box, at, spec.upperLimit, "US");
  DrawCellNotes(t, h, n);

  capability::FigureLineChoice choice;
  choice.valueTemplate = s.valueTemplate;
  choice.counts = &st.counts;
  choice.estimates = &st.estimates;
  choice.mean = true;
  // The interval of Cpk and, with sigma estimated from the ranges, Pp and Ppk follow the
  // report's own figures, so that its first page (the one a batch prints) keeps every figure it
  // had; what no longer fits turns to the second page.
  choice.performance = true;
  const FigureLines lines = TextsOf(capability::CapabilityFigureLines(work, st, choice));
  // The figures run from row 7 to row 24, passing over row 23 when the cell note there reaches
  // column 42; what does not fit goes on the second page of figures (F3).
  std::vector<int> rows;
  for (int row = 7; row <= 24; ++row)
    if (row != 23 || t.screen().At(23, 42).ch == ' ') rows.push_back(row);
  const size_t perPage = rows.size();
  s.capabilityPages = lines.size() > perPage ? 2 : 1;
  if (s.capabilityPage >= s.capabilityPages) s.capabilityPage = 0;
  if (s.capabilityPage == 0) {
    for (size_t k = 0; k < perPage && k < lines.size(); ++k) t.PrintAt(rows[k], 43, lines[k]);
  } else {
    DrawLines(t, lines, perPage, lines.size(), 7);
  }
}

}  // namespace suite::cpk
