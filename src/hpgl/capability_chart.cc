// The capability chart and the normal probability chart in HP-GL.
#include "hpgl/capability_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "hpgl/page_frame.h"

namespace suite::hpgl {
namespace {

using capability::kPaperCells;

// One decimal more than the value template, unpadded: the class table's boundaries.
std::string UnpaddedFineTemplate(const ChartDataSet& block) {
  return std::string(std::max<int>(block.IntegerDigits, 0), '#') + "." +
         std::string(std::max<int>(block.DecimalDigits + 1, 0), '#');
}

// Positions on the capability chart: a z across as the fraction of the axis, a density up as
// the fraction of the top.
struct CapabilityScale {
  float mean, sigma, zLow, zHigh, densityTop;
  float OfZ(float z) const { return (z - zLow) / (zHigh - zLow); }
  float OfValue(float x) const { return OfZ(capability::ZOf(x, mean, sigma)); }
  float OfDensity(float y) const { return y / densityTop; }
};

// The normal curve as the chart draws it: 0.3989423 / e^(z^2/2).
float CurveDensity(float z) {
  return 0.3989423f / std::exp(z * z / 2);
}

}  // namespace

void WriteCapabilityChart(PlotStream& out, const ChartDataSet& block,
                          const capability::CapabilityStudy& study, const ChartPageText& page) {
  const std::string end = kLabelEndText;
  const LineEnd run = LineEnd::kNo;
  const CapabilityScale at{study.moments.mean, study.sigma, study.axis.zLow, study.axis.zHigh,
                           study.axis.densityTop};
  const capability::Specification& spec = study.spec;

  WritePageFrame(out, page.penSpeed, kCapabilityDivider);

  // Axes, the sigma scale with its signed labels, and values at -4, -3, 0, 3 and 4 sigma.
  out.Step("IP1000,4500,5600,6800;SC0,1,0,1;SP2;");
  out.Step("PU;PA-.1,1.2;PD;PA-.1,0,1.1,0;PU;");
  out.Step("SI.15,.40;PA-.1,1.2;CP-3,.2;LBF(Z)" + end, run);
  out.Step("PA1.1,-.1;LBCLASS NO." + end, run);
  out.Step("PA1.1,-.2;LBZ (Sigma)" + end, run);
  out.Step("PA1.1,-.35;LBX " + LabelText(block.Units) + end, run);
  out.Step("SI.13,.30;");
  for (int z = -4; z <= 4; ++z) {
    float fz = static_cast<float>(z);
    out.StepUsing("PA#.###_,-.2;CP-.33,0;LB+# &", {at.OfZ(fz), fz, end});
  }
  out.Step("SI.13,.30;DI0,1;");
  const float offset = -static_cast<float>(block.IntegerDigits + block.DecimalDigits + 1);
  for (int z : {-4, -3, 0, 3, 4}) {
    float fz = static_cast<float>(z);
    out.StepUsing("PA#.###_,-.25;CP##_,-.25", {at.OfZ(fz), offset});
    out.StepUsing("LB" + page.valueTemplate + "&", {fz * study.sigma + study.moments.mean, end});
  }
  out.Step("DI;");

  // Specification lines.
  out.Step("LT2;SI.13,.30;SP3;");
  if (spec.hasLower) {
    out.StepUsing("PA#.###_,0;PD;PR0,1.1;PU;CP-1,.4;LBLS&", {at.OfValue(spec.lowerLimit), end});
  }
  if (spec.hasUpper) {
    out.StepUsing("PA#.###_,0;PD;PR0,1.1;PU;CP-1,.4;LBUS&", {at.OfValue(spec.upperLimit), end});
  }
  out.Step("LT;");

  // Histogram bars, each with its class number below.
  out.Step("SP4;PU;");
  const capability::Cells& cells = study.cells;
  for (int i = 1; i <= cells.count; ++i) {
    float xl = at.OfValue(cells.boundary[i - 1]);
    float xr = at.OfValue(cells.boundary[i]);
    float h = at.OfDensity(study.density[i]);
    out.StepUsing("PA#.###_,#.###;PD;PA#.###_,#.###_,#.###_,#.###_,#.###_,#.###_,#.###_,#.###_;PU;",
                  {xl, 0.0f, xr, 0.0f, xr, h, xl, h, xl, 0.0f}, LineEnd::kYes);
    out.StepUsing("PA#.###_,-.1;LB## &", {xl, static_cast<float>(i), end});
  }

  // The normal curve from -3 to 3 sigma, whatever the axis ends.
  out.Step("SP5;");
  out.StepUsing("PA#.###_,#.###;PD;", {at.OfZ(-3), at.OfDensity(CurveDensity(-3))}, LineEnd::kYes);
  for (int d = -300; d <= 300; d += 6) {
    float z = static_cast<float>(d) / 100;
    out.StepUsing("PA#.###_,#.###;", {at.OfZ(z), at.OfDensity(CurveDensity(z))}, LineEnd::kYes);
  }

  // Class table: number, frequency, boundaries and mid-value of every cell.
  out.Step("IP1000,850,6000,3150;SC0,10,0,14;PU;SI.13,.27;SP1;");
  out.Step("PA0,0;PD;PA10,0,10,14,0,14,0,0;PU;PA0,12;PD;PR10,0;PU;");
  out.Step("TL100,0;PA2,0;XT;PA4,0;XT;PA8,0;XT;");
  out.Step("PA6,0;PD;PR0,12;PU;");
  out.Step("PA0,13;CP4,.15;LBCLASS" + end + "CP;CP6,.30;LB#" + end, run);
  out.Step("PA2,13;CP2,.15;LBFREQUENCY" + end + "CP;CP6,.30;LBF" + end, run);
  out.Step("PA4,13;CP8,.15;LBBOUNDARIES" + end + "CP;CP4.5,.30;LBFROM          TO" + end, run);
  out.Step("PA8,13;CP2.5,.15;LBMIDVALUE" + end + "CP;CP3,.30;LB" + LabelText(block.Units) + end,
           run);
  const std::string fine = UnpaddedFineTemplate(block);
  for (int i = 1; i <= cells.count; ++i) {
    float row = 12 - static_cast<float>(i) + 0.1f;
    out.StepUsing("PA0_,##;LB     ##&", {row, static_cast<float>(i), end});
    out.StepUsing("PA2_,##;LB    ####&", {row, static_cast<float>(cells.countRaw[i]), end});
    out.StepUsing("PA4_,##;LB  " + fine + "&", {row, cells.boundary[i - 1], end});
    out.StepUsing("PA6_,##;LB  " + fine + "&", {row, cells.boundary[i], end});
    out.StepUsing("PA8_,##;LB  " + fine + "&", {row, cells.midValue[i], end});
  }

  InformationFigures figures;
  figures.counts = &study.counts;
  figures.estimates = &study.estimates;
  WriteInformationBlock(out, block, study, figures, page);
}

void WriteNormalChart(PlotStream& out, const ChartDataSet& block,
                      const capability::NormalStudy& study, const ChartPageText& page) {
  using capability::kGridLines;
  using capability::kSigmaMarks;
  const std::string end = kLabelEndText;
  const LineEnd run = LineEnd::kNo;
  const capability::NormalCells& paper = study.paper;
  // The two characters the plotter is taught: an arrow after each sigma-mark number and the mark
  // at the centre.
  static const std::string kMarkArrow = "UC5,6,99,-1,-1,-3,0,-1,-1,0,-3,1,-1,1,0,1,1,0,4;";
  static const std::string kCentreMark = "UC4,8,99,0,-3,-1,-1,-2,0,-99,0,4,99,0,-6,-1,-2;";

  WritePageFrame(out, page.penSpeed, kCapabilityDivider);

  // Probability paper: cells 1 to 20 across, z from -4 to 4 up.
  out.Step("IP1250,2150,5850,6900;SC1,20,-4,4;SP2;");
  out.Step("PA1,-4;EA20,4;");
  for (int x = 2; x <= 19; ++x) out.Step("PA" + Plain(x) + ",-4;PD;PR0,8;PU;");
  out.Step("SI.13,.18;");
  for (const capability::GridLine& g : kGridLines) {
    out.StepUsing("PA1_,##.##;PD;PR19,0;PU;", {g.z});
    out.StepUsing("PA-1.5_,##.##;CP0_,-.25;LB##.##&", {g.z, g.percent, end});
  }
  out.Step("PA-1.5,4.5;LB% of" + end + "CP;LBPopulation" + end, run);
  for (const capability::SigmaMark& m : kSigmaMarks) {
    out.StepUsing("PA20_,##;PD;PR1,0;PU;CP0,.25;LB+#&&CP;LB&&",
                  {m.z, m.z, end, kMarkArrow, std::string(m.tail), end});
  }
  out.Step("PA20,0;PD;PR1,0;PU;CP.5,-.25;" + kCentreMark, run);

  // The plotted cells.
  out.Step("SI.2,.2;SP4;SM*;");
  for (int i = paper.firstCell; i <= paper.lastCell; ++i) {
    out.StepUsing("PA##_,##.##", {static_cast<float>(i), paper.plotZ[i]}, LineEnd::kYes);
  }
  out.Step("SM;");

  // The fitted line, across on the fraction of the mid-value span.
  out.Step("SC0,1,-4,4;SP5;");
  const capability::FittedLine& line = study.line;
  if (line.fitted) {
    const double low = paper.midValue[1];
    const double span = static_cast<double>(paper.midValue[kPaperCells]) - low;
    auto across = [&](double m) { return static_cast<float>(std::fabs(m - low) / span); };
    out.StepUsing("PA#.###_,##.##;PD;PA#.###_,##.##;PU;",
                  {across(line.m1), static_cast<float>(line.z1), across(line.m2),
                   static_cast<float>(line.z2)},
                  LineEnd::kYes);
  }

  // Specification lines.
  out.Step("SP3;SI.12,.24;");
  if (study.spec.hasLower) {
    out.StepUsing("PA#.###_,-4;PD;PR0,8.2;PU;CP-1,.2;LBLS&",
                  {capability::PaperPosition(study.spec.lowerSpec, paper), end});
  }
  if (study.spec.hasUpper) {
    out.StepUsing("PA#.###_,-4;PD;PR0,8.2;PU;CP-1,.2;LBUS&",
                  {capability::PaperPosition(study.spec.upperSpec, paper), end});
  }

  // The cell table below the paper: 20 mid-values, the plotted cells' percentages and counts.
  out.Step("IP1250,850,5850,1850;SC1,20,0,20;SI.1,.2;SP2;");
  out.Step("PA-3,20;LBMIDVALUE" + end, run);
  out.Step("PA-3,10;LBFREQUENCY" + end, run);
  out.Step("PA-3, 3;LBPLOT POINTS" + end + "CP;LB  (%)" + end, run);
  out.Step("DI0,1;");
  for (int i = 1; i <= kPaperCells; ++i) {
    out.StepUsing("PA##_,16;CP0_,-.25;LB" + page.valueTemplate + "&",
                  {static_cast<float>(i), paper.midValue[i], end});
  }
  for (int i = paper.firstCell; i <= paper.lastCell; ++i) {
    out.StepUsing("PA##_,0;CP0_,-.25;LB##.##  ####&", {static_cast<float>(i), paper.plotPct[i],
                                                       static_cast<float>(paper.countRaw[i]), end});
  }
  out.Step("DI;");

  InformationFigures figures;
  figures.normalChart = true;
  if (line.fitted) figures.correlation = line.correlation;
  WriteInformationBlock(out, block, study, figures, page);
}

namespace {

ChartPageText PageOf(const PlotSettings& s) {
  return {s.valueTemplate, s.today, s.comment1, s.comment2, s.penSpeed};
}

[[noreturn]] void NotDrawn(capability::StatsProblem problem) {
  throw ChartNotDrawn(std::string(capability::StatsProblemMessage(problem)));
}

// A block with no digit before or after the point has a value template without a digit, which
// can show no value: the chart is refused instead.
void CheckDigits(const ChartDataSet& block) {
  if (std::max<int>(block.IntegerDigits, 0) + std::max<int>(block.DecimalDigits, 0) == 0) {
    throw ChartNotDrawn(std::string(kNoDigitsText));
  }
}

// What both charts do before their study: the plot kind, the digit check, the reading total as
// the block counts it, and the two notices while the study is worked out.
void BeginPlot(ChartContext& c, const char* kind, const char* wait, const char* plotting) {
  c.settings.plotKind = kind;
  CheckDigits(c.data);
  c.settings.readingTotal = static_cast<int16_t>(ReadingTotal(c.data));
  if (c.notice) {
    c.notice(wait);
    c.notice(plotting);
  }
}

// After the study: no chart on a problem; otherwise the reading total the study counted.
void EndStudy(ChartContext& c, capability::StatsProblem problem,
              const capability::StudyCore& study) {
  if (problem != capability::StatsProblem::kNone) NotDrawn(problem);
  c.settings.readingTotal = static_cast<int16_t>(study.readingTotal);
  if (c.notice) c.notice("PLEASE WAIT");
}

}  // namespace

void PlotCapabilityChart(ChartContext& c) {
  ChartDataSet& block = c.data;
  BeginPlot(c, "CAP", "            PLEASE WAIT", "PLOTTING HISTOGRAM/CAPABILITY CHART");
  capability::CapabilityStudy study;
  const int cells = std::clamp<int>(block.DefaultCells, 5, 12);
  EndStudy(c, capability::StudyCapability(block, cells, study), study);
  WriteCapabilityChart(c.out, block, study, PageOf(c.settings));
}

void PlotNormalChart(ChartContext& c) {
  ChartDataSet& block = c.data;
  BeginPlot(c, "NOR", "      PLEASE WAIT", "PLOTTING NORMAL PROBABILY");
  capability::NormalStudy study;
  EndStudy(c, capability::StudyNormal(block, study), study);
  if (!study.line.fitted && c.show) c.show(23, 60, kUnableToFitLine);
  WriteNormalChart(c.out, block, study, PageOf(c.settings));
}

}  // namespace suite::hpgl
