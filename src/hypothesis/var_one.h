// VARONE's test: the variance of one sample against a population variance, with the chi-square
// statistic (n - 1) s^2 / sigma0^2, and a two-sided confidence interval for the variance.
#pragma once

#include <cstdint>
#include <string>

#include "workbench/experiment.h"

namespace suite {

// Page 2 of VARONE.
struct SingleVarianceSpecification {
  std::string populationVarianceText = "1";  // up to 7 characters; its number is sigma0^2
  int16_t hypothesis = 1;  // 1: the variance differs; 2: it is greater; 3: it is smaller
  int16_t level = 2;       // 1 = 1 %, 2 = 5 %, 3 = 10 %, 4 = 20 %
};

// Recomputed by every ComputeResults; all reals in single precision.
struct SingleVarianceResult {
  float sd = 0, sampleVariance = 0;
  float chiSquare = 0;
  float lowLimit = 0, highLimit = 0;  // confidence limits of the variance
  std::string relationText;           // character 216 and " ABOVE", "> ABOVE" or "< ABOVE"
  std::string levelText;              // "1%", "5%", "10%", "20%"
  std::string upperText, lowerText;   // the critical values as number texts, or empty
  std::string decisionText;           // "NOT REJECTED" or "REJECTED"
  std::string chiSquareText;
};

// The message that refuses page 2 when its population variance is not a positive number (the
// test divides by its square root), or "" when it may be used.
std::string CheckPopulationVariance(const std::string& populationVarianceText);

// Runs the test on readings 1 to count. Reads XX-TABLE (LookUpChiSquare) up to 30 degrees of
// freedom, whose failures raise. The population variance must pass CheckPopulationVariance.
SingleVarianceResult ComputeResults(const SingleVarianceSpecification& spec, const Sample& sample);

// Titles of VARONE.
inline constexpr const char* kSingleVarianceFamily = "TEST ON VARIANCES";
inline constexpr const char* kSingleVarianceName = "SINGLE VARIANCE (CHI SQUARE)";
inline constexpr const char* kSingleVarianceReportTitle = "TEST ON VARIANCES - SINGLE VARIANCE";

}  // namespace suite
