#include "hypothesis/mean_one.h"

#include <cmath>
#include <string>

#include "hypothesis/common.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"
#include "workbench/stat_tables.h"

namespace suite {

SingleMeanResult ComputeResults(const SingleMeanSpecification& spec, const Sample& sample) {
  SingleMeanResult r;
  r.relationText = OneSampleRelationText(spec.hypothesis);
  r.levelText = PercentLevelText(spec.level);
  r.populationMean = ReadNumber(spec.populationMeanText);

  const SampleSummary summary = SampleStatistics(sample);
  r.mean = summary.mean;
  r.sd = summary.standardDeviation;
  if (r.sd < kSmallDeviation) {
    r.stoppedSmallDeviation = true;
    return r;
  }
  r.sdText = NumberText(r.sd);
  r.meanText = NumberText(r.mean);

  const float n = static_cast<float>(sample.count);
  const float rootN = std::sqrt(n);
  const float difference = r.mean - r.populationMean;
  const float scaled = rootN * difference;
  r.tValue = scaled / r.sd;
  r.tValueText = NumberText(r.tValue);

  // The interval is always the two-sided one, whatever the hypothesis.
  const float degrees = n - 1.0f;
  const float c2 = LookUpT(degrees, 2, spec.level);
  const float perRoot = c2 / rootN;
  const float w = perRoot * r.sd;
  r.lowLimit = r.mean - w;
  r.highLimit = r.mean + w;
  r.lowLimitText = NumberText(r.lowLimit);
  r.highLimitText = NumberText(r.highLimit);

  // The decision is made on the values as texts of 7 significant digits, read back.
  if (spec.hypothesis == 1) {
    const float c = LookUpT(degrees, 2, spec.level);
    r.upperText = NumberText(c);
    r.lowerText = NumberText(-c);
  } else if (spec.hypothesis == 2) {
    r.upperText = NumberText(LookUpT(degrees, 1, spec.level));
  } else {
    r.lowerText = NumberText(-LookUpT(degrees, 1, spec.level));
  }
  r.decisionText = DecisionOnTexts(r.tValueText, r.upperText, r.lowerText);
  return r;
}

void DrawResultPanel(Terminal& term, const SingleMeanResult& r,
                     const ExperimentRecord& experiment) {
  term.Colour(15, 9);
  if (r.stoppedSmallDeviation) {
    term.PrintAt(12, 3, "CALCULATIONS TERMINATED");
    term.PrintAt(14, 3, "STD. DEV. TOO SMALL");
    return;
  }
  term.PrintAt(5, 3,
               FormatUsing("SAMPLE SIZE: ##", static_cast<float>(experiment.samples[0].count)));
  term.PrintAt(7, 56, experiment.process);
  term.PrintAt(6, 3,
               FormatUsing("HYPOTHESIS:  POP. MEAN = " + ChooseNumberTemplate(r.populationMean),
                           r.populationMean));
  term.PrintAt(7, 3, "DECISION RULE: REJECT WHEN " + r.relationText);
  term.PrintAt(8, 3, "SIGNIFICANCE LEVEL = " + r.levelText);

  term.PrintAt(10, 3, FormatUsing("SAMPLE MEAN    = " + ChooseNumberTemplate(r.mean), r.mean));
  term.PrintAt(11, 3, FormatUsing("SAMPLE STD.DEV.= " + ChooseNumberTemplate(r.sd), r.sd));

  term.PrintAt(13, 3, "SAMPLE CONFIDENCE LIMITS:");
  term.PrintAt(14, 6, LimitsText(r.lowLimit, " < MEAN < ", r.highLimit));

  term.PrintAt(16, 3, "RESULTS:");
  term.PrintAt(17, 7, FormatUsing("TEST t = " + ChooseNumberTemplate(r.tValue), r.tValue));
  term.PrintAt(18, 7, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText));
  term.PrintAt(19, 7, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText));
  term.PrintAt(21, 8, "HYPOTHESIS " + r.decisionText);
}

void PrintHypothesisSection(ReportPrinter& out, const SingleMeanSpecification& spec,
                            const SingleMeanResult& r) {
  out.Line(6, std::string(70, '-'));
  out.Line(6, "HYPOTHESIS:    TEST MEAN = " + spec.populationMeanText);
  const std::string relation = ReportRelation(r.relationText, "NOT EQUAL ABOVE");
  out.Line(6, "DECISION RULE: REJECT WHEN POPULATION MEAN " + relation);
  out.Line(6, "SIGNIFICANCE LEVEL = " + r.levelText);
}

void PrintResultsSection(ReportPrinter& out, const SingleMeanResult& r) {
  if (PrintResultsStart(out, r.stoppedSmallDeviation)) return;
  out.Line(6, "SAMPLE MEAN:    " + ShownValue(r.mean));
  out.Line(6, "SAMPLE STD.DEV: " + ShownValue(r.sd));
  out.EmptyLines(1);
  out.Line(6, "CONFIDENCE LIMITS:  " + LimitsText(r.lowLimit, " <  MEAN  < ", r.highLimit));
  out.Line(6, "(BASED ON TWO TAIL TEST)");
  out.EmptyLines(1);
  // Written without a template, as a number is printed: a sign place before, a blank after.
  out.Line(6, "TEST t = " + PrintedNumber(r.tValue));
  out.Line(6, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText));
  out.Line(6, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText));
  PrintDecisionBox(out, r.decisionText);
}

}  // namespace suite
