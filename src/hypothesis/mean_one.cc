/*
 * Computes the one-sample t test in one pass: sample summary, t value, confidence interval,
 * critical values, decision. The result carries both floats and their number texts; the decision
 * uses only the texts, so they must be filled before DecisionOnTexts is called. A nearly constant
 * sample ends the work early, with the t value, interval and decision left at their defaults.
 */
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
  // Leaves before the division by sd and before any table lookup. The mean and sd are already set,
  // their texts are not.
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
    // The lower limit is the negated table value; upperText stays empty, which leaves the upper
    // side open.
    r.lowerText = NumberText(-LookUpT(degrees, 1, spec.level));
  }
  r.decisionText = DecisionOnTexts(r.tValueText, r.upperText, r.lowerText);
  return r;
}

}  // namespace suite
