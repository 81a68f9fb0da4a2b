// MEANONE's test: the mean of one sample against a population mean, with Student's t on n - 1
// degrees of freedom, and a two-sided confidence interval for the mean.
#pragma once

#include <cstdint>
#include <string>

#include "workbench/experiment.h"

namespace suite {

// Page 2 of MEANONE.
struct SingleMeanSpecification {
  std::string populationMeanText = "0";  // up to 7 characters; its number is the mean tested
  int16_t hypothesis = 1;                // 1: the mean differs; 2: it is above; 3: it is below
  int16_t level = 2;                     // 1 = 1 %, 2 = 5 %, 3 = 10 %, 4 = 20 %
};

// Recomputed by every ComputeResults; all reals in single precision.
struct SingleMeanResult {
  bool stoppedSmallDeviation = false;
  float populationMean = 0;  // the number of populationMeanText
  float mean = 0, sd = 0;
  float tValue = 0;  // sqrt(n) (mean - population mean) / sd, signed
  float lowLimit = 0, highLimit = 0;
  std::string relationText;          // character 216 and " ABOVE", "> ABOVE" or "< ABOVE"
  std::string levelText;             // "1%", "5%", "10%", "20%"
  std::string upperText, lowerText;  // the critical values as number texts, or empty
  std::string decisionText;          // "NOT REJECTED" or "REJECTED"
  std::string tValueText, sdText, meanText, lowLimitText, highLimitText;
};

// Runs the test on readings 1 to count. Reads Z-TABLE (LookUpT), whose failures raise.
SingleMeanResult ComputeResults(const SingleMeanSpecification& spec, const Sample& sample);

// Titles of MEANONE.
inline constexpr const char* kSingleMeanFamily = "TEST ON MEANS";
inline constexpr const char* kSingleMeanName = "SINGLE MEAN (t)";
inline constexpr const char* kSingleMeanReportTitle = "TEST ON MEANS - SINGLE MEAN";

}  // namespace suite
