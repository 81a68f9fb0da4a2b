#include "spcview/attribute_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "charts/chart_screen.h"
#include "charts/display_flags.h"
#include "charts/plot_box.h"
#include "charts/run_rules.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "platform/graphics/graphics_screen.h"
#include "spcview/screen_charts.h"

namespace suite {
namespace {

// The centre line and limits that hold for every sample are dashed as on the Xbar chart; limits
// that vary are drawn as steps in a finer dash, so that the short step of one sample still shows;
// the end of a base period is a dotted vertical line.
constexpr uint16_t kLimitDash = 0xF0F0;
constexpr uint16_t kStepDash = 0xCCCC;
constexpr uint16_t kBaseDots = 0xAAAA;

// The chart's rows and columns: the plot box, the sample axis a row below it with its numbers
// and, under them, the dates of the samples there.
constexpr int kLeftColumn = 10, kRightColumn = 40, kTopRow = 4, kBottomRow = 21;
constexpr int kSampleNumberRow = 23, kDateRow = 24;
constexpr int kLimitLabelColumn = 42, kVariesValueColumn = 47;
// The limit texts reach from row 3 to row 22 and to column 54 (a varying limit's value stands a
// row beyond its label), so the texts the Xbar screen has at column 50 of rows 12 and 13 (where
// the limits come from, the run tests' message) stand on rows 2 and 23 here, clear of them.
constexpr int kSourceRow = 2, kMessageRow = 23;

// The centre line's label: the statistic's average ("PB", "NPB", "CB", "UB"), marked with "'"
// when a standard gives it, as specified limits are on the Xbar chart.
std::string CentreLabel(const AttributeChart& chart, bool given) {
  std::string label = chart.chart + "B";
  if (given) label += "'";
  label.resize(4, ' ');
  return label + "=";
}

bool Drawn(const ChartDataSet& block, const AttributePoint& p) {
  return p.counted || ShowsDeletedSamples(block);
}

// The scale: from the least to the greatest of the drawn points, their limits and the centre; a
// chart with nothing off the centre (no defect found, say) gets a height of one unit.
PlotBox BoxFor(const CellGeometry& c, const ChartDataSet& block, const AttributeChart& chart) {
  float low = chart.centre, high = chart.centre;
  for (const AttributePoint& p : chart.points) {
    if (!Drawn(block, p)) continue;
    low = std::min({low, p.value, p.lower});
    high = std::max({high, p.value, p.upper});
  }
  if (!(high > low)) high = low + 1;
  return PlotBox(c, kLeftColumn, kRightColumn, kTopRow, kBottomRow, low, high);
}

// The point whose limits the texts show: the last counted one, else the last drawn.
const AttributePoint* LastPoint(const ChartDataSet& block, const AttributeChart& chart) {
  const AttributePoint* last = nullptr;
  for (const AttributePoint& p : chart.points) {
    if (p.counted) last = &p;
  }
  if (last) return last;
  for (const AttributePoint& p : chart.points) {
    if (Drawn(block, p)) last = &p;
  }
  return last;
}

// True when the upper (or lower) limit differs between the drawn samples. Varying sizes move
// both limits, but a lower limit raised to 0 at every size holds for all.
bool LimitVaries(const ChartDataSet& block, const AttributeChart& chart, bool upper) {
  const AttributePoint* first = nullptr;
  for (const AttributePoint& p : chart.points) {
    if (!Drawn(block, p)) continue;
    if (!first) first = &p;
    if ((upper ? p.upper : p.lower) != (upper ? first->upper : first->lower)) return true;
  }
  return false;
}

struct ChartPlace {
  const CellGeometry& c;
  const PlotBox& box;
  int top;  // the sample axis's end
  int X(float position) const {
    return RoundToInt(box.x0 + (box.x1 - box.x0) * position / static_cast<float>(top));
  }
};

// One limit across the drawn samples: a dashed line when it holds for all, else a step for each
// sample from halfway to the sample before to halfway to the next, the steps joined.
void DrawLimit(GraphicsScreen& g, const ChartPlace& at, const ChartDataSet& block,
               const AttributeChart& chart, bool upper, const AttributePoint& last) {
  const PlotBox& box = at.box;
  if (!LimitVaries(block, chart, upper)) {
    const int y = box.ClampedY(upper ? last.upper : last.lower);
    g.DashedLine(box.x0, y, box.x1, y, kLimitDash);
    return;
  }
  bool joined = false;
  int px = 0, py = 0;
  for (const AttributePoint& p : chart.points) {
    if (!Drawn(block, p)) continue;
    const int y = box.ClampedY(upper ? p.upper : p.lower);
    const int xa = joined ? px : std::max(box.x0, at.X(p.sample - 0.5f));
    const int xb = std::min(box.x1, at.X(p.sample + 0.5f));
    if (joined) g.DashedLine(xa, py, xa, y, kStepDash);
    g.DashedLine(xa, y, xb, y, kStepDash);
    joined = true;
    px = xb;
    py = y;
  }
}

// The limit texts at column 42 of the row of their line (the last point's step when they vary):
// "UCL =" with the value, or "UCL = VARIES" with the last point's value a row further from the
// centre.
void LimitText(Terminal& t, const ChartPlace& at, const std::string& valueTemplate, bool varies,
               bool given, bool upper, float value) {
  const int row = at.c.RowOf(at.box.ClampedY(value));
  const std::string label = std::string(upper ? "UCL" : "LCL") + (given ? "'=" : " =");
  if (!varies) {
    t.PrintAt(row, kLimitLabelColumn, label + FormatUsing(valueTemplate, value));
    return;
  }
  t.PrintAt(row, kLimitLabelColumn, label + " VARIES");
  t.PrintAt(upper ? row - 1 : row + 1, kVariesValueColumn, FormatUsing(valueTemplate, value));
}

// The axes with their ticks and labels, and the dates of the samples at the sample axis's labels
// (month and day) below the numbers.
void DrawAxes(GraphicsScreen& g, Terminal& t, const ChartPlace& at, const SpcviewState& s) {
  const PlotBox& box = at.box;
  const CellGeometry& c = at.c;
  const int axisY = box.y1 + c.h;
  g.Line(box.x0, box.y0 - 2 * c.h, box.x0, axisY);
  g.Line(box.x0, axisY, box.x1 + 2 * c.w, axisY);
  ValueAxisLabels(g, t, c, box, s.valueTemplate, 0, 4, 4);
  SampleAxisLabels(g, t, c, box, axisY, kSampleNumberRow, at.top);
  for (int k = 1; k <= 5; ++k) {
    const int sample = at.top * k / 5;
    if (sample > SampleCountOf(s.block)) break;
    const std::string& date = s.block.SampleDate[sample];
    if (!date.empty())
      t.PrintAt(kDateRow, c.ColumnOf(at.X(static_cast<float>(sample))) - 2, date.substr(0, 5));
  }
}

// The points: counted samples as squares joined in order, deleted ones as crosses when shown;
// with 25 samples or fewer the corrective-action codes one column left of their points, and a
// rule number one column right of a point that ends a finding (unless a code stands there).
void DrawPoints(GraphicsScreen& g, Terminal& t, const ChartPlace& at, const SpcviewState& s,
                const AttributeChart& chart, const std::vector<int>& marks) {
  const ChartDataSet& block = s.block;
  const PlotBox& box = at.box;
  bool joined = false;
  int px = 0, py = 0;
  for (const AttributePoint& p : chart.points) {
    if (!p.counted) continue;
    const int x = at.X(static_cast<float>(p.sample)), y = box.ClampedY(p.value);
    g.Square(x, y);
    if (joined) g.Line(px, py, x, y);
    joined = true;
    px = x;
    py = y;
  }
  if (ShowsDeletedSamples(block)) {
    for (const AttributePoint& p : chart.points)
      if (!p.counted) g.Cross(at.X(static_cast<float>(p.sample)), box.ClampedY(p.value));
  }
  const bool codesShown = SampleCountOf(block) <= 25 && s.KeepsCodes();
  for (const AttributePoint& p : chart.points) {
    if (!Drawn(block, p)) continue;
    const int x = at.X(static_cast<float>(p.sample)), y = box.ClampedY(p.value);
    const int row = at.c.RowOf(y), col = at.c.ColumnOf(x);
    const std::string code = ShownCode(s.codes.AvgActionCode[p.sample]);
    const bool hasCode = codesShown && code != "  ";
    if (hasCode) {
      t.PrintAt(row, col - 1, code.substr(0, 1));
      t.PrintAt(row + 1, col - 1, code.substr(1, 1));
    }
    const int mark = marks[static_cast<size_t>(p.sample)];
    if (p.counted && mark != 0 && !hasCode) t.PrintAt(row, col + 1, std::to_string(mark % 10));
  }
}

// Where the base period ends, when the centre comes from it and it ends among the samples
// charted: a dotted line through the box halfway between its last sample and the next, as on
// the Xbar chart.
void DrawBaseEnd(GraphicsScreen& g, const ChartPlace& at, const ChartDataSet& block,
                 const AttributeChart& chart) {
  const int end = BaseEndPosition(block);
  if (chart.source != AttributeCentreSource::kBase || end == 0) return;
  const int x = at.X(end + 0.5f);
  g.DashedLine(x, at.box.y0, x, at.box.y1, kBaseDots);
}

std::string SourceText(const ChartDataSet& block, const AttributeChart& chart) {
  switch (chart.source) {
    case AttributeCentreSource::kStandard:
      return "** LIMITS FROM THE STANDARD **";
    case AttributeCentreSource::kBase:
      return "** LIMITS FROM " + BasePeriodText(block) + " **";
    case AttributeCentreSource::kSamples:
      break;
  }
  return "** CONTROL LIMITS CALCULATED **";
}

std::string SizeText(const AttributeChart& chart, const AttributePoint* last) {
  if (chart.varies) return "VARIES";
  return last ? PrintedNumber(last->size) : std::string();
}

void DrawTexts(Terminal& t, const SpcviewState& s, const AttributeChart& chart,
               const AttributePoint* last) {
  const ChartDataSet& block = s.block;
  DrawTitleAndPart(t, block);
  DrawHeaderItems(t, block, 8, 59);
  t.PrintAt(2, 6, chart.chart);
  t.PrintAt(3, 19, chart.chart + " CHART");
  t.PrintAt(24, 56, SampleNumbers(block));
  t.PrintAt(25, 56, block.PeriodFrom + " - " + block.PeriodTo);
  t.PrintAt(kSourceRow, 50, SourceText(block, chart));
  t.PrintAt(15, 59, "UNITS: " + block.Units);
  t.PrintAt(18, 59, "SAMPLE SIZE: " + SizeText(chart, last));
}

}  // namespace

std::vector<RuleFinding> AttributeBlockFindings(const ChartDataSet& block) {
  return AttributeFindings(RuleSetOf(block), AttributeChartOf(block));
}

int ShowAttributeChart(Terminal& t, SpcviewState& s) {
  ClearMessageArea(t);
  const AttributeChart chart = AttributeChartOf(s.block);
  SwitchToChartScreen(t, s);
  LoadCodes(t, s);
  const CellGeometry c{s.cellWidth, s.cellHeight};
  const PlotBox box = BoxFor(c, s.block, chart);
  const ChartPlace at{c, box, SampleAxisMaximum(s.block)};
  GraphicsScreen& g = *t.graphics();

  const RuleSet set = RuleSetOf(s.block);
  s.findings = AttributeFindings(set, chart);
  const std::vector<int> marks = set == RuleSet::kSuite ? std::vector<int>(kMaxSamples + 1, 0)
                                                        : FindingMarks(s.findings, chart.chart);
  DrawAxes(g, t, at, s);
  DrawPoints(g, t, at, s, chart, marks);
  const AttributePoint* last = LastPoint(s.block, chart);
  const bool given = chart.source == AttributeCentreSource::kStandard;
  if (last) {
    DrawLimit(g, at, s.block, chart, true, *last);
    DrawLimit(g, at, s.block, chart, false, *last);
  }
  const int centreY = box.ValueY(chart.centre);
  g.DashedLine(box.x0, centreY, box.x1, centreY, kLimitDash);
  DrawBaseEnd(g, at, s.block, chart);
  DrawTexts(t, s, chart, last);
  t.PrintAt(c.RowOf(centreY), kLimitLabelColumn,
            CentreLabel(chart, given) + FormatUsing(s.fineTemplate, chart.centre));
  if (last) {
    LimitText(t, at, s.valueTemplate, LimitVaries(s.block, chart, true), given, true, last->upper);
    LimitText(t, at, s.valueTemplate, LimitVaries(s.block, chart, false), given, false,
              last->lower);
  }
  const std::string message = AttributeFindingMessage(set, chart, s.findings);
  s.findingsNote = s.findings.empty() ? message : std::string();
  t.PrintAt(kMessageRow, 50, message);
  return 0;
}

}  // namespace suite
