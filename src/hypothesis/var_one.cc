#include "hypothesis/var_one.h"

#include <cmath>
#include <string>

#include "hypothesis/common.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"
#include "workbench/stat_tables.h"

namespace suite {
namespace {

// (n - 1) s^2 / c, formed as the square of its square root.
float Limit(float scaledVariance, float critical) {
  const float quotient = scaledVariance / critical;
  const float root = std::sqrt(quotient);
  return root * root;
}

}  // namespace

std::string CheckPopulationVariance(const std::string& text) {
  if (ReadNumber(text) > 0.0f) return "";
  return " The population variance must be a number greater than 0. Please re-enter. ";
}

SingleVarianceResult ComputeResults(const SingleVarianceSpecification& spec, const Sample& sample) {
  SingleVarianceResult r;
  r.relationText = OneSampleRelationText(spec.hypothesis);
  r.levelText = PercentLevelText(spec.level);

  // sigma0 as the decision sees it: the square root turned into 7-digit text and back.
  const float populationVariance = ReadNumber(spec.populationVarianceText);
  const float sigma0 = RoundTrip(std::sqrt(populationVariance));

  const SampleSummary summary = SampleStatistics(sample);
  r.sd = summary.standardDeviation;
  r.sampleVariance = r.sd * r.sd;

  const float degrees = static_cast<float>(sample.count) - 1.0f;
  const float ratio = r.sd / sigma0;
  const float ratioSquared = ratio * ratio;
  r.chiSquare = degrees * ratioSquared;
  r.chiSquareText = NumberText(r.chiSquare);

  // The confidence limits are always the two-sided ones.
  const float scaledVariance = degrees * r.sampleVariance;
  const float upperTwoSided = LookUpChiSquare(degrees, 2, spec.level);
  const float lowerTwoSided = LookUpChiSquare(degrees, 4, spec.level);
  r.lowLimit = Limit(scaledVariance, upperTwoSided);
  r.highLimit = Limit(scaledVariance, lowerTwoSided);

  // The decision is made on the values as texts of 7 significant digits, read back.
  if (spec.hypothesis == 1) {
    r.upperText = NumberText(LookUpChiSquare(degrees, 2, spec.level));
    r.lowerText = NumberText(LookUpChiSquare(degrees, 4, spec.level));
  } else if (spec.hypothesis == 2) {
    r.upperText = NumberText(LookUpChiSquare(degrees, 1, spec.level));
  } else {
    r.lowerText = NumberText(LookUpChiSquare(degrees, 3, spec.level));
  }
  r.decisionText = DecisionOnTexts(r.chiSquareText, r.upperText, r.lowerText);
  return r;
}

}  // namespace suite
