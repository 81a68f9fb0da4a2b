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

  // The one-sided rule is the one the page offers, "MEAN 1 > MEAN 2", whichever way the data
  // fall: a side picked after looking at the data would double the level shown.
  r.relation = spec.hypothesis == 1 ? kNotEqual : '>';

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

  // Two-sided: |mean 1 - mean 2|; one-sided: mean 1 - mean 2, negative when mean 1 lies below.
  const float difference = spec.hypothesis == 1 ? std::fabs(r.mean1 - r.mean2) : r.mean1 - r.mean2;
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

}  // namespace suite
