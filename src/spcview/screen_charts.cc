#include "spcview/screen_charts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart_codes.h"
#include "charts/chart_screen.h"
#include "charts/chart_statistics.h"
#include "charts/control_limits.h"
#include "charts/display_flags.h"
#include "charts/plot_box.h"
#include "charts/run_rules.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "platform/graphics/graphics_screen.h"
#include "platform/terminal/keys.h"
#include "spcview/findings.h"
#include "spcview/spcview_field.h"

namespace suite {
namespace {

constexpr uint16_t kXbarRDash = 0xF0F0;
constexpr uint16_t kIndividualsDash = 0xCCCC;
// The line that ends the base period: dots, one pixel on and one off.
constexpr uint16_t kBaseEndDots = 0xAAAA;

std::string Blanks(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

// The samples the Xbar chart plots: all but skipped ones, and but deleted ones when hidden.
bool PlottedOnXbar(const ChartDataSet& block, int s) {
  const std::string& status = block.SampleStatus[s];
  if (IsSkippedStatus(status)) return false;
  return !(IsDeletedStatus(status) && HidesDeletedSamples(block));
}

}  // namespace

int SampleAxisMaximum(const ChartDataSet& block) {
  int n = SampleCountOf(block);
  int top = 25;
  while (top < n) top += 25;
  return top;
}

namespace {

std::string Code(const std::string& code) {
  std::string c = code;
  c.resize(2, ' ');
  return c;
}

// The vertical scales of the Xbar and R charts.
struct XbarRScales {
  float xbarLow, xbarHigh, rangeLow, rangeHigh;
};

XbarRScales AutomaticScales(const ChartDataSet& block, const XbarRLimits& l) {
  XbarRScales sc{l.LclXbar, l.UclXbar, 0, l.UclRange};
  const int n = SampleCountOf(block);
  for (int s = 1; s <= n; ++s) {
    if (PlottedOnXbar(block, s)) {
      sc.xbarLow = std::min(sc.xbarLow, block.SampleAverage[s]);
      sc.xbarHigh = std::max(sc.xbarHigh, block.SampleAverage[s]);
    }
    // Skipped samples count in the range scale; hidden deleted ones do not.
    if (!(IsDeletedStatus(block.SampleStatus[s]) && HidesDeletedSamples(block)))
      sc.rangeHigh = std::max(sc.rangeHigh, block.SampleRange[s]);
  }
  return sc;
}

// Reads a number in the lower right pane until `accept` takes it. Returns none after F2.
std::optional<float> AskScaleValue(Terminal& t, const SpcviewState& s, const char* line16,
                                   const char* line17, const char* boundLabel, float bound,
                                   const std::string& start, bool (*accept)(float, float)) {
  t.PrintAt(16, 49, line16);
  t.PrintAt(17, 49, line17);
  t.PrintAt(19, 49, std::string(boundLabel) + FormatUsing(s.valueTemplate, bound) + ")");
  for (;;) {
    FieldAnswer a = AskField(t, s, 17, 66, 7, start, std::string(1, scan::kF2));
    if (a.Scan() == scan::kF2) return std::nullopt;
    float v = ReadNumber(a.text);
    if (accept(v, bound)) return v;
  }
}

// The scale selection. Returns false when the user left with F2. The frame has no header block:
// the upper right pane holds the limits while the user scales are asked for.
bool SelectScales(Terminal& t, SpcviewState& s, const XbarRLimits& l, XbarRScales& scales) {
  DrawChartFrame(t, s.block, s.colours, "SCALE SELECTION");
  t.PrintAt(3, 5, "SCALING OPTIONS:");
  t.PrintAt(4, 8, "1. Automatic");
  t.PrintAt(5, 8, "2. User selected");
  t.PrintAt(13, 49, "<F2> EXIT");
  t.PrintAt(16, 49, "ENTER SELECTION:");
  t.PrintAt(16, 60, "1");
  int option = 0;
  while (option != 1 && option != 2) {
    FieldAnswer a = AskField(t, s, 16, 68, 1, "1", std::string(1, scan::kF2));
    if (a.Scan() == scan::kF2) return false;
    option = static_cast<int>(ReadNumber(a.text));
  }
  s.scaleOption = option;
  if (option == 1) return true;

  const std::string& vt = s.valueTemplate;
  t.PrintAt(3, 50, "X BAR CHART ***");
  t.PrintAt(4, 53, "LCL = " + FormatUsing(vt, l.LclXbar));
  t.PrintAt(5, 53, "UCL = " + FormatUsing(vt, l.UclXbar));
  t.PrintAt(7, 50, "R CHART *******");
  t.PrintAt(8, 53, "LCL = " + FormatUsing(vt, 0.0f));
  t.PrintAt(9, 53, "UCL = " + FormatUsing(vt, l.UclRange));
  t.PrintAt(10, 5, "SCALE SELECTION");
  t.PrintAt(12, 5, "X bar chart ***");
  t.PrintAt(13, 8, "Scale minimum:");
  t.PrintAt(14, 8, "Scale increment:");
  t.PrintAt(16, 5, "R chart *******");
  t.PrintAt(17, 8, "Scale minimum : 0");
  t.PrintAt(18, 8, "Scale increment :");
  // The lower right pane's prompt lines are rewritten for each value.
  t.PrintAt(13, 49, Blanks(9));

  auto notAbove = [](float v, float bound) { return !(v > bound); };
  auto notBelow = [](float v, float bound) { return !(v < bound); };

  auto minimum = AskScaleValue(t, s, "Enter scale minimum  ",
                               "for X bar chart:     ", "(Max. value: ", l.LclXbar, "0", notAbove);
  if (!minimum) return false;
  t.PrintAt(13, 25, PrintedNumber(*minimum));

  auto xbarIncrement = AskScaleValue(t, s, "Enter scale increment", "for X bar chart:     ",
                                     "(Min. value: ", (l.UclXbar - *minimum) / 4, "", notBelow);
  if (!xbarIncrement) return false;
  t.PrintAt(14, 25, PrintedNumber(*xbarIncrement));

  auto rangeIncrement =
      AskScaleValue(t, s, "Enter scale increment",
                    "for R bar chart:     ", "(Min. value: ", l.UclRange / 4, "", notBelow);
  if (!rangeIncrement) return false;
  t.PrintAt(18, 25, PrintedNumber(*rangeIncrement));

  scales.xbarLow = *minimum + *xbarIncrement;
  scales.xbarHigh = *minimum + 4 * *xbarIncrement;
  scales.rangeLow = 0;
  scales.rangeHigh = 4 * *rangeIncrement;
  return true;
}

}  // namespace

void DrawTitleAndPart(Terminal& t, const ChartDataSet& block) {
  const int length = static_cast<int>(block.ReportTitle.size());
  t.PrintAt(1, std::max<int>(1, RoundToInt((66 - length) / 2.0f)), block.ReportTitle);
  t.PrintAt(1, 65, "DATE: " + DateText());
  t.PrintAt(4, 59, "P/N: " + block.PartNo);
  t.PrintAt(5, 59, "ID : " + block.Identification);
  t.PrintAt(6, 59, "C/M: " + block.CharMeasured);
}

void DrawHeaderItems(Terminal& t, const ChartDataSet& block, int firstRow, int col) {
  const std::string tmpl = "\\        \\: \\        \\";
  const std::string* labels[] = {&block.HeaderLabel1, &block.HeaderLabel2, &block.HeaderLabel3};
  const std::string* values[] = {&block.HeaderValue1, &block.HeaderValue2, &block.HeaderValue3};
  for (int i = 0; i < 3; ++i) {
    // An item whose label is blank says nothing: it is left out, not shown as a lone ":".
    if (IsBlankField(*labels[i])) continue;
    TemplateValue v[] = {*labels[i], *values[i]};
    t.PrintAt(firstRow + i, col, FormatUsing(tmpl, v));
  }
}

std::string SampleNumbers(const ChartDataSet& block) {
  TemplateValue v[] = {static_cast<float>(block.FirstSampleNo),
                       static_cast<float>(block.LastSampleNo)};
  return FormatUsing("NO. #####  - NO. #####", v);
}

namespace {

// One limit line with its label at column 42 of its text row; `mark` writes "'" at markColumn.
void LimitLine(GraphicsScreen& g, Terminal& t, const CellGeometry& c, const PlotBox& box,
               float value, const std::string& label, const std::string& tmpl, bool mark,
               int markColumn) {
  const int y = box.ValueY(value);
  g.DashedLine(box.x0, y, box.x1, y, kXbarRDash);
  const int row = c.RowOf(y);
  t.PrintAt(row, 42, label + FormatUsing(tmpl, value));
  if (mark) t.PrintAt(row, markColumn, "'");
}

// The points of one of the two charts: `value` gives a sample's average or range, `codes` its
// corrective-action codes. With skipFirstCounted the first counted sample has no point (a moving
// range starts at the second reading).
void PlotSamples(GraphicsScreen& g, Terminal& t, const SpcviewState& s, const CellGeometry& c,
                 const PlotBox& box, const SampleReals& value,
                 const std::array<std::string, kMaxSamples + 1>& codes,
                 const std::vector<int>& marks, bool skipFirstCounted = false) {
  const ChartDataSet& block = s.block;
  const int n = SampleCountOf(block);
  const int top = SampleAxisMaximum(block);
  auto sampleX = [&](int i) { return RoundToInt(box.x0 + (box.x1 - box.x0) * i / float(top)); };

  bool havePrevious = false;
  int px = 0, py = 0;
  bool skip = skipFirstCounted;
  for (int i = 1; i <= n; ++i) {
    if (!IsCountedStatus(block.SampleStatus[i])) continue;
    if (skip) {
      skip = false;
      continue;
    }
    const int x = sampleX(i), y = box.ClampedY(value[i]);
    g.Square(x, y);
    if (havePrevious) g.Line(px, py, x, y);
    havePrevious = true;
    px = x;
    py = y;
  }
  if (ShowsDeletedSamples(block)) {
    for (int i = 1; i <= n; ++i)
      if (IsDeletedStatus(block.SampleStatus[i])) g.Cross(sampleX(i), box.ClampedY(value[i]));
  }
  const bool codesShown = n <= 25 && s.KeepsCodes();
  if (codesShown) {
    for (int i = 1; i <= n; ++i) {
      const std::string& status = block.SampleStatus[i];
      const bool drawn =
          IsCountedStatus(status) || (IsDeletedStatus(status) && ShowsDeletedSamples(block));
      const std::string code = Code(codes[i]);
      if (!drawn || code == "  ") continue;
      const int x = sampleX(i), y = box.ClampedY(value[i]);
      const int row = c.RowOf(y), col = c.ColumnOf(x) - 1;
      t.PrintAt(row, col, code.substr(0, 1));
      t.PrintAt(row + 1, col, code.substr(1, 1));
    }
  }
  // The rule number of a finding beside the point that ends it, one column right of the point
  // (codes stand one column left), unless the sample's code is shown there.
  for (int i = 1; i <= n && i < static_cast<int>(marks.size()); ++i) {
    if (marks[static_cast<size_t>(i)] == 0) continue;
    if (codesShown && Code(codes[i]) != "  ") continue;
    const int x = sampleX(i), y = box.ClampedY(value[i]);
    t.PrintAt(c.RowOf(y), c.ColumnOf(x) + 1, std::to_string(marks[static_cast<size_t>(i)] % 10));
  }
}

// Where the base period ends, when the limits come from it and it ends among the samples
// charted: a vertical dotted line through the box halfway between its last sample and the next.
// `slot` gives the x of a place on the sample axis (a sample's place, or a reading's).
template <typename SlotX>
void BaseEndLine(GraphicsScreen& g, const PlotBox& box, bool fromBase, float endSlot, SlotX slot) {
  if (!fromBase || endSlot <= 0) return;
  const int x = RoundToInt(slot(endSlot + 0.5f));
  g.DashedLine(x, box.y0, x, box.y1, kBaseEndDots);
}

// The numbers along the sample axis at axisY, labelled on labelRow.
void SampleAxisLabels(GraphicsScreen& g, Terminal& t, const CellGeometry& c, const PlotBox& box,
                      int axisY, int labelRow, int top) {
  for (int k = 1; k <= 5; ++k) {
    const int sample = top * k / 5;
    const int x = RoundToInt(box.x0 + (box.x1 - box.x0) * sample / float(top));
    t.PrintAt(labelRow, c.ColumnOf(x) - 1, PrintedNumber(static_cast<int16_t>(sample)));
    g.Line(x, axisY - 3, x, axisY + 3);
  }
}

// The value axis: a tick and a value at steps `first` to `last` of the scale cut into `steps`.
void ValueAxisLabels(GraphicsScreen& g, Terminal& t, const CellGeometry& c, const PlotBox& box,
                     const std::string& valueTemplate, int first, int last, int steps) {
  for (int k = first; k <= last; ++k) {
    const float v = box.ScaleLow + (box.ScaleHigh - box.ScaleLow) * k / steps;
    const int y = box.ValueY(v);
    t.PrintAt(c.RowOf(y), 1, FormatUsing(valueTemplate, v));
    g.Line(box.x0 - 3, y, box.x0 + 3, y);
  }
}

// The x of a place on the sample axis of the Xbar and R charts, which runs to `top`.
auto SampleSlotX(const PlotBox& box, int top) {
  return [&box, top](float place) { return box.x0 + (box.x1 - box.x0) * place / float(top); };
}

void DrawXbarChart(Terminal& t, const SpcviewState& s, const CellGeometry& c, const XbarRLimits& l,
                   const XbarRScales& sc, const PairedChartLabels& labels,
                   const std::vector<int>& marks) {
  GraphicsScreen& g = *t.graphics();
  const PlotBox box(c, 10, 40, 4, 10, sc.xbarLow, sc.xbarHigh);
  t.PrintAt(2, 6, labels.upperCaption);
  t.PrintAt(3, 19, labels.upperTitle);
  const int axisY = box.y1 + 2 * c.h;
  g.Line(box.x0, box.y0 - 2 * c.h, box.x0, axisY);
  g.Line(box.x0, axisY, box.x1 + 2 * c.w, axisY);
  ValueAxisLabels(g, t, c, box, s.valueTemplate, -1, 3, 3);
  SampleAxisLabels(g, t, c, box, axisY, 13, SampleAxisMaximum(s.block));
  PlotSamples(g, t, s, c, box, s.block.SampleAverage, s.codes.AvgActionCode, marks);
  BaseEndLine(g, box, l.FromBase, static_cast<float>(BaseEndPosition(s.block)),
              SampleSlotX(box, SampleAxisMaximum(s.block)));
  const bool spec = l.LimitsSpecified;
  LimitLine(g, t, c, box, l.UclXbar, "UCL =", s.valueTemplate, spec, 45);
  LimitLine(g, t, c, box, l.CentreXbar, labels.upperCentre, s.fineTemplate, spec, 45);
  LimitLine(g, t, c, box, l.LclXbar, "LCL =", s.valueTemplate, spec, 45);
}

void DrawRangeChart(Terminal& t, const SpcviewState& s, const CellGeometry& c, const XbarRLimits& l,
                    const XbarRScales& sc, const PairedChartLabels& labels,
                    const std::vector<int>& marks) {
  GraphicsScreen& g = *t.graphics();
  const PlotBox box(c, 10, 40, 16, 24, sc.rangeLow, sc.rangeHigh);
  t.PrintAt(14, 6, labels.lowerCaption);
  t.PrintAt(15, 19, labels.lowerTitle);
  g.Line(box.x0, box.y0 - 2 * c.h, box.x0, box.y1);
  g.Line(box.x0, box.y1, box.x1 + 2 * c.w, box.y1);
  ValueAxisLabels(g, t, c, box, s.valueTemplate, 0, 4, 4);
  SampleAxisLabels(g, t, c, box, box.y1, 25, SampleAxisMaximum(s.block));
  PlotSamples(g, t, s, c, box, s.block.SampleRange, s.codes.RngActionCode, marks,
              labels.movingRanges);
  BaseEndLine(g, box, l.FromBase, static_cast<float>(BaseEndPosition(s.block)),
              SampleSlotX(box, SampleAxisMaximum(s.block)));
  const bool spec = l.LimitsSpecified;
  LimitLine(g, t, c, box, l.UclRange, "UCL =", s.valueTemplate, spec, 45);
  LimitLine(g, t, c, box, l.CentreRange, labels.lowerCentre, s.fineTemplate, spec, 44);
}

void DrawXbarRTexts(Terminal& t, const ChartDataSet& block, const XbarRLimits& l) {
  DrawTitleAndPart(t, block);
  DrawHeaderItems(t, block, 8, 59);
  t.PrintAt(24, 56, SampleNumbers(block));
  t.PrintAt(25, 56, block.PeriodFrom + " - " + block.PeriodTo);
  t.PrintAt(
      12, 50,
      l.LimitsSpecified ? "** CONTROL LIMITS SPECIFIED **" : "** CONTROL LIMITS CALCULATED **");
  // Below the run tests' message: the samples the calculated limits come from.
  if (l.FromBase) t.PrintAt(14, 59, BasePeriodText(block));
  t.PrintAt(15, 59, "UNITS: " + block.Units);
  t.PrintAt(18, 59, "SAMPLE SIZE: " + PrintedNumber(block.SubgroupSize));
}

// The tolerance lines of the individuals chart: (value, label) of those that are drawn.
std::vector<std::pair<float, const char*>> SpecificationLines(const ChartDataSet& block) {
  std::vector<std::pair<float, const char*>> lines;
  const bool nominal = !IsNotGiven(block.Nominal);
  const bool upper = !IsNotGiven(block.UpperTolerance), lower = !IsNotGiven(block.LowerTolerance);
  const ToleranceLimits limits =
      ToleranceLimitsOf(nominal, block.Nominal, block.UpperTolerance, block.LowerTolerance);
  // Without a nominal value one line at most: the maximum, else the minimum.
  if (lower && (nominal || !upper)) lines.push_back({limits.lower, "LS"});
  if (upper) lines.push_back({limits.upper, "US"});
  return lines;
}

// Both charts, the right-hand texts and the run tests' finding on row 13. Under the suite's own
// rule set the message is the run tests' first finding; under another set it is the set's first
// finding, and every point that ends a finding carries its rule number.
void DrawPairedCharts(Terminal& t, SpcviewState& s, const XbarRLimits& limits,
                      const XbarRScales& scales, const PairedChartLabels& labels) {
  const CellGeometry cells{s.cellWidth, s.cellHeight};
  const RuleSet set = RuleSetOf(s.block);
  const RuleChart upper = UpperRuleChart(s.block, limits, labels.movingRanges);
  const RuleChart lower = LowerRuleChart(s.block, limits, labels.movingRanges);
  s.findings = PairedFindings(set, limits, upper, &lower);
  const bool marked = set != RuleSet::kSuite;
  const std::vector<int> none;
  DrawXbarChart(t, s, cells, limits, scales, labels,
                marked ? FindingMarks(s.findings, upper.chart) : none);
  DrawRangeChart(t, s, cells, limits, scales, labels,
                 marked ? FindingMarks(s.findings, lower.chart) : none);
  DrawXbarRTexts(t, s.block, limits);

  t.PrintAt(13, 50, ">> PLEASE WAIT <<");
  t.Present();
  std::string message;
  if (set == RuleSet::kSuite) {
    CountedSamples counted = BuildCountedLists(s.block);
    // The first counted reading has no moving range: its place in the list holds the centre line,
    // which no test counts (not beyond the limit, and a tie ends every run and trend).
    if (labels.movingRanges && !counted.CountedRanges.empty())
      counted.CountedRanges.front() = limits.CentreRange;
    message = RunTests(limits, counted);
  } else {
    message = FirstFindingMessage(set, limits, static_cast<int>(upper.points.size()), s.findings);
  }
  s.findingsNote = s.findings.empty() ? message : std::string();
  // The other sets' messages run to column 80.
  t.PrintAt(13, 50, Blanks(set == RuleSet::kSuite ? 20 : 31));
  t.PrintAt(13, 50, message);
}

// The individuals chart's scale: the data range over the plotted samples' measurements (skipped
// measurements left out), the limits and the tolerance lines that are drawn, with a quarter of it
// added at each end.
std::pair<float, float> IndividualsScale(
    const ChartDataSet& block, const IndividualLimits& limits,
    const std::vector<std::pair<float, const char*>>& specLines) {
  const int samples = SampleCountOf(block);
  const int size = block.SubgroupSize;
  float least = limits.LowerLimit, greatest = limits.UpperLimit;
  auto widen = [&](float v) {
    least = std::min(least, v);
    greatest = std::max(greatest, v);
  };
  widen(limits.LowerLimit);
  widen(limits.UpperLimit);
  for (int i = 1; i <= samples; ++i) {
    if (!PlottedOnXbar(block, i)) continue;
    for (int j = 1; j <= size; ++j)
      if (!IsNotGiven(block.Measurement[i][j])) widen(block.Measurement[i][j]);
  }
  for (const auto& line : specLines) widen(line.first);
  const float quarter = (greatest - least) / 4;
  return {least - quarter, greatest + quarter};
}

// The individuals chart's title, its two axes and their six ticks each: reading counts below,
// values on the left.
void DrawIndividualsAxes(Terminal& t, GraphicsScreen& g, const CellGeometry& c, const PlotBox& box,
                         int total, const std::string& valueTemplate) {
  t.PrintAt(9, 5, "X");
  t.PrintAt(9, 20, "INDIVIDUAL MEASUREMENTS");
  g.Line(box.x0, box.y0 - c.h, box.x0, box.y1);
  g.Line(box.x0, box.y1, box.x1 + c.w, box.y1);

  for (int k = 1; k <= 6; ++k) {
    const int x = RoundToInt(box.x0 + (box.x1 - box.x0) * k / 6.0f);
    g.Line(x, box.y1 - 4, x, box.y1 + 4);
    const int16_t count = static_cast<int16_t>(RoundToInt(total * k / 6.0f));
    t.PrintAt(24, (x - 1) / c.w, PrintedNumber(count));
  }
  for (int k = 0; k <= 6; ++k) {
    const int y = RoundToInt(box.y1 - (box.y1 - box.y0) * k / 6.0f);
    g.Line(box.x0 - 4, y, box.x0 + 4, y);
    const float v = box.ScaleLow + (box.ScaleHigh - box.ScaleLow) * k / 6;
    t.PrintAt((y - 1) / c.h + 1, 1, FormatUsing(valueTemplate, v));
  }
}

// The mark of each counted point (0: none), by the point's place among the counted readings:
// under a rule set other than the suite's own each point that ends a finding carries the lowest
// rule number of those ending there.
std::vector<int> IndividualsPointMarks(const ChartDataSet& block,
                                       const std::vector<RuleFinding>& findings) {
  std::vector<int> pointMarks;
  if (RuleSetOf(block) == RuleSet::kSuite) return pointMarks;
  for (const RuleFinding& f : findings) {
    if (f.lastPoint >= static_cast<int>(pointMarks.size()))
      pointMarks.resize(static_cast<size_t>(f.lastPoint) + 1, 0);
    int& m = pointMarks[static_cast<size_t>(f.lastPoint)];
    if (m == 0 || f.rule < m) m = f.rule;
  }
  return pointMarks;
}

// Every reading in order: counted samples as squares (with their point's mark one column right of
// it), deleted ones as crosses; skipped samples and skipped measurements keep their places
// undrawn.
void DrawIndividualReadings(Terminal& t, GraphicsScreen& g, const CellGeometry& c,
                            const PlotBox& box, const ChartDataSet& block,
                            const std::vector<int>& pointMarks) {
  const int samples = SampleCountOf(block);
  const int size = block.SubgroupSize;
  const int total = size * samples;
  if (total <= 0) return;
  int reading = 0, point = 0;
  for (int i = 1; i <= samples; ++i) {
    for (int j = 1; j <= size; ++j) {
      ++reading;
      const std::string& status = block.SampleStatus[i];
      const float v = block.Measurement[i][j];
      if (IsSkippedStatus(status) || IsNotGiven(v)) continue;
      const int x = RoundToInt(box.x0 + reading * (box.x1 - box.x0) / float(total));
      const int y = box.ValueY(v);
      if (IsDeletedStatus(status)) {
        g.Cross(x, y);
        continue;
      }
      g.Square(x, y);
      if (point < static_cast<int>(pointMarks.size()) && pointMarks[static_cast<size_t>(point)])
        t.PrintAt(c.RowOf(y), c.ColumnOf(x) + 1,
                  std::to_string(pointMarks[static_cast<size_t>(point)] % 10));
      ++point;
    }
  }
}

// The control limits as dashed lines and the tolerance lines drawn through, each labelled at its
// right end.
void DrawIndividualsLines(Terminal& t, GraphicsScreen& g, const CellGeometry& c, const PlotBox& box,
                          const IndividualLimits& limits,
                          const std::vector<std::pair<float, const char*>>& specLines) {
  const bool spec = limits.LimitsSpecified;
  const std::pair<float, const char*> limitLines[] = {{limits.LowerLimit, spec ? "LL'" : "LL "},
                                                      {limits.Centre, spec ? "XDB'" : "XDB"},
                                                      {limits.UpperLimit, spec ? "UL'" : "UL "}};
  for (const auto& [value, label] : limitLines) {
    const int y = box.ValueY(value);
    g.DashedLine(box.x0, y, box.x1, y, kIndividualsDash);
    t.PrintAt(c.RowOf(y), 59, label);
  }
  for (const auto& [value, label] : specLines) {
    const int y = box.ValueY(value);
    g.Line(box.x0 + 3 * c.w, y, box.x1 - 3 * c.w, y);
    t.PrintAt(c.RowOf(y), 57, label);
  }
}

// The chart's texts: title, part and header items, the samples and period, the count of
// readings and the limits' figures.
void DrawIndividualsTexts(Terminal& t, const SpcviewState& s, const IndividualLimits& limits,
                          int total) {
  const ChartDataSet& block = s.block;
  const bool spec = limits.LimitsSpecified;
  DrawTitleAndPart(t, block);
  DrawHeaderItems(t, block, 4, 27);
  t.PrintAt(4, 1, SampleNumbers(block));
  t.PrintAt(5, 1, block.PeriodFrom + " - " + block.PeriodTo);
  t.PrintAt(6, 1, "SAMPLES X SIZE: " + PrintedNumber(static_cast<int16_t>(total)));
  t.PrintAt(10, 20, spec ? "(CONTROL LIMITS SPECIFIED)" : "(CONTROL LIMITS CALCULATED)");
  // The plot box starts on the next row: the base period goes beside the note.
  if (limits.FromBase) t.PrintAt(10, 48, "FROM " + BasePeriodText(block));
  t.PrintAt(15, 66, (spec ? "UL'=" : "UL =") + FormatUsing(s.valueTemplate, limits.UpperLimit));
  t.PrintAt(16, 66, (spec ? "XDB'=" : "XDB =") + FormatUsing(s.fineTemplate, limits.Centre));
  t.PrintAt(19, 66, (spec ? "LL'=" : "LL =") + FormatUsing(s.valueTemplate, limits.LowerLimit));
}

}  // namespace

void SwitchToChartScreen(Terminal& t, const SpcviewState& s) {
  SwitchToChartScreen(t, s.ColourAdapter());
}

int ShowXbarRCharts(Terminal& t, SpcviewState& s) {
  ChartDataSet& block = s.block;
  const float savedGrandAverage = block.GrandAverage;
  const float savedAverageRange = block.AverageRange;
  struct Restore {
    ChartDataSet& block;
    float grandAverage, averageRange;
    ~Restore() {
      block.GrandAverage = grandAverage;
      block.AverageRange = averageRange;
    }
  } restore{block, savedGrandAverage, savedAverageRange};

  ClearMessageArea(t);
  const XbarRLimits limits = ComputeXbarRLimits(block);
  block.GrandAverage = limits.CentreXbar;
  block.AverageRange = limits.CentreRange;

  XbarRScales scales = AutomaticScales(block, limits);
  if (block.HandOffCode < kHandOffContinueBatch) {
    XbarRScales chosen = scales;
    if (!SelectScales(t, s, limits, chosen)) return scan::kF2;
    if (s.scaleOption == 2) scales = chosen;
  }

  SwitchToChartScreen(t, s);
  LoadCodes(t, s);
  DrawPairedCharts(t, s, limits, scales, kXbarRLabels);
  return 0;
}

void ShowMovingRangeCharts(Terminal& t, SpcviewState& s, const XbarRLimits& limits) {
  ClearMessageArea(t);
  SwitchToChartScreen(t, s);
  LoadCodes(t, s);
  DrawPairedCharts(t, s, limits, AutomaticScales(s.block, limits), kMovingRangeLabels);
}

int ShowIndividualsChart(Terminal& t, SpcviewState& s) {
  const ChartDataSet& block = s.block;
  ClearMessageArea(t);
  const IndividualLimits limits = ComputeIndividualLimits(block);
  SwitchToChartScreen(t, s);

  const auto specLines = SpecificationLines(block);
  const auto [low, high] = IndividualsScale(block, limits, specLines);
  const CellGeometry c{s.cellWidth, s.cellHeight};
  const PlotBox box(c, 10, 55, 11, 23, low, high);
  GraphicsScreen& g = *t.graphics();
  const int total = block.SubgroupSize * SampleCountOf(block);

  DrawIndividualsAxes(t, g, c, box, total, s.valueTemplate);
  s.findings = IndividualsFindings(block, limits);
  s.findingsNote.clear();
  DrawIndividualReadings(t, g, c, box, block, IndividualsPointMarks(block, s.findings));
  DrawIndividualsLines(t, g, c, box, limits, specLines);
  // Every sample takes SubgroupSize places on the axis, one a reading.
  BaseEndLine(g, box, limits.FromBase,
              static_cast<float>(BaseEndPosition(block) * block.SubgroupSize),
              [&](float place) { return box.x0 + place * (box.x1 - box.x0) / float(total); });
  DrawIndividualsTexts(t, s, limits, total);
  return 0;
}

bool AutomaticScalesHaveHeight(const ChartDataSet& block, const XbarRLimits& limits) {
  const XbarRScales scales = AutomaticScales(block, limits);
  return scales.xbarHigh - scales.xbarLow != 0 && scales.rangeHigh - scales.rangeLow != 0;
}

}  // namespace suite
