#include "hpgl/information_block.h"

#include <vector>

#include "capability/figure_lines.h"
#include "charts/data_kind.h"

namespace suite::hpgl {

namespace {

// Where a line of figures goes on the block and whether its step ends the line.
struct Place {
  const char* at;
  LineEnd lineEnd = LineEnd::kNo;
};

Place PlaceOf(capability::FigureLineKind kind, const capability::Specification& spec) {
  using K = capability::FigureLineKind;
  switch (kind) {
    case K::kSpecifiedValue:
    case K::kMaximum:
      return {"PA0,12;"};
    case K::kUpperTolerance:
      return {"PA0,13;"};
    case K::kLowerTolerance:
      return {"PA0,14;"};
    case K::kMinimum:
      // With both limits given the minimum goes one line lower, clear of the maximum.
      return {spec.hasUpper ? "PA0,13;" : "PA0,12;"};
    case K::kLowReading:
      return {"PA0,22;", LineEnd::kYes};
    case K::kHighReading:
      return {"PA0,23;", LineEnd::kYes};
    case K::kReadingRange:
      return {"PA0,24;", LineEnd::kYes};
    case K::kPctBelowActual:
    case K::kCorrelation:
      return {"PA0,26;"};
    case K::kPctAboveActual:
      return {"PA0,27;"};
    case K::kPctBelowEstimated:
      return {"PA0,28;"};
    case K::kPctAboveEstimated:
      return {"PA0,29;"};
    case K::kCapRatio:
      return {"PA0,31;", LineEnd::kYes};
    case K::kCpIndex:
      return {"PA0,32;", LineEnd::kYes};
    case K::kCpk:
      return {"PA0,33;"};
    case K::kSigma:
      return {"PA0,34;"};
    case K::kZMin:
      return {"PA0,35;"};
    case K::kSkewness:
      return {"PA0,37;"};
    case K::kKurtosis:
      return {"PA0,38;"};
    case K::kMean:
    case K::kCpkInterval:
    case K::kPpIndex:
    case K::kPpk:
    case K::kOverallSigma:
      break;  // not on the plotted block
  }
  return {"PA0,39;"};
}

// The tolerances come before the period and samples.
bool IsBeforePeriod(capability::FigureLineKind kind) {
  using K = capability::FigureLineKind;
  return kind == K::kSpecifiedValue || kind == K::kUpperTolerance || kind == K::kLowerTolerance ||
         kind == K::kMaximum || kind == K::kMinimum;
}

}  // namespace

std::string CentredTitle(std::string_view title) {
  // Centred on the label as the plotter writes it (a letter spelt out may take two places).
  const std::string label = LabelText(title);
  float shift = (static_cast<float>(label.size()) - 40) / 2;
  return "CP" + Plain(shift) + ",0;LB" + label + kLabelEndText;
}

void WriteInformationBlock(PlotStream& out, const ChartDataSet& block,
                           const capability::StudyCore& study, const InformationFigures& figures,
                           const ChartPageText& page) {
  const std::string& vt = page.valueTemplate;
  const std::string end = kLabelEndText;
  const capability::Specification& spec = study.spec;
  const LineEnd run = LineEnd::kNo;

  out.Step("SP6;SI.15,.35;IP;SC250,10250,596,7796;PA3700,7375;");
  out.Step(CentredTitle(block.ReportTitle), run);
  out.Step("IP7400,300,10100,7650;SC0,1,40,0;");
  out.Step("SP1;SI.13,.30;");
  out.Step("PA0,1;LBDATE: " + LabelText(page.today) + end, run);
  out.Step("PA0,4;LBPART NUMBER: " + LabelText(block.PartNo) + end, run);
  out.Step("PA0,5;LBIDENTIFICATION: " + LabelText(block.Identification) + end, run);
  out.Step("PA0,6;LBCHAR. MEASURED: " + LabelText(block.CharMeasured) + end, run);

  const struct {
    const char* at;
    const std::string& label;
    const std::string& value;
  } header[] = {{"PA0,8;", block.HeaderLabel1, block.HeaderValue1},
                {"PA0,9;", block.HeaderLabel2, block.HeaderValue2},
                {"PA0,10;", block.HeaderLabel3, block.HeaderValue3}};
  for (const auto& item : header) {
    // A label of blanks says nothing, whether padded to its 10 characters or left empty.
    if (IsBlankField(item.label)) continue;
    out.StepUsing(std::string(item.at) + "LB\\        \\:  \\        \\&",
                  {LabelText(item.label), LabelText(item.value), end});
  }

  capability::FigureLineChoice choice;
  choice.valueTemplate = vt;
  choice.counts = figures.counts;
  choice.estimates = figures.estimates;
  choice.normalChart = figures.normalChart;
  choice.correlation = figures.correlation;
  const std::vector<capability::FigureLine> lines =
      capability::CapabilityFigureLines(block, study, choice);
  // Each line on its row of the block; the tolerances and the extremes first, then the period
  // and samples between them and the rest.
  auto write = [&](const capability::FigureLine& line) {
    const Place place = PlaceOf(line.kind, spec);
    std::vector<TemplateValue> values = line.values;
    if (values.empty()) {
      out.Step(std::string(place.at) + "LB" + line.tmpl + end, run);
      return;
    }
    values.push_back(end);
    out.Step(std::string(place.at) + "LB" + FormatUsing(line.tmpl + "&", values), place.lineEnd);
  };
  size_t k = 0;
  for (; k < lines.size() && IsBeforePeriod(lines[k].kind); ++k) write(lines[k]);
  out.StepUsing("PA0,16;LB& TO &&;", {LabelText(block.PeriodFrom), LabelText(block.PeriodTo), end});
  out.StepUsing(
      "PA0,17;LBNO. ##### TO ##### &;",
      {static_cast<float>(block.FirstSampleNo), static_cast<float>(block.LastSampleNo), end},
      LineEnd::kYes);
  if (InfoOf(block).subgroups) {
    out.StepUsing("PA0,18;LBSAMPLE SIZE: ####&", {static_cast<float>(study.readingTotal), end});
  }
  for (; k < lines.size(); ++k) write(lines[k]);
  out.StepUsing("IP;SC250,10250,596,7796;PA1000,400;LB& &&",
                {LabelText(page.comment1), LabelText(page.comment2), end});
}

}  // namespace suite::hpgl
