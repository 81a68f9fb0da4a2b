// VARTWO's test: do two samples come from populations with equal variances? The larger sample
// variance over the smaller is compared with the upper critical value of F.
#pragma once

#include <cstdint>
#include <string>

#include "workbench/experiment.h"

namespace suite {

// Page 2 of VARTWO.
struct TwoVariancesSpecification {
  int16_t level = 3;  // 1 = 0.1 %, 2 = 1 %, 3 = 5 %, 4 = 10 %, 5 = 25 %
};

// Recomputed by every ComputeResults; all reals in single precision.
struct TwoVariancesResult {
  bool stoppedSmallDeviation = false;
  float sd1 = 0, sd2 = 0, variance1 = 0, variance2 = 0;
  float fValue = 0;           // the variance ratio, at least 1
  bool sample1Larger = true;  // variance1 >= variance2: sample 1's variance is the numerator
  float numeratorDegrees = 0, denominatorDegrees = 0;  // whole numbers
  float fTable = 0;
  std::string levelText;     // "0.1%", "1%", "5%", "10%", "25%"
  std::string decisionText;  // "NOT REJECTED" or "REJECTED"
  std::string sd1Text, sd2Text, variance1Text, variance2Text, fValueText, fTableText;
};

// Runs the test on readings 1 to count of both samples. Reads F-TABLE (LookUpF), whose
// failures raise.
TwoVariancesResult ComputeResults(const TwoVariancesSpecification& spec, const Sample& sample1,
                                  const Sample& sample2);

// The sample numbers in the order the decision rule names them ("VARIANCE # > VARIANCE #"):
// sample 1 first when its variance is the greater, otherwise sample 2 (also on equality).
struct RuleOrder {
  int first, second;
};
RuleOrder DecisionRuleOrder(const TwoVariancesResult& result);
// The decision rule through a template with two places for the sample numbers, in that order.
std::string DecisionRuleText(const char* tmpl, const TwoVariancesResult& result);

// Titles of VARTWO.
inline constexpr const char* kTwoVariancesFamily = "TEST ON VARIANCES";
inline constexpr const char* kTwoVariancesName = "TWO VARIANCES (F)";
inline constexpr const char* kTwoVariancesReportTitle = "TEST ON VARIANCES - TWO VARIANCES";

}  // namespace suite
