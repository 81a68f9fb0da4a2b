/*
 * Plans the cells once and lets the axes, bars, notes and class table all read that plan, so they
 * agree. StartPage must precede the drawing, because it switches to the chart screen.
 */
#include "cpkview/histogram_page.h"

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

void DrawHistogram(Terminal& t, CpkviewState& s, const std::vector<float>& readings) {
  const cpk::HistogramCells h = cpk::PlanCells(readings, s.block);
  StartPage(t, s, Report::kHistogram);
  // A largest frequency of 41 gives a top of 44, labelled 0, 11, 22, 33 and 44.
  const int top = cpk::FrequencyTop(static_cast<float>(h.largest));
  const PlotBox box(s.cells, 9, 40, 4, 20, 0, static_cast<float>(top));
  // A given plot range changes only the axis and bars; the table still lists cells outside it.
  const Across at{box, h.plotRangeGiven ? h.plotFrom : h.boundary[0],
                  h.plotRangeGiven ? h.plotTo : h.boundary[h.count]};
  DrawHistogramAxes(t, s, box, at, h, top);
  DrawBars(*t.graphics(), box, at, h);
  DrawCellNotes(t, h, static_cast<int>(readings.size()));

  t.PrintAt(8, 42, "CLASS FREQ.");
  t.PrintAt(8, 54, "FROM");
  t.PrintAt(8, 64, "TO");
  t.PrintAt(8, 71, "MIDVALUE");
  for (int i = 1; i <= h.count; ++i) {
    // At most 12 cells, so the table ends by row 20.
    const int row = 8 + i;
    t.PrintAt(row, 42,
              Using(" ##  ####", {static_cast<float>(i), static_cast<float>(h.frequency[i])}));
    t.PrintAt(row, 52, FormatUsing(s.fineTemplate, h.boundary[i - 1]));
    t.PrintAt(row, 61, FormatUsing(s.fineTemplate, h.boundary[i]));
    t.PrintAt(row, 71, FormatUsing(s.fineTemplate, h.midValue[i]));
  }
}

}  // namespace suite::cpk
