/*
 * Runs the normal study on the block and draws its result; the readings passed in are not used. A
 * study that fails gets the problem page instead, before any chart is begun. Otherwise one plot
 * box carries the grid, the cell points, the fitted line and the tolerance lines, all on one
 * horizontal scale that runs from the first cell's midvalue to the last one's.
 */
#include "cpkview/normal_page.h"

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

void DrawNormal(Terminal& t, CpkviewState& s, const std::vector<float>& /*readings*/) {
  // The study and the figure lines both work on this copy, so s.block stays as it is.
  ChartDataSet work = s.block;
  capability::NormalStudy st;
  StatsProblem problem = capability::StudyNormal(work, st);
  if (problem != StatsProblem::kNone) {
    DrawProblemPage(t, s, Report::kNormal, std::string(capability::StatsProblemMessage(problem)));
    return;
  }
  StartPage(t, s, Report::kNormal);
  GraphicsScreen& g = *t.graphics();
  const CellGeometry& c = s.cells;
  const capability::NormalCells& paper = st.paper;
  // The paper: the 20 cells across, z from -4 to 4 up, the grid lines with their percentages.
  const PlotBox box(c, 9, 40, 4, 21, -4, 4);
  // Cell 1 lies on the left edge and the last cell on the right, so 20 cells leave 19 gaps.
  auto cellX = [&](float i) {
    return RoundToInt(box.x0 + (box.x1 - box.x0) * (i - 1) / (capability::kPaperCells - 1));
  };
  auto fractionX = [&](double f) { return RoundToInt(box.x0 + (box.x1 - box.x0) * f); };
  g.Box(box.x0, box.y0, box.x1, box.y1);
  for (const capability::GridLine& line : capability::kGridLines)
    g.DashedLine(box.x0, box.ValueY(line.z), box.x1, box.ValueY(line.z), 0x8080);
  // Each percentage on the text row whose middle lies nearest its grid line, never more than
  // half a row off; where lines crowd one row the rounder percentage keeps it (50 first).
  static constexpr float kLabelOrder[] = {
      50, 10, 90, 1,  99, 0.1f, 99.9f, 0.01f, 99.99f, 5,      95,   20,   80,
      30, 70, 2,  98, 40, 60,   0.5f,  99.5f, 0.05f,  99.95f, 0.2f, 99.8f};
  std::vector<bool> rowTaken(27, false);
  for (float percent : kLabelOrder) {
    for (const capability::GridLine& line : capability::kGridLines) {
      // An exact match: a grid line whose percentage is not in kLabelOrder is drawn but gets no
      // label.
      if (line.percent != percent) continue;
      const int y = box.ValueY(line.z);
      // Rows count from 1: with cells 14 pixels high, y = 20 gives 2.43, hence row 2.
      const int row = static_cast<int>(std::floor(static_cast<float>(y) / c.h + 1.0f));
      if (row < 1 || row > 25 || rowTaken[static_cast<size_t>(row)]) continue;
      rowTaken[static_cast<size_t>(row)] = true;
      t.PrintAt(row, 2, Using("##.##", {line.percent}));
    }
  }
  t.PrintAt(3, 1, "% BELOW");
  for (int i = 1; i <= capability::kPaperCells; ++i) {
    const int x = cellX(static_cast<float>(i));
    g.Line(x, box.y1, x, box.y1 + 3);
  }
  t.PrintAt(22, 6, FormatUsing(s.valueTemplate, paper.midValue[1]));
  t.PrintAt(22, 33, FormatUsing(s.valueTemplate, paper.midValue[capability::kPaperCells]));
  t.PrintAt(23, 12, "MIDVALUES OF THE CELLS");

  for (int i = paper.firstCell; i <= paper.lastCell; ++i)
    g.Square(cellX(static_cast<float>(i)), box.ClampedY(paper.plotZ[i]));
  const capability::FittedLine& line = st.line;
  if (line.fitted) {
    // The line's ends are measured values, turned into fractions of the midvalue span to match
    // cellX. With midvalues from 10 to 29, m1 = 19.5 gives 0.5, the middle of the box.
    const double low = paper.midValue[1];
    const double span = static_cast<double>(paper.midValue[capability::kPaperCells]) - low;
    g.Line(fractionX((line.m1 - low) / span), box.ClampedY(static_cast<float>(line.z1)),
           fractionX((line.m2 - low) / span), box.ClampedY(static_cast<float>(line.z2)));
  }
  const capability::Specification& spec = st.spec;
  auto specLine = [&](float v, const char* label) {
    const float f = capability::PaperPosition(v, paper);
    // Written as a negated range test so that a NaN position is left out too.
    if (!(f >= 0 && f <= 1)) return;
    const int x = fractionX(f);
    g.Line(x, box.y0, x, box.y1);
    t.PrintAt(3, std::max(1, c.ColumnOf(x) - 1), label);
  };
  if (spec.hasLower) specLine(spec.lowerSpec, "LS");
  if (spec.hasUpper) specLine(spec.upperSpec, "US");

  capability::FigureLineChoice choice;
  choice.valueTemplate = s.valueTemplate;
  choice.normalChart = true;
  // Without a fit the choice keeps its default correlation, and row 24 says why no line appears.
  if (line.fitted) choice.correlation = line.correlation;
  const FigureLines lines = TextsOf(capability::CapabilityFigureLines(work, st, choice));
  DrawLines(t, lines, 0, lines.size(), 8);
  if (!line.fitted) t.PrintAt(24, 2, "UNABLE TO FIT LINE");
}

}  // namespace suite::cpk
