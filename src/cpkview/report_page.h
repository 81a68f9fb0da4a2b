// What the report pages share: their texts, the page that says why a report cannot be drawn, the
// horizontal scale, the histogram's axes, bars and cell notes, and the lines of figures.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "capability/figure_lines.h"
#include "charts/plot_box.h"
#include "cpkview/cpkview_state.h"
#include "cpkview/histogram_cells.h"
#include "cpkview/reports.h"
#include "platform/core/print_using.h"
#include "platform/graphics/graphics_screen.h"
#include "platform/terminal/terminal.h"

namespace suite::cpk {

std::string Using(const std::string& tmpl, std::initializer_list<TemplateValue> values);

// The texts every page carries: the title on row 1 with the date, the report's name over the
// chart, and the part lines at column 43.
void DrawPageTexts(Terminal& t, const CpkviewState& s, Report r);
// The chart screen cleared, with the page's texts.
void StartPage(Terminal& t, const CpkviewState& s, Report r);
// A page that cannot be drawn: what is wrong, in the chart's place.
void DrawProblemPage(Terminal& t, const CpkviewState& s, Report r, const std::string& problem);

// A horizontal scale from value to pixel across a plot box.
struct Across {
  const PlotBox& box;
  float low, high;
  // Values far off the axis stay a box width beyond its ends, so that no pixel overflows.
  int X(float v) const {
    float f = (v - low) / (high - low);
    if (!std::isfinite(f)) f = v > low ? 2.0f : -1.0f;
    f = std::clamp(f, -1.0f, 2.0f);
    return RoundToInt(box.x0 + (box.x1 - box.x0) * f);
  }
  int ClampedX(float v) const { return std::clamp(X(v), box.x0, box.x1); }
};

// The first column of a text of `length` characters centred on pixel x.
int CentredColumn(const CellGeometry& c, int x, int length);
// The vertical axis with the frequency labels and the horizontal axis with the class numbers
// and the values at its ends.
void DrawHistogramAxes(Terminal& t, const CpkviewState& s, const PlotBox& box, const Across& at,
                       const cpk::HistogramCells& h, int top);
void DrawBars(GraphicsScreen& g, const PlotBox& box, const Across& at,
              const cpk::HistogramCells& h);
// The lines under the chart: how the cells came about and what fell outside them.
void DrawCellNotes(Terminal& t, const cpk::HistogramCells& h, int readings);

// The lines of figures at column 43, as the capability chart's information block writes them.
using FigureLines = std::vector<std::string>;
void DrawLines(Terminal& t, const FigureLines& lines, size_t from, size_t to, int row);
FigureLines TextsOf(const std::vector<capability::FigureLine>& lines);
// A vertical tolerance line with its label above the box.
void SpecLine(Terminal& t, const CpkviewState& s, const PlotBox& box, const Across& at, float v,
              const char* label);

}  // namespace suite::cpk
