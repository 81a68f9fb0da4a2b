/*
 * Turns numbered choices into texts and decides a test from number texts instead of raw floats, so
 * digits beyond the text cannot sway it.
 */
#include "hypothesis/common.h"

#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

std::string PercentLevelText(int16_t level) {
  switch (level) {
    case 1:
      return "1%";
    case 2:
      return "5%";
    case 3:
      return "10%";
    case 4:
      return "20%";
  }
  // A choice outside 1 to 4 gives an empty text.
  return "";
}

std::string OneSampleRelationText(int16_t hypothesis) {
  switch (hypothesis) {
    case 1:
      return std::string(1, kNotEqual) + " ABOVE";
    case 2:
      return "> ABOVE";
    case 3:
      return "< ABOVE";
  }
  return "";
}

std::string DecisionOnTexts(const std::string& statisticText, const std::string& upperText,
                            const std::string& lowerText) {
  const float statistic = ReadNumber(statisticText);
  // Each limit is checked for emptiness before it is read, so a one-sided test can leave the other
  // side open; with both empty the answer is NOT REJECTED.
  bool rejected = (!upperText.empty() && statistic > ReadNumber(upperText)) ||
                  (!lowerText.empty() && statistic < ReadNumber(lowerText));
  return rejected ? "REJECTED" : "NOT REJECTED";
}

}  // namespace suite
