#include "hpgl/information_block.h"

#include "charts/data_kind.h"

namespace suite::hpgl {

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

  if (spec.hasNominal) {
    out.StepUsing("PA0,12;LBSPECIFIED VALUE: " + vt + "&", {block.Nominal, end});
    if (spec.hasUpper)
      out.StepUsing("PA0,13;LBTOLERANCE +:     " + vt + "&", {block.UpperTolerance, end});
    if (spec.hasLower)
      out.StepUsing("PA0,14;LBTOLERANCE -:     " + vt + "&", {block.LowerTolerance, end});
  } else {
    // With both limits given the minimum goes one line lower, clear of the maximum.
    if (spec.hasUpper) out.StepUsing("PA0,12;LBMAXIMUM: " + vt + "&", {block.UpperTolerance, end});
    if (spec.hasLower) {
      out.StepUsing(std::string(spec.hasUpper ? "PA0,13;" : "PA0,12;") + "LBMINIMUM: " + vt + "&",
                    {block.LowerTolerance, end});
    }
  }

  out.StepUsing("PA0,16;LB& TO &&;", {LabelText(block.PeriodFrom), LabelText(block.PeriodTo), end});
  out.StepUsing(
      "PA0,17;LBNO. ##### TO ##### &;",
      {static_cast<float>(block.FirstSampleNo), static_cast<float>(block.LastSampleNo), end},
      LineEnd::kYes);
  if (InfoOf(block).subgroups) {
    out.StepUsing("PA0,18;LBSAMPLE SIZE: ####&", {static_cast<float>(study.readingTotal), end});
  }
  out.StepUsing("PA0,22;LBLOW MEAS. : " + vt + "&", {study.counts.lowReading, end}, LineEnd::kYes);
  out.StepUsing("PA0,23;LBHIGH MEAS.: " + vt + "&", {study.counts.highReading, end}, LineEnd::kYes);
  out.StepUsing("PA0,24;LBRANGE     : " + vt + "&", {study.counts.readingRange, end},
                LineEnd::kYes);

  if (!figures.normalChart) {
    if (spec.hasLower) {
      out.StepUsing("PA0,26;LB% < SPEC. : ##.## ACT. &", {figures.counts->pctBelowAct, end});
    }
    if (spec.hasUpper) {
      out.StepUsing("PA0,27;LB% > SPEC. : ##.## ACT. &", {figures.counts->pctAboveAct, end});
    }
    if (spec.hasLower) {
      out.StepUsing("PA0,28;LB% < SPEC. : ##.## EST. &", {figures.estimates->pctBelowEst, end});
    }
    if (spec.hasUpper) {
      out.StepUsing("PA0,29;LB% > SPEC. : ##.## EST. &", {figures.estimates->pctAboveEst, end});
    }
  } else if (figures.correlation) {
    out.StepUsing("PA0,26;LBCORRELATION: ##.##&", {static_cast<float>(*figures.correlation), end});
  } else {
    out.Step("PA0,26;LBCORRELATION:    --" + end, run);
  }

  const capability::CapabilityFigures& f = study.figures;
  if (f.hasRatio) {
    out.StepUsing("PA0,31;LBCAP.RATIO : ##.###&", {f.capRatio, end}, LineEnd::kYes);
    out.StepUsing("PA0,32;LBCP. INDEX : ##.###&", {f.cpIndex, end}, LineEnd::kYes);
  }
  out.StepUsing("PA0,33;LBCpk       : ##.###&", {f.cpk, end});
  out.StepUsing("PA0,34;LBSIGMA &: &&", {std::string(block.SigmaMethod == "E" ? "EST." : "ACT."),
                                         capability::ShortNumber(study.sigma, 7), end});
  out.StepUsing("PA0,35;LBZ MIN.    : ##.## &", {f.zMin, end});
  out.StepUsing("PA0,37;LBSKEWNESS  : ##.## &", {study.moments.skewness, end});
  out.StepUsing("PA0,38;LBKURTOSIS  : ##.## &", {study.moments.kurtosis, end});
  out.StepUsing("IP;SC250,10250,596,7796;PA1000,400;LB& &&",
                {LabelText(page.comment1), LabelText(page.comment2), end});
}

}  // namespace suite::hpgl
