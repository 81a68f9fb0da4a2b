#include "hypothesis/mean_two.h"

#include <cmath>
#include <string>

#include "hypothesis/common.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"
#include "workbench/stat_tables.h"

namespace suite {

TwoMeansResult ComputeResults(const TwoMeansSpecification& spec, const Sample& sample1,
                              const Sample& sample2) {
  TwoMeansResult r;
  r.levelText = PercentLevelText(spec.level);

  const SampleSummary first = SampleStatistics(sample1);
  r.sd1 = first.standardDeviation;
  r.mean1 = first.mean;
  r.sd1Text = NumberText(r.sd1);
  r.mean1Text = NumberText(r.mean1);

  const SampleSummary second = SampleStatistics(sample2);
  const float sdSum = first.standardDeviation + second.standardDeviation;
  if (sdSum < kSmallDeviation) {
    r.stoppedSmallDeviation = true;
    return r;
  }
  r.sd2 = second.standardDeviation;
  r.mean2 = second.mean;
  r.sd2Text = NumberText(r.sd2);
  r.mean2Text = NumberText(r.mean2);

  if (spec.hypothesis == 1) {
    r.relation = kNotEqual;
  } else {
    r.relation = r.mean1 > r.mean2 ? '>' : '<';
  }

  // Welch's approximate degrees of freedom: V^2 / W - 2 with V = a + b and
  // W = a^2 / (n1 + 1) + b^2 / (n2 + 1), a = s1^2 / n1, b = s2^2 / n2.
  const float n1 = static_cast<float>(sample1.count);
  const float n2 = static_cast<float>(sample2.count);
  const float sd1Squared = r.sd1 * r.sd1;
  const float a = sd1Squared / n1;
  const float sd2Squared = r.sd2 * r.sd2;
  const float b = sd2Squared / n2;
  const float v = a + b;
  const float aSquared = a * a;
  const float wa = aSquared / (n1 + 1.0f);
  const float bSquared = b * b;
  const float wb = bSquared / (n2 + 1.0f);
  const float w = wa + wb;

  const float difference = std::fabs(r.mean1 - r.mean2);
  const float root = std::sqrt(v);
  r.tPrime = difference / root;
  r.tPrimeText = NumberText(r.tPrime);

  const float vSquared = v * v;
  const float ratio = vSquared / w;
  const float welch = ratio - 2.0f;
  r.degrees = static_cast<float>(RoundToInt(welch));

  // The decision is made on the values as texts of 7 significant digits, read back.
  if (spec.hypothesis == 1) {
    const float c = LookUpT(r.degrees, 2, spec.level);
    r.upperText = NumberText(c);
    r.lowerText = NumberText(-c);
  } else {
    r.upperText = NumberText(LookUpT(r.degrees, 1, spec.level));
  }
  r.decisionText = DecisionOnTexts(r.tPrimeText, r.upperText, r.lowerText);
  return r;
}

void DrawResultPanel(Terminal& term, const TwoMeansResult& r, const ExperimentRecord& experiment) {
  term.Colour(15, 9);
  if (r.stoppedSmallDeviation) {
    term.PrintAt(12, 3, "CALCULATIONS TERMINATED");
    term.PrintAt(14, 3, "STD. DEV. TOO SMALL");
    return;
  }
  term.PrintAt(7, 56, experiment.process);
  term.PrintAt(5, 3,
               FormatUsing("SAMPLE SIZE  1: ##", static_cast<float>(experiment.samples[0].count)));
  term.PrintAt(6, 3,
               FormatUsing("SAMPLE SIZE  2: ##", static_cast<float>(experiment.samples[1].count)));
  term.PrintAt(7, 3, "HYPOTHESIS:  MEAN 1 = MEAN 2");
  term.PrintAt(8, 3, "DECISION RULE: REJECT WHEN");
  term.PrintAt(9, 3, FormatUsing("    MEAN 1   !   MEAN 2 ", std::string(1, r.relation)));
  term.PrintAt(10, 3, "SIGNIFICANCE LEVEL = " + r.levelText);

  const struct {
    const char* label;
    float value;
  } values[] = {{"SAMPLE 1 STD.DEV.: ", r.sd1},
                {"SAMPLE 1 MEAN    : ", r.mean1},
                {"SAMPLE 2 STD.DEV.: ", r.sd2},
                {"SAMPLE 2 MEAN    : ", r.mean2}};
  int row = 12;
  for (const auto& v : values) {
    term.PrintAt(row++, 3, FormatUsing(v.label + ChooseNumberTemplate(v.value), v.value));
  }

  term.PrintAt(17, 3, "RESULTS:");
  term.PrintAt(18, 7, FormatUsing("TEST  t VALUE = " + ChooseNumberTemplate(r.tPrime), r.tPrime));
  term.PrintAt(19, 7, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText));
  term.PrintAt(20, 7, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText));
  term.PrintAt(22, 7, "HYPOTHESIS " + r.decisionText);
}

void PrintHypothesisSection(ReportPrinter& out, const TwoMeansResult& r) {
  out.Line(6, std::string(70, '-'));
  out.Line(6, "HYPOTHESIS:  TEST MEAN 1 = TEST MEAN 2");
  const std::string relation = ReportRelation(std::string(1, r.relation), "NOT EQUAL");
  out.Line(6, "DECISION RULE:  REJECT WHEN TEST MEAN 1 " + relation + " TEST MEAN 2");
  out.Line(6, "SIGNIFICANCE LEVEL = " + r.levelText);
}

void PrintResultsSection(ReportPrinter& out, const TwoMeansResult& r) {
  if (PrintResultsStart(out, r.stoppedSmallDeviation)) return;
  out.Line(6, "SAMPLE STD.DEV. 1: " + ShownValue(r.sd1));
  out.Line(6, "SAMPLE MEAN 1    : " + ShownValue(r.mean1));
  out.Line(6, "SAMPLE STD.DEV. 2: " + ShownValue(r.sd2));
  out.Line(6, "SAMPLE MEAN 2    : " + ShownValue(r.mean2));
  out.EmptyLines(1);
  out.Line(6, "TEST t' = " + ShownValue(r.tPrime));
  out.Line(6, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText));
  out.Line(6, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText));
  PrintDecisionBox(out, r.decisionText);
}

}  // namespace suite
