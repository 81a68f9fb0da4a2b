#include "cpkview/report_page.h"

#include <algorithm>
#include <cmath>

#include "charts/chart_screen.h"
#include "platform/core/clock.h"
#include "platform/core/number_text.h"

namespace suite::cpk {

std::string Using(const std::string& tmpl, std::initializer_list<TemplateValue> values) {
  std::vector<TemplateValue> list(values);
  return FormatUsing(tmpl, list);
}

// The texts every page carries: the title on row 1 with the date, the report's name over the
// chart, and the part lines at column 43.
void DrawPageTexts(Terminal& t, const CpkviewState& s, Report r) {
  const ChartDataSet& block = s.block;
  const int length = static_cast<int>(block.ReportTitle.size());
  t.PrintAt(1, std::max<int>(1, RoundToInt((66 - length) / 2.0f)), block.ReportTitle);
  t.PrintAt(1, 65, "DATE: " + DateText());
  t.PrintAt(2, 9, TitleOf(r));
  t.PrintAt(3, 43, "P/N: " + block.PartNo);
  t.PrintAt(4, 43, "ID : " + block.Identification);
  t.PrintAt(5, 43, "C/M: " + block.CharMeasured);
  t.PrintAt(6, 43, "UNITS: " + block.Units);
}

void StartPage(Terminal& t, const CpkviewState& s, Report r) {
  SwitchToChartScreen(t, s.colours.colourAdapter);
  DrawPageTexts(t, s, r);
}

// A page that cannot be drawn: what is wrong, in the chart's place.
void DrawProblemPage(Terminal& t, const CpkviewState& s, Report r, const std::string& problem) {
  StartPage(t, s, r);
  t.PrintAt(10, 3, std::string("THE ") + TitleOf(r) + " CANNOT BE SHOWN:");
  t.PrintAt(12, 3, problem.substr(0, 76));
}

// The first column of a text of `length` characters centred on pixel x.
int CentredColumn(const CellGeometry& c, int x, int length) {
  return static_cast<int>(std::floor(static_cast<float>(x) / c.w + 1 - length / 2.0f + 0.5f));
}

// The vertical axis with the frequency labels and the horizontal axis with the class numbers
// and the values at its ends.
void DrawHistogramAxes(Terminal& t, const CpkviewState& s, const PlotBox& box, const Across& at,
                       const cpk::HistogramCells& h, int top) {
  GraphicsScreen& g = *t.graphics();
  const CellGeometry& c = s.cells;
  g.Line(box.x0, box.y0 - c.h, box.x0, box.y1);
  g.Line(box.x0, box.y1, box.x1 + c.w, box.y1);
  for (int k = 0; k <= 4; ++k) {
    const int y = box.ValueY(static_cast<float>(top * k / 4));
    g.Line(box.x0 - 3, y, box.x0 + 3, y);
    t.PrintAt(c.RowOf(y), 2, Using("####", {static_cast<float>(top * k / 4)}));
  }
  t.PrintAt(3, 2, "FREQ.");
  t.PrintAt(21, 2, "CLASS");
  // Each class number centred under its cell's middle; one that would touch the number before
  // it moves right, past one blank, when it still ends under its cell (the last cell's number
  // under the axis, which runs on a cell past the box), else it is left out.
  int lastColumn = 0;
  for (int i = 1; i <= h.count; ++i) {
    const float middle = (h.boundary[i - 1] + h.boundary[i]) / 2;
    const int x = at.X(middle);
    if (x < box.x0 || x > box.x1) continue;
    const std::string label = std::to_string(i);
    const int length = static_cast<int>(label.size());
    int col = CentredColumn(c, x, length);
    if (col <= lastColumn + 1) {
      col = lastColumn + 2;
      const int end = i == h.count ? box.x1 : std::min(at.X(h.boundary[i]), box.x1);
      if (col + length - 1 > c.ColumnOf(end)) continue;
    }
    t.PrintAt(21, col, label);
    lastColumn = col + length - 1;
  }
  // The values at the axis's ends, each centred under its end, kept clear of the figures that
  // start at column 43.
  auto endValue = [&](int x, float value) {
    std::string text = FormatUsing(s.valueTemplate, value);
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, text.find_first_not_of(' '));
    const int length = static_cast<int>(text.size());
    t.PrintAt(22, std::clamp(CentredColumn(c, x, length), 1, 42 - length), text);
  };
  endValue(box.x0, at.low);
  endValue(box.x1, at.high);
}

void DrawBars(GraphicsScreen& g, const PlotBox& box, const Across& at,
              const cpk::HistogramCells& h) {
  for (int i = 1; i <= h.count; ++i) {
    const int xl = at.ClampedX(h.boundary[i - 1]), xr = at.ClampedX(h.boundary[i]);
    if (xl == xr) continue;
    g.Box(xl, box.ValueY(static_cast<float>(h.frequency[i])), xr, box.y1);
  }
}

// The lines under the chart: how the cells came about and what fell outside them.
void DrawCellNotes(Terminal& t, const cpk::HistogramCells& h, int readings) {
  t.PrintAt(23, 2,
            Using("## CELLS, ", {static_cast<float>(h.count)}) + cpk::CellSourceText(h.source) +
                Using(", #### READINGS", {static_cast<float>(readings)}));
  if (h.optionsUnusable)
    t.PrintAt(24, 2, "CELL OPTIONS NOT USABLE: AUTOMATIC CELLS");
  else if (h.below + h.above > 0)
    t.PrintAt(24, 2,
              Using("#### BELOW AND #### ABOVE THE CELLS",
                    {static_cast<float>(h.below), static_cast<float>(h.above)}));
}

void DrawLines(Terminal& t, const FigureLines& lines, size_t from, size_t to, int row) {
  for (size_t k = from; k < to && k < lines.size(); ++k) t.PrintAt(row++, 43, lines[k]);
}

FigureLines TextsOf(const std::vector<capability::FigureLine>& lines) {
  FigureLines texts;
  for (const capability::FigureLine& line : lines) texts.push_back(line.Text());
  return texts;
}

// A vertical tolerance line with its label above the box.
void SpecLine(Terminal& t, const CpkviewState& s, const PlotBox& box, const Across& at, float v,
              const char* label) {
  const int x = at.X(v);
  if (x < box.x0 || x > box.x1) return;
  t.graphics()->Line(x, box.y0 - s.cells.h, x, box.y1);
  t.PrintAt(3, std::max(1, s.cells.ColumnOf(x) - 1), label);
}

}  // namespace suite::cpk
