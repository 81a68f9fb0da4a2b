#include "hpgl/control_chart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "charts/control_limits.h"
#include "charts/data_kind.h"
#include "charts/display_flags.h"
#include "charts/run_rules.h"
#include "hpgl/page_frame.h"
#include "hpgl/sample_labels.h"
#include "platform/core/error.h"

namespace suite::hpgl {
namespace {

// The scale of the sample axis beyond 25 samples: to 50, or to the last sample when there are
// more, so that every sample lies inside the chart.
std::string SampleScale(const ChartDataSet& block) {
  return "SC0," + std::to_string(std::max(50, SampleCountOf(block))) + ",0,1;";
}

bool IsMvg(const ChartDataSet& block) {
  return InfoOf(block).individuals;
}

// Whether a sample takes part in the scales.
bool InScale(const ChartDataSet& block, int s) {
  const std::string& status = block.SampleStatus[s];
  return !(IsSkippedStatus(status) || (IsDeletedStatus(status) && HidesDeletedSamples(block)));
}

// One of the two charts above the sample axis.
struct ChartPart {
  const SampleReals& values;
  float bottom, top;
  float lcl, centre, ucl;
  // Upper chart: IP window, vertical extent, axis caption, chart title; labels differ by kind.
  const char* window;
  int height;  // SC0,25,0,height
  const char* caption;
  const char* title;
  const char* centreLabel;
  int firstPoint;    // the sample that starts the line (0: none)
  int firstDeleted;  // deleted points are marked from this sample on
  bool upper;
};

// A value's place on its chart as a fraction of the chart's height.
float Fraction(const ChartPart& p, float value) {
  return CheckedDivide(value - p.bottom, p.top - p.bottom);
}

void WriteFrameAndAxis(ChartContext& c, const ChartPart& p) {
  PlotStream& out = c.out;
  const std::string& vt = c.settings.valueTemplate;
  out.Step(p.window);
  out.Step("SC0,25,0," + std::to_string(p.height) + ";SP2;");
  out.Step("PU;TL110,10;PA0,0;XT;");
  out.Step("LT1,2;");
  for (int x = 5; x <= 25; x += 5) {
    out.Step("PA" + Plain(x) + ",0;PD;PR0," + std::to_string(p.height) + ";PU;");
  }
  out.Step("LT;");
  out.Step("TL1,1;");
  for (int y = 0; y <= p.height; ++y) out.Step("PA0," + Plain(y) + "YT;");
  out.Step("SI.13,.30;");
  for (int k = 0; k <= p.height; ++k) {
    float value =
        p.bottom + (p.top - p.bottom) * static_cast<float>(k) / static_cast<float>(p.height);
    out.Step("PA" + Plain(-4) + "," + Plain(k) + "CP00,-.25;");
    out.StepUsing("LB" + vt + "&", {value, kLabelEndText});
  }
  const std::string top = std::to_string(p.height + 1);
  out.Step(std::string("SI.15,.40;PA-3,") + top + ";LB" + p.caption + kLabelEndText, LineEnd::kNo);
  out.Step("SI.13,.30;LB" + LabelText(c.data.Units) + kLabelEndText, LineEnd::kNo);
  out.Step(
      std::string("SI.15,.40;PA7,") + std::to_string(p.height) + ".5;LB" + p.title + kLabelEndText,
      LineEnd::kNo);
}

void WriteLimitLine(ChartContext& c, const ChartPart& p, float value, const char* lineType,
                    const char* label) {
  c.out.Step("PA0," + Using(kPositionTemplate, {Fraction(p, value)}), LineEnd::kNo);
  c.out.Step(std::string(lineType) + "PD;PR26,0;PU;CP1,-.25;");
  c.out.StepUsing(std::string("LB ") + label + " = " + c.settings.valueTemplate + "&",
                  {value, kLabelEndText});
}

void WriteLimitLines(ChartContext& c, const ChartPart& p) {
  PlotStream& out = c.out;
  out.Step("SI.13,.30;SP3;");
  if (p.upper) {
    out.Step(std::string("PA22,-1.5;LB") +
                 (IsNotGiven(c.data.SpecLclXbar) ? "CALCULATED LIMITS" : "SPECIFIED LIMITS") +
                 kLabelEndText,
             LineEnd::kNo);
    out.Step("SC0,25,0,1;");
    WriteLimitLine(c, p, p.lcl, "LT3;", "LCL");
  } else {
    out.Step("SC0,25,0,1;");
    out.Step("LT3;PA0,0;PD;PR26,0;PU;CP1,-.25;");
    out.StepUsing("LB LCL = " + c.settings.valueTemplate + "&", {0.f, kLabelEndText});
  }
  WriteLimitLine(c, p, p.centre, "LT;", p.centreLabel);
  WriteLimitLine(c, p, p.ucl, "LT3;", "UCL");
  out.Step("LT;");
  if (c.data.SampleCount > 25) out.Step(SampleScale(c.data));
}

void WritePoint(ChartContext& c, const ChartPart& p, int s) {
  c.out.StepUsing("PA" + SampleField(s) + "_,#.####",
                  {static_cast<float>(s), Fraction(p, p.values[s])});
}

void WritePoints(ChartContext& c, const ChartPart& p) {
  const ChartDataSet& block = c.data;
  c.out.Step("SI.13,.13;SP4;PU;SM*;");
  if (p.firstPoint > 0) {
    c.out.StepUsing("PA" + SampleField(p.firstPoint) + "_,#.####;PD;",
                    {static_cast<float>(p.firstPoint), Fraction(p, p.values[p.firstPoint])});
    for (int s = p.firstPoint + 1; s <= SampleCountOf(block); ++s) {
      if (IsCountedStatus(block.SampleStatus[s])) WritePoint(c, p, s);
    }
  }
  c.out.Step("SM;");
}

void WriteDeletedPoints(ChartContext& c, const ChartPart& p) {
  const ChartDataSet& block = c.data;
  if (!ShowsDeletedSamples(block)) return;
  c.out.Step("SMD;PU;");
  for (int s = p.firstDeleted; s <= SampleCountOf(block); ++s) {
    if (IsDeletedStatus(block.SampleStatus[s])) WritePoint(c, p, s);
  }
  c.out.Step("SM;");
}

void WriteOutOfLimitMarks(ChartContext& c, const ChartPart& p) {
  const ChartDataSet& block = c.data;
  c.out.Step("SI.3,.3;SP6;SM0;");
  for (int s = 1; s <= SampleCountOf(block); ++s) {
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    float v = p.values[s];
    bool out = p.upper ? (v <= p.lcl || v >= p.ucl) : v >= p.ucl;
    if (out) WritePoint(c, p, s);
  }
  c.out.Step("SM;");
}

// The rule number of each finding beside the point that ends it (the lowest number where
// several end at one point), under a rule set other than the suite's own.
void WriteRuleMarks(ChartContext& c, const ChartPart& p, const std::vector<int>& marks) {
  bool any = false;
  for (int s = 1; s <= SampleCountOf(c.data) && s < static_cast<int>(marks.size()); ++s) {
    if (marks[static_cast<size_t>(s)] == 0) continue;
    if (!any) c.out.Step("SI.13,.30;SP3;PU;");
    any = true;
    WritePoint(c, p, s);
    c.out.Step(";CP.5,-.25;LB" + std::to_string(marks[static_cast<size_t>(s)] % 10) + kLabelEndText,
               LineEnd::kNo);
  }
}

// Where the base period ends, when the limits come from it and it ends among the samples plotted:
// a dotted line in the limits' pen across the chart, halfway between its last sample and the next
// (the scale of the points is in force: samples across, the chart's height from 0 to 1).
void WriteBaseEndLine(ChartContext& c, bool fromBase) {
  const int end = BaseEndPosition(c.data);
  if (!fromBase || end == 0) return;
  const std::string x = Plain(static_cast<float>(end) + 0.5f);
  c.out.Step("SP3;LT1,1;PA" + x + ",0;PD;PA" + x + ",1;PU;LT;");
}

void WriteChart(ChartContext& c, const ChartPart& p, const std::vector<int>& marks, bool fromBase) {
  WriteFrameAndAxis(c, p);
  WriteLimitLines(c, p);
  WriteBaseEndLine(c, fromBase);
  WritePoints(c, p);
  WriteDeletedPoints(c, p);
  WriteOutOfLimitMarks(c, p);
  WriteRuleMarks(c, p, marks);
}

void WriteSampleAxis(ChartContext& c) {
  const ChartDataSet& block = c.data;
  PlotStream& out = c.out;
  out.Step("IP1000,500,5600,1750;SC0,25,0,1;DI0,1;SP2;SI.1,.2;");
  out.Step("PU;PA-2,0;LBDATE      TIME" + kLabelEndText + "CP;");
  out.Step("LBMM-DD-YY  HH:MM" + kLabelEndText, LineEnd::kNo);
  int step = (SampleCountOf(block) - 1) / 25 + 1;
  if (SampleCountOf(block) > 25) out.Step(SampleScale(block));
  for (int s = step; s <= SampleCountOf(block); s += step) {
    WriteSampleDateLabel(out, block, s);
  }
  out.Step("DI1,0;");
}

void WriteInformationBlock(ChartContext& c) {
  const ChartDataSet& block = c.data;
  PlotStream& out = c.out;
  const std::string& vt = c.settings.valueTemplate;
  const bool mvg = IsMvg(block);
  out.Step("SP5;SI.15,.35;IP;SC250,10250,596,7796;PA3700,7375;");
  // Centred on the label as the plotter writes it (a letter spelt out may take two places).
  const std::string title = LabelText(block.ReportTitle);
  out.Step("CP" + Plain((static_cast<float>(title.size()) - 40.f) / 2.f) + ",0;LB" + title +
               kLabelEndText,
           LineEnd::kNo);
  out.Step("IP7500,500,10000,7300;SC0,1,31,1;");
  out.Step("SP1;SI.13,.30;");
  out.Step("PA0,1;LBDATE: " + LabelText(c.settings.today) + kLabelEndText, LineEnd::kNo);
  out.Step(std::string(mvg ? "PA0,4;LBPRODUCT    : " : "PA0,4;LBPART NUMBER: ") +
               LabelText(block.PartNo) + kLabelEndText,
           LineEnd::kNo);
  out.Step("PA0,5;LBIDENTIFICATION: " + LabelText(block.Identification) + kLabelEndText,
           LineEnd::kNo);
  out.Step("PA0,6;LBCHAR. MEASURED: " + LabelText(block.CharMeasured) + kLabelEndText,
           LineEnd::kNo);
  const struct {
    const char* line;
    const std::string& label;
    const std::string& value;
  } headers[] = {{"PA0,8;", block.HeaderLabel1, block.HeaderValue1},
                 {"PA0,9;", block.HeaderLabel2, block.HeaderValue2},
                 {"PA0,10;", block.HeaderLabel3, block.HeaderValue3}};
  for (const auto& h : headers) {
    if (IsBlankField(h.label)) continue;
    out.StepUsing(std::string(h.line) + "LB\\        \\:  \\        \\ &",
                  {LabelText(h.label), LabelText(h.value), kLabelEndText});
  }
  auto spec = [&](const char* text, float value) {
    out.StepUsing(std::string(text) + vt + "&", {value, kLabelEndText});
  };
  if (!IsNotGiven(block.Nominal)) {
    spec("PA0,13;LBSPECIFIED VALUE: ", block.Nominal);
    if (!IsNotGiven(block.UpperTolerance)) spec("PA0,14;LBTOLERANCE +:     ", block.UpperTolerance);
    if (!IsNotGiven(block.LowerTolerance)) spec("PA0,15;LBTOLERANCE -:     ", block.LowerTolerance);
  } else {
    // The minimum goes on the line below the maximum, as the tolerances do, so that the two
    // never print over each other; alone, it takes the maximum's line.
    const bool upper = !IsNotGiven(block.UpperTolerance);
    if (upper) spec("PA0,13;LBMAXIMUM: ", block.UpperTolerance);
    if (!IsNotGiven(block.LowerTolerance))
      spec(upper ? "PA0,14;LBMINIMUM: " : "PA0,13;LBMINIMUM: ", block.LowerTolerance);
  }
  if (!mvg) {
    out.StepUsing("PA0,17;LBSAMPLE SIZE: # &",
                  {static_cast<float>(block.SubgroupSize), kLabelEndText});
  }
  out.StepUsing("PA0,18;LBSAMPLE NO. ##### TO ##### &",
                {static_cast<float>(block.FirstSampleNo), static_cast<float>(block.LastSampleNo),
                 kLabelEndText});
  // Calculated limits from a base period name it, below the sample numbers.
  if (IsNotGiven(block.SpecLclXbar) && HasBasePeriod(block))
    out.Step("PA0,19;LBLIMITS FROM " + BasePeriodText(block) + kLabelEndText, LineEnd::kNo);
  out.Step("PA0,23;LB" + LabelText(c.settings.comment1) + kLabelEndText, LineEnd::kNo);
  out.Step("PA0,24;LB" + LabelText(c.settings.comment2) + kLabelEndText, LineEnd::kNo);
  WriteSampleRemarks(out, block);
}

}  // namespace

ControlChartValues ComputeControlChartValues(ChartDataSet& block) {
  const XbarRLimits limits = ApplyXbarRLimits(block);
  ControlChartValues v;
  v.XbarUcl = limits.UclXbar;
  v.XbarLcl = limits.LclXbar;
  v.RangeUcl = limits.UclRange;
  v.FromBase = limits.FromBase;
  v.XbarBottom = 1E11f;
  v.XbarTop = -1E11f;
  v.RangeTop = -1E11f;
  for (int s = 1; s <= SampleCountOf(block); ++s) {
    if (!InScale(block, s)) continue;
    v.XbarBottom = std::min(v.XbarBottom, block.SampleAverage[s]);
    v.XbarTop = std::max(v.XbarTop, block.SampleAverage[s]);
    v.RangeTop = std::max(v.RangeTop, block.SampleRange[s]);
  }
  v.XbarBottom = std::min(v.XbarBottom, v.XbarLcl);
  v.XbarTop = std::max(v.XbarTop, v.XbarUcl);
  v.RangeTop = std::max(v.RangeTop, v.RangeUcl);
  return v;
}

void PlotControlChart(ChartContext& c) {
  ChartDataSet& block = c.data;
  c.settings.plotKind = "XBAR";
  if (c.notice) {
    c.notice("     PLEASE WAIT");
    c.notice("PLOTTING CONTROL CHART");
  }
  const bool mvg = IsMvg(block);
  if (mvg) ComputeIndividualsStatistics(block);
  const ControlChartValues v = ComputeControlChartValues(block);
  WritePageFrame(c.out, c.settings.penSpeed, kControlChartDivider);
  const int first = NthCountedSample(block, 1);
  ChartPart upper{block.SampleAverage,
                  v.XbarBottom,
                  v.XbarTop,
                  v.XbarLcl,
                  block.GrandAverage,
                  v.XbarUcl,
                  "IP1000,4725,5600,6900;",
                  6,
                  mvg ? "X  " : "XB ",
                  mvg ? " INDIVIDUALS" : " X BAR CHART",
                  mvg ? "XB " : "XDB",
                  first,
                  2,
                  true};
  // The findings of the block's rule set, marked beside their points; none under the suite's own.
  std::vector<RuleFinding> findings;
  if (RuleSetOf(block) != RuleSet::kSuite) {
    // The limits in force, as ComputeControlChartValues applied them to the block.
    const XbarRLimits limits = ComputeXbarRLimits(block);
    const RuleChart upperRules = UpperRuleChart(block, limits, mvg);
    const RuleChart lowerRules = LowerRuleChart(block, limits, mvg);
    findings = PairedFindings(RuleSetOf(block), limits, upperRules, &lowerRules);
  }
  WriteChart(c, upper, FindingMarks(findings, mvg ? "IND" : "XBAR"), v.FromBase);
  ChartPart lower{block.SampleRange,
                  0.f,
                  v.RangeTop,
                  0.f,
                  block.AverageRange,
                  v.RangeUcl,
                  "IP1000,2000,5600,3800;",
                  5,
                  mvg ? "MR " : "R  ",
                  mvg ? " MOVING RANGE" : " R CHART",
                  "RB ",
                  mvg ? NthCountedSample(block, 2) : first,
                  1,
                  true};
  lower.upper = false;
  WriteChart(c, lower, FindingMarks(findings, mvg ? "MR" : "R"), v.FromBase);
  WriteSampleAxis(c);
  WriteInformationBlock(c);
}

}  // namespace suite::hpgl
