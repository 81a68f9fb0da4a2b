#include "cpkview/cpkview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "capability/capability_study.h"
#include "capability/figure_lines.h"
#include "charts/batch_log.h"
#include "charts/block_refusal.h"
#include "charts/chart_block_text.h"
#include "charts/chart_errors.h"
#include "charts/chart_hand_off.h"
#include "charts/chart_screen.h"
#include "charts/plot_box.h"
#include "cpkview/histogram_cells.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/print_using.h"
#include "platform/files/printer.h"
#include "platform/graphics/graphics_screen.h"
#include "platform/runtime/launcher.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/print_screen.h"
#include "spcview/screen_charts.h"

namespace suite {
namespace {

using capability::StatsProblem;

constexpr const char* kModule = "CAPABILITY REPORTING MODULE";

enum class Report { kHistogram, kCapability, kNormal, kNone };

struct CpkviewState {
  ChartDataSet block;  // as received; handed on as it came but for HandOffCode
  ChartColours colours;
  CellGeometry cells{8, 8};
  std::string valueTemplate, fineTemplate;
  // The capability report's pages of figures (a second one when the first has no room) and
  // the one showing.
  int capabilityPages = 1;
  int capabilityPage = 0;
};

void DrawHistogram(Terminal& t, CpkviewState& s, const std::vector<float>& readings);
void DrawCapability(Terminal& t, CpkviewState& s, const std::vector<float>& readings);
void DrawNormal(Terminal& t, CpkviewState& s, const std::vector<float>& readings);

// The reports, one entry each: the report code the block asks for it by, the name over its
// chart (also its page's name in a batch's list of pages) and what draws it.
struct ReportEntry {
  Report report;
  const char* code;
  const char* title;
  void (*draw)(Terminal& t, CpkviewState& s, const std::vector<float>& readings);
};

constexpr ReportEntry kReports[] = {
    {Report::kHistogram, "HIS", "HISTOGRAM", DrawHistogram},
    {Report::kCapability, "CAP", "CAPABILITY", DrawCapability},
    {Report::kNormal, "NORM", "NORMAL PROBABILITY CHART", DrawNormal},
};

const ReportEntry* EntryOf(Report r) {
  for (const ReportEntry& e : kReports)
    if (e.report == r) return &e;
  return nullptr;
}

Report ReportOf(const std::string& code) {
  for (const ReportEntry& e : kReports)
    if (code == e.code) return e.report;
  return Report::kNone;
}

const char* TitleOf(Report r) {
  const ReportEntry* e = EntryOf(r);
  return e ? e->title : "CAPABILITY REPORTS";
}

std::vector<float> ReadingsOf(const ChartDataSet& block) {
  return block.DataKind == "CAP" ? capability::CapabilityReadings(block)
                                 : capability::GatherSampleReadings(block);
}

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

// The keys of the interactive pages; F3 when the capability report has a second page.
void DrawKeys(Terminal& t, const CpkviewState& s) {
  t.PrintAt(25, 43, "<P> PRINT SCREEN   <F2> EXIT");
  if (s.capabilityPages > 1)
    t.PrintAt(25, 29, s.capabilityPage == 0 ? "<F3> PAGE 2" : "<F3> PAGE 1");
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

// The histogram page: the bars over the cells and the class table.
void DrawHistogram(Terminal& t, CpkviewState& s, const std::vector<float>& readings) {
  const cpk::HistogramCells h = cpk::PlanCells(readings, s.block);
  StartPage(t, s, Report::kHistogram);
  const int top = cpk::FrequencyTop(static_cast<float>(h.largest));
  const PlotBox box(s.cells, 9, 40, 4, 20, 0, static_cast<float>(top));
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
    const int row = 8 + i;
    t.PrintAt(row, 42,
              Using(" ##  ####", {static_cast<float>(i), static_cast<float>(h.frequency[i])}));
    t.PrintAt(row, 52, FormatUsing(s.fineTemplate, h.boundary[i - 1]));
    t.PrintAt(row, 61, FormatUsing(s.fineTemplate, h.boundary[i]));
    t.PrintAt(row, 71, FormatUsing(s.fineTemplate, h.midValue[i]));
  }
}

// The lines of figures at column 43, as the capability chart's information block writes them.
using FigureLines = std::vector<std::string>;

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

void DrawNormal(Terminal& t, CpkviewState& s, const std::vector<float>& /*readings*/) {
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
      if (line.percent != percent) continue;
      const int y = box.ValueY(line.z);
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
    const double low = paper.midValue[1];
    const double span = static_cast<double>(paper.midValue[capability::kPaperCells]) - low;
    g.Line(fractionX((line.m1 - low) / span), box.ClampedY(static_cast<float>(line.z1)),
           fractionX((line.m2 - low) / span), box.ClampedY(static_cast<float>(line.z2)));
  }
  const capability::Specification& spec = st.spec;
  auto specLine = [&](float v, const char* label) {
    const float f = capability::PaperPosition(v, paper);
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
  if (line.fitted) choice.correlation = line.correlation;
  const FigureLines lines = TextsOf(capability::CapabilityFigureLines(work, st, choice));
  DrawLines(t, lines, 0, lines.size(), 8);
  if (!line.fitted) t.PrintAt(24, 2, "UNABLE TO FIT LINE");
}

// What makes a figure of the report overflow, as far as the block shows it.
std::string OverflowProblem(const ChartDataSet& block) {
  if (!IsNotGiven(block.Nominal) && !IsNotGiven(block.UpperTolerance) &&
      !IsNotGiven(block.LowerTolerance) && block.UpperTolerance + block.LowerTolerance == 0)
    return "TOLERANCES OF 0: THE CAPABILITY FIGURES CANNOT BE COMPUTED.";
  if (IsNotGiven(block.Nominal) && !IsNotGiven(block.UpperTolerance) &&
      !IsNotGiven(block.LowerTolerance) && block.UpperTolerance <= block.LowerTolerance)
    return "THE TOLERANCE LIMITS LEAVE NO ROOM: THE CAPABILITY FIGURES CANNOT BE COMPUTED.";
  return "A FIGURE IS TOO LARGE TO COMPUTE WITH: CHECK THE READINGS AND THE DIGITS.";
}

// Draws one report, or what keeps it from being drawn.
void DrawReport(Terminal& t, CpkviewState& s, Report r) {
  s.capabilityPages = 1;
  const std::vector<float> readings = ReadingsOf(s.block);
  if (readings.size() < 2) {
    DrawProblemPage(t, s, r,
                    std::string(capability::StatsProblemMessage(StatsProblem::kTooFewReadings)));
    return;
  }
  // Figures that overflow single precision or divide by 0 (tolerance limits that coincide,
  // readings near the limits of the range, more digits than a value can show) leave the page
  // with what is wrong in place of the chart; the block stays as it came.
  try {
    if (const ReportEntry* e = EntryOf(r)) {
      e->draw(t, s, readings);
      return;
    }
  } catch (const RunError& e) {
    if (!IsDivisionError(e.code())) throw;
    DrawProblemPage(t, s, r, OverflowProblem(s.block));
    return;
  }
  DrawProblemPage(
      t, s, r,
      "NO REPORT WAS ASKED FOR (REPORT CODE \"" + s.block.ReportCode.substr(0, 8) + "\").");
}

// The screen to the printer as one page ended by a line end and a form feed; a printer that
// fails is shown on row 25, F10 sends the page again and F2 gives it up (the note after it says
// where the page went, or that it was not printed). True when it was printed; `where` then
// holds where it went.
bool PrintPage(Terminal& t, CpkviewState& s, std::string* where = nullptr) {
  return PrintWithNote(
      t, s.colours, [&] { return PrintScreen(t, "\r\n\f"); }, where);
}

[[noreturn]] void HandOn(Terminal& t, CpkviewState& s, const std::string& program) {
  RetryStep(t, s.colours, kReportErrorStyle,
            [&] { StartWithChartBlock(t.backend(), program, s.block); });
  throw std::logic_error("the start of " + program + " returned");
}

// The name of a report's page in an unattended batch's list of pages.
std::string BatchPageName(Report r, int capabilityPage) {
  if (r == Report::kCapability && capabilityPage != 0) return "CAPABILITY, SECOND PAGE";
  const ReportEntry* e = EntryOf(r);
  return e ? e->title : std::string();
}

[[noreturn]] void RunBatch(Terminal& t, CpkviewState& s) {
  for (BatchPage page : kBatchPages) {
    Report r = Report::kHistogram;
    s.capabilityPage = 0;
    if (page == BatchPage::kCapability) {
      r = Report::kCapability;
    } else if (page == BatchPage::kCapabilityFigures) {
      // The second page of figures, when the report has one (Pp, Ppk, the interval).
      r = Report::kCapability;
      s.capabilityPage = 1;
    } else if (page == BatchPage::kNormal) {
      r = Report::kNormal;
    } else if (page != BatchPage::kHistogram) {
      continue;  // the report program's pages
    }
    DrawReport(t, s, r);
    if (page == BatchPage::kCapabilityFigures && s.capabilityPages < 2) continue;
    t.Present();
    std::string where;
    if (PrintPage(t, s, &where)) LogBatchPage(where, BatchPageName(r, s.capabilityPage));
  }
  s.block.HandOffCode = 200;
  HandOn(t, s, "CHARTMGR");
}

[[noreturn]] void RunInteractive(Terminal& t, CpkviewState& s) {
  const Report report = ReportOf(s.block.ReportCode);
  DrawReport(t, s, report);
  DrawKeys(t, s);
  for (;;) {
    Key k = t.WaitKey();
    if (k == "P" || k == "p") {
      PrintPage(t, s);
      DrawKeys(t, s);  // row 25 may have carried a printer's error
    } else if (IsExtended(k) && k[1] == scan::kF3 && s.capabilityPages > 1) {
      s.capabilityPage = 1 - s.capabilityPage;
      DrawReport(t, s, report);
      DrawKeys(t, s);
    } else if ((k.size() == 1 && k[0] == kEsc) || (IsExtended(k) && k[1] == scan::kF2)) {
      s.block.HandOffCode = 2;
      ShowLoadingNotice(t);
      // Moving-range data came from their own report program.
      HandOn(t, s, s.block.DataKind == "MVG" ? "MRVIEW" : "SPCVIEW");
    }
  }
}

// What `CPKVIEW --block FILE --figures` writes: every figure of the capability report as
// "name,value" lines, unrounded (the shortest text that reads back to the same single-precision
// value); a figure that the tolerances do not allow (Cp without both sides) has an empty value.
// False, with the reason, when the figures cannot be worked out.
bool FiguresText(const ChartDataSet& block, std::string& out, std::string& why) {
  ChartDataSet work = block;
  capability::CapabilityStudy st;
  const StatsProblem problem = capability::StudyCapability(work, cpk::CellCountOf(work), st);
  if (problem != StatsProblem::kNone) {
    why = capability::StatsProblemMessage(problem);
    return false;
  }
  const capability::Specification& spec = st.spec;
  const bool both = spec.hasLower && spec.hasUpper, any = spec.hasLower || spec.hasUpper;
  auto put = [&](const char* name, bool given, float value) {
    out += std::string(name) + "," + (given ? BlockRealText(value) : std::string()) + "\n";
  };
  put("CP", both, st.figures.cpIndex);
  put("CPK", any, st.figures.cpk);
  put("PP", both, st.overall.cpIndex);
  put("PPK", any, st.overall.cpk);
  put("CPK_LOW", any, st.cpkInterval.low);
  put("CPK_HIGH", any, st.cpkInterval.high);
  put("SIGMA_WITHIN", true, st.sigma);
  put("SIGMA_OVERALL", true, st.moments.sigma);
  put("MEAN", true, st.moments.mean);
  put("LOW", true, st.counts.lowReading);
  put("HIGH", true, st.counts.highReading);
  put("PCT_BELOW_ACT", spec.hasLower, st.counts.pctBelowAct);
  put("PCT_ABOVE_ACT", spec.hasUpper, st.counts.pctAboveAct);
  put("PCT_BELOW_EST", spec.hasLower, st.estimates.pctBelowEst);
  put("PCT_ABOVE_EST", spec.hasUpper, st.estimates.pctAboveEst);
  put("ZMIN", any, st.figures.zMin);
  put("SKEWNESS", true, st.moments.skewness);
  put("KURTOSIS", true, st.moments.kurtosis);
  out += "N," + std::to_string(st.readingTotal) + "\n";
  return true;
}

}  // namespace

int CpkviewMain(int argc, char** argv) {
  if (std::optional<int> status =
          RunScriptOption(argc, argv, "--figures", ChartBlockCountsProblem, FiguresText))
    return *status;
  CpkviewState s;
  return RunProgram(
      "CPKVIEW",
      [&](Program& p) {
        Terminal& t = p.term;
        IncomingChartBlock in = LoadIncomingChartBlock(argc, argv);
        // Any block that reads is taken: what it cannot be reported on says so on its page.
        if (in.state == IncomingChartBlock::State::kNone)
          RefuseChartBlock(t, kModule,
                           "NO DATA SET WAS HANDED OVER. START THE REPORTS FROM THE DATA MANAGER.",
                           nullptr);
        if (!in.Loaded()) RefuseChartBlock(t, kModule, in.message, nullptr);
        if (std::string counts = ChartBlockCountsProblem(in.set); !counts.empty())
          RefuseChartBlock(t, kModule, counts, &in);
        s.block = in.set;
        s.colours = ChartColoursFor(s.block);
        if (DisplayAdapterOf(s.block) == DisplayAdapter::kColour) {
          s.cells = {8, 8};
        } else {
          t.SetGraphicsMode(GraphicsMode::k720x348);
          s.cells = {9, 14};
        }
        t.ShowCursor(false);
        s.valueTemplate = ValueTemplate(s.block);
        s.fineTemplate = FineTemplate(s.block);
        if (s.block.HandOffCode == 210 || s.block.HandOffCode == 200) RunBatch(t, s);
        RunInteractive(t, s);
      },
      [&](Program& p, const RunError& e) { HandleChartError(p, e, s.colours, kReportErrorStyle); });
}

bool CapabilityFiguresText(const ChartDataSet& block, std::string& out, std::string& why) {
  return FiguresText(block, out, why);
}

}  // namespace suite
