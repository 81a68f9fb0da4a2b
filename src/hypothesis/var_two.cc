/*
 * Tests whether two samples have equal variances. The samples are reduced to standard deviations,
 * the deviations become a ratio of at least 1, and that ratio is set against a value read from the
 * F table. Numbers are stored next to their texts in one result, and the decision rule functions
 * later read its variances to put the sample numbers in order.
 */
#include "hypothesis/var_two.h"

#include <string>

#include "hypothesis/common.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"
#include "workbench/stat_tables.h"

namespace suite {
namespace {

std::string LevelText(int16_t level) {
  switch (level) {
    case 1:
      return "0.1%";
    case 2:
      return "1%";
    case 3:
      return "5%";
    case 4:
      return "10%";
    case 5:
      return "25%";
  }
  return "";
}

}  // namespace

TwoVariancesResult ComputeResults(const TwoVariancesSpecification& spec, const Sample& sample1,
                                  const Sample& sample2) {
  TwoVariancesResult r;
  r.levelText = LevelText(spec.level);

  // Sample 2 is not examined when sample 1 stops the calculation.
  const SampleSummary first = SampleStatistics(sample1);
  // Returning here leaves the other fields at their defaults, with only the level text filled in.
  if (first.standardDeviation < kSmallDeviation) {
    r.stoppedSmallDeviation = true;
    return r;
  }
  r.sd1 = first.standardDeviation;
  r.sd1Text = NumberText(r.sd1);
  r.variance1 = r.sd1 * r.sd1;
  r.variance1Text = NumberText(r.variance1);

  const SampleSummary second = SampleStatistics(sample2);
  if (second.standardDeviation < kSmallDeviation) {
    r.stoppedSmallDeviation = true;
    return r;
  }
  r.sd2 = second.standardDeviation;
  r.sd2Text = NumberText(r.sd2);
  r.variance2 = r.sd2 * r.sd2;
  r.variance2Text = NumberText(r.variance2);

  // Dividing before squaring rounds differently from variance1 / variance2, so the last digit can
  // differ from a ratio of the stored variances.
  const float ratio = r.sd1 / r.sd2;
  r.fValue = ratio * ratio;
  r.sample1Larger = true;
  // A ratio of 0.25 becomes 4 and the degrees swap with it: sizes 12 and 8 then give numerator 7
  // and denominator 11.
  if (r.fValue < 1.0f) {
    r.fValue = 1.0f / r.fValue;
    r.sample1Larger = false;
  }
  r.fValueText = NumberText(r.fValue);

  const float n1 = static_cast<float>(sample1.count);
  const float n2 = static_cast<float>(sample2.count);
  r.numeratorDegrees = r.sample1Larger ? n1 - 1.0f : n2 - 1.0f;
  r.denominatorDegrees = r.sample1Larger ? n2 - 1.0f : n1 - 1.0f;

  r.fTable = LookUpF(r.numeratorDegrees, r.denominatorDegrees, spec.level);
  r.fTableText = NumberText(r.fTable);

  // Decided on the numbers themselves: a ratio equal to the table value rejects.
  r.decisionText = r.fValue < r.fTable ? "NOT REJECTED" : "REJECTED";
  return r;
}

RuleOrder DecisionRuleOrder(const TwoVariancesResult& r) {
  // On equal variances this can put sample 2 first while sample1Larger is true, so neither can
  // stand in for the other.
  return r.variance1 > r.variance2 ? RuleOrder{1, 2} : RuleOrder{2, 1};
}

std::string DecisionRuleText(const char* tmpl, const TwoVariancesResult& r) {
  const RuleOrder order = DecisionRuleOrder(r);
  TemplateValue values[] = {static_cast<float>(order.first), static_cast<float>(order.second)};
  return FormatUsing(tmpl, values);
}

}  // namespace suite
