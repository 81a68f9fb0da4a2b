#include "hpgl/attribute_plot.h"

#include <algorithm>
#include <string>
#include <vector>

#include "charts/data_kind.h"
#include "charts/run_rules.h"
#include "hpgl/page_frame.h"
#include "hpgl/sample_labels.h"
#include "platform/core/error.h"

namespace suite::hpgl {
namespace {

// The chart's window and its divisions; the sample axis below it as on the control chart.
constexpr const char* kChartWindow = "IP1000,2000,5600,6900;";
constexpr int kDivisions = 10;

// The sample axis runs to 25 samples, beyond that to 50 or to the last sample.
int SampleAxisEnd(const ChartDataSet& block) {
  const int n = SampleCountOf(block);
  return n <= 25 ? 25 : std::max(50, n);
}

// Deleted samples count in the scale only where they are drawn.
bool Drawn(const ChartDataSet& block, const AttributePoint& p) {
  return p.counted || block.DisplayFlags == "T";
}

struct Chart {
  ChartContext& c;
  const AttributeChart& chart;
  float top;
  int axisEnd;

  float Fraction(float value) const { return CheckedDivide(value, top); }
  std::string At(float x, float value) const {
    return Using("PA###.#_,#.####", {x, Fraction(value)});
  }
};

// The centre line's name: the mean of the statistic, or its standard (p0, np0, c0, u0).
std::string CentreLabel(const AttributeChart& chart) {
  return chart.chart + (chart.source == AttributeCentreSource::kStandard ? "0" : "BAR");
}

std::string CentreSourceText(const ChartDataSet& block, const AttributeChart& chart) {
  switch (chart.source) {
    case AttributeCentreSource::kStandard:
      return "STANDARD";
    case AttributeCentreSource::kBase:
      return BasePeriodText(block);
    case AttributeCentreSource::kSamples:
      break;
  }
  return "COMPUTED";
}

void WriteFrameAndAxis(const Chart& ch) {
  PlotStream& out = ch.c.out;
  const std::string& vt = ch.c.settings.valueTemplate;
  out.Step(kChartWindow);
  out.Step("SC0,25,0," + std::to_string(kDivisions) + ";SP2;");
  // The value axis stops half a division below the caption of the chart's name and units.
  out.Step("PU;TL105,10;PA0,0;XT;");
  out.Step("LT1,2;");
  for (int x = 5; x <= 25; x += 5) {
    out.Step("PA" + Plain(x) + ",0;PD;PR0," + std::to_string(kDivisions) + ";PU;");
  }
  out.Step("LT;");
  out.Step("TL1,1;");
  for (int y = 0; y <= kDivisions; ++y) out.Step("PA0," + Plain(y) + "YT;");
  out.Step("SI.13,.30;");
  for (int k = 0; k <= kDivisions; ++k) {
    const float value = ch.top * static_cast<float>(k) / static_cast<float>(kDivisions);
    out.Step("PA" + Plain(-4) + "," + Plain(k) + "CP00,-.25;");
    out.StepUsing("LB" + vt + "&", {value, kLabelEndText});
  }
  const std::string item(InfoOf(ch.chart.kind).plotChartItem);
  out.Step("SI.15,.40;PA-3," + std::to_string(kDivisions + 1) + ";LB" + ch.chart.chart + " " +
               kLabelEndText,
           LineEnd::kNo);
  out.Step("SI.13,.30;LB" + LabelText(ch.c.data.Units) + kLabelEndText, LineEnd::kNo);
  out.Step("SI.15,.40;PA7," + std::to_string(kDivisions) + ".5;LB " + item + kLabelEndText,
           LineEnd::kNo);
  out.Step(std::string("SI.13,.30;SP3;PA19,") + std::to_string(kDivisions) + ".5;LB" +
               (ch.chart.source == AttributeCentreSource::kStandard ? "STANDARD LIMITS"
                                                                    : "CALCULATED LIMITS") +
               kLabelEndText,
           LineEnd::kNo);
  out.Step("SC0," + std::to_string(ch.axisEnd) + ",0,1;");
}

// A limit as a line: straight across when it holds for every sample, else a step at each
// sample drawn, half a sample either side of it, kept inside the axis.
void WriteLimit(const Chart& ch, float AttributePoint::*limit, const char* name) {
  PlotStream& out = ch.c.out;
  const std::string& vt = ch.c.settings.valueTemplate;
  const ChartDataSet& block = ch.c.data;
  std::vector<const AttributePoint*> drawn;
  for (const AttributePoint& p : ch.chart.points)
    if (Drawn(block, p)) drawn.push_back(&p);
  if (drawn.empty()) return;
  bool same = true;
  for (const AttributePoint* p : drawn) same = same && p->*limit == drawn.front()->*limit;
  out.Step("LT3;");
  const float end = static_cast<float>(ch.axisEnd);
  if (same) {
    const float v = drawn.front()->*limit;
    out.Step(ch.At(0, v) + ";PD;" + ch.At(end, v) + ";PU;CP1,-.25;", LineEnd::kNo);
    out.StepUsing(std::string("LB ") + name + " = " + vt + "&", {v, kLabelEndText});
    return;
  }
  // Each step and each rise between two steps is a line of its own, so that the dashes start
  // afresh on each (as on every plotter); a skipped sample leaves a gap over its place.
  int last = -1;
  float lastX = 0, lastValue = 0;
  for (const AttributePoint* p : drawn) {
    const float s = static_cast<float>(p->sample);
    const float from = std::max(0.f, s - 0.5f), to = std::min(end, s + 0.5f);
    const float v = p->*limit;
    if (p->sample == last + 1 && v != lastValue)
      out.Step("PU;" + ch.At(from, lastValue) + ";PD;" + ch.At(from, v) + ";", LineEnd::kNo);
    out.Step("PU;" + ch.At(from, v) + ";PD;" + ch.At(to, v) + ";", LineEnd::kNo);
    last = p->sample;
    lastX = to;
    lastValue = v;
  }
  out.Step("PU;");
  // The name at the right end of the last step, with the word for limits that vary.
  out.Step(ch.At(std::max(lastX, end), drawn.back()->*limit) + ";CP1,-.25;LB " + name +
               " = VARIES" + kLabelEndText,
           LineEnd::kNo);
}

void WriteLimitLines(const Chart& ch) {
  PlotStream& out = ch.c.out;
  out.Step("SI.13,.30;SP3;");
  WriteLimit(ch, &AttributePoint::lower, "LCL");
  out.Step("LT;" + ch.At(0, ch.chart.centre) + ";PD;" +
               ch.At(static_cast<float>(ch.axisEnd), ch.chart.centre) + ";PU;CP1,-.25;",
           LineEnd::kNo);
  ch.c.out.StepUsing("LB " + CentreLabel(ch.chart) + " = " + ch.c.settings.valueTemplate + "&",
                     {ch.chart.centre, kLabelEndText});
  WriteLimit(ch, &AttributePoint::upper, "UCL");
  out.Step("LT;");
}

// Where the base period ends: a dotted line in the limits' pen across the chart, halfway between
// its last sample and the next, named above the chart.
void WriteBaseEnd(const Chart& ch) {
  const int end = BaseEndPosition(ch.c.data);
  if (end == 0 || end >= ch.axisEnd) return;
  const std::string x = Plain(static_cast<float>(end) + 0.5f);
  ch.c.out.Step("SP3;LT1,1;PA" + x + ",0;PD;PA" + x + ",1;PU;LT;", LineEnd::kNo);
  ch.c.out.Step("SI.1,.2;CP-2,.5;LB" + BasePeriodText(ch.c.data) + kLabelEndText);
}

void WritePoint(const Chart& ch, const AttributePoint& p) {
  ch.c.out.StepUsing("PA" + SampleField(p.sample) + "_,#.####",
                     {static_cast<float>(p.sample), ch.Fraction(p.value)});
}

bool Beyond(const AttributePoint& p) {
  return p.value > p.upper || (p.lower > 0 && p.value < p.lower);
}

void WritePoints(const Chart& ch, const std::vector<int>& marks) {
  PlotStream& out = ch.c.out;
  out.Step("SI.13,.13;SP4;PU;SM*;");
  bool first = true;
  for (const AttributePoint& p : ch.chart.points) {
    if (!p.counted) continue;
    WritePoint(ch, p);
    if (first) out.Step(";PD;", LineEnd::kNo);
    first = false;
  }
  out.Step("SM;");
  if (ch.c.data.DisplayFlags == "T") {
    out.Step("SMD;PU;");
    for (const AttributePoint& p : ch.chart.points)
      if (IsDeletedStatus(ch.c.data.SampleStatus[p.sample])) WritePoint(ch, p);
    out.Step("SM;");
  }
  out.Step("SI.3,.3;SP6;SM0;");
  for (const AttributePoint& p : ch.chart.points)
    if (p.counted && Beyond(p)) WritePoint(ch, p);
  out.Step("SM;");
  bool any = false;
  for (const AttributePoint& p : ch.chart.points) {
    const size_t s = static_cast<size_t>(p.sample);
    if (!p.counted || s >= marks.size() || marks[s] == 0) continue;
    if (!any) out.Step("SI.13,.30;SP3;PU;");
    any = true;
    WritePoint(ch, p);
    out.Step(";CP.5,-.25;LB" + std::to_string(marks[s] % 10) + kLabelEndText, LineEnd::kNo);
  }
}

void WriteSampleAxis(const Chart& ch) {
  const ChartDataSet& block = ch.c.data;
  PlotStream& out = ch.c.out;
  out.Step("IP1000,500,5600,1750;SC0,25,0,1;DI0,1;SP2;SI.1,.2;");
  out.Step("PU;PA-2,0;LBDATE      TIME" + kLabelEndText + "CP;");
  out.Step("LBMM-DD-YY  HH:MM" + kLabelEndText, LineEnd::kNo);
  const int step = (SampleCountOf(block) - 1) / 25 + 1;
  out.Step("SC0," + std::to_string(ch.axisEnd) + ",0,1;");
  for (int s = step; s <= SampleCountOf(block); s += step) {
    if (IsSkippedStatus(block.SampleStatus[s])) continue;
    WriteSampleDateLabel(out, block, s);
  }
  out.Step("DI1,0;");
}

// One limit for the information block: its value, or VARIES when it differs between the samples
// drawn (as its line on the chart does).
std::string LimitText(const Chart& ch, float AttributePoint::*limit) {
  const AttributePoint* first = nullptr;
  for (const AttributePoint& p : ch.chart.points) {
    if (!Drawn(ch.c.data, p)) continue;
    if (first == nullptr) first = &p;
    if (p.*limit != first->*limit) return "VARIES";
  }
  return FormatUsing(ch.c.settings.valueTemplate, first ? first->*limit : 0.f);
}

void WriteInformationBlock(const Chart& ch) {
  const ChartDataSet& block = ch.c.data;
  PlotStream& out = ch.c.out;
  const std::string& vt = ch.c.settings.valueTemplate;
  out.Step("SP5;SI.15,.35;IP;SC250,10250,596,7796;PA3700,7375;");
  const std::string title = LabelText(block.ReportTitle);
  out.Step("CP" + Plain((static_cast<float>(title.size()) - 40.f) / 2.f) + ",0;LB" + title +
               kLabelEndText,
           LineEnd::kNo);
  out.Step("IP7500,500,10000,7300;SC0,1,31,1;");
  out.Step("SP1;SI.13,.30;");
  auto line = [&](int row, const std::string& text) {
    out.Step("PA0," + std::to_string(row) + ";LB" + text + kLabelEndText, LineEnd::kNo);
  };
  line(1, "DATE: " + LabelText(ch.c.settings.today));
  line(4, "PART NUMBER: " + LabelText(block.PartNo));
  line(5, "IDENTIFICATION: " + LabelText(block.Identification));
  line(6, "CHAR. MEASURED: " + LabelText(block.CharMeasured));
  const struct {
    int row;
    const std::string& label;
    const std::string& value;
  } headers[] = {{8, block.HeaderLabel1, block.HeaderValue1},
                 {9, block.HeaderLabel2, block.HeaderValue2},
                 {10, block.HeaderLabel3, block.HeaderValue3}};
  for (const auto& h : headers) {
    if (IsBlankField(h.label)) continue;
    out.StepUsing("PA0," + std::to_string(h.row) + ";LB\\        \\:  \\        \\ &",
                  {LabelText(h.label), LabelText(h.value), kLabelEndText});
  }
  const AttributeChart& chart = ch.chart;
  const bool defectives = chart.kind == DataKind::kP || chart.kind == DataKind::kNp;
  // Above the divider (rows 12 to 18): the chart, its samples and units, the centre with where
  // it comes from, the limits; below it the opportunities and the comments.
  line(12, "CHART: " + std::string(InfoOf(chart.kind).plotChartItem));
  out.StepUsing("PA0,13;LBSAMPLE NO. ##### TO ##### &",
                {static_cast<float>(block.FirstSampleNo), static_cast<float>(block.LastSampleNo),
                 kLabelEndText});
  line(14, "SAMPLES COUNTED: " + FormatUsing("#####", static_cast<float>(chart.countedSamples)));
  line(15, "UNITS INSPECTED: " + FormatUsing(UnitsTemplate(chart.totalSize, 10),
                                             static_cast<float>(chart.totalSize)));
  line(16, std::string(defectives ? "DEFECTIVES: " : "DEFECTS: ") +
               FormatUsing("##########", static_cast<float>(chart.totalCount)));
  out.StepUsing("PA0,17;LB" + CentreLabel(chart) + ": " + vt + " &",
                {chart.centre, CentreSourceText(block, chart) + kLabelEndText});
  line(18, "UCL: " + LimitText(ch, &AttributePoint::upper) +
               "  LCL: " + LimitText(ch, &AttributePoint::lower));
  if (block.Opportunities > 0)
    line(21, "OPPORTUNITIES/UNIT: " + FormatUsing("#######", block.Opportunities));
  line(23, LabelText(ch.c.settings.comment1));
  line(24, LabelText(ch.c.settings.comment2));
  WriteSampleRemarks(out, block);
}

}  // namespace

float AttributeScaleTop(const ChartDataSet& block, const AttributeChart& chart) {
  float top = chart.centre;
  for (const AttributePoint& p : chart.points) {
    if (!Drawn(block, p)) continue;
    top = std::max({top, p.value, p.upper});
  }
  return top;
}

void PlotAttributeChart(ChartContext& c) {
  c.settings.plotKind = "ATT";
  const AttributeChart chart = AttributeChartOf(c.data);
  const float top = AttributeScaleTop(c.data, chart);
  if (!(top > 0)) RaiseError(kErrDivisionByZero);
  if (c.notice) {
    c.notice("     PLEASE WAIT");
    c.notice("PLOTTING " + std::string(InfoOf(chart.kind).plotChartItem));
  }
  // The findings of the block's rule set, marked beside their points; none under the suite's own.
  std::vector<int> marks;
  if (RuleSetOf(c.data) != RuleSet::kSuite)
    marks =
        FindingMarks(ChartFindings(RuleSetOf(c.data), StandardizedRuleChart(chart)), chart.chart);
  const Chart ch{c, chart, top, SampleAxisEnd(c.data)};
  WritePageFrame(c.out, c.settings.penSpeed, kControlChartDivider);
  WriteFrameAndAxis(ch);
  WriteLimitLines(ch);
  WriteBaseEnd(ch);
  WritePoints(ch, marks);
  WriteSampleAxis(ch);
  WriteInformationBlock(ch);
}

}  // namespace suite::hpgl
