// MEANTWO's test: are the means of two samples equal, without assuming equal variances? The
// statistic t' = |mean 1 - mean 2| / sqrt(s1^2/n1 + s2^2/n2) is judged against Student's t with
// Welch's approximate degrees of freedom.
#pragma once

#include <cstdint>
#include <string>

#include "workbench/experiment.h"

namespace suite {

// Page 2 of MEANTWO.
struct TwoMeansSpecification {
  int16_t hypothesis = 1;  // 1: the means differ; 2: one-sided, in the direction observed
  int16_t level = 2;       // 1 = 1 %, 2 = 5 %, 3 = 10 %, 4 = 20 %
};

// Recomputed by every ComputeResults; all reals in single precision.
struct TwoMeansResult {
  bool stoppedSmallDeviation = false;
  float mean1 = 0, sd1 = 0, mean2 = 0, sd2 = 0;
  float tPrime = 0;
  float degrees = 0;      // a whole number
  std::string levelText;  // "1%", "5%", "10%", "20%"
  char relation = ' ';    // character 216 (not equal), '>' or '<'
  // The critical values as number texts, or empty.
  std::string upperText, lowerText;
  std::string decisionText;  // "NOT REJECTED" or "REJECTED"
  std::string sd1Text, mean1Text, sd2Text, mean2Text, tPrimeText;
};

// Runs the test on readings 1 to count of both samples. Reads Z-TABLE (LookUpT), whose failures
// raise their RunError.
TwoMeansResult ComputeResults(const TwoMeansSpecification& spec, const Sample& sample1,
                              const Sample& sample2);

// Titles of MEANTWO.
inline constexpr const char* kTwoMeansFamily = "TEST ON MEANS";
inline constexpr const char* kTwoMeansName = "TWO MEANS (t')";
inline constexpr const char* kTwoMeansReportTitle = "TEST ON MEANS - TWO MEANS";

}  // namespace suite
