// What the four tests' computations share: the texts of their choices and the decision on 7-digit
// texts. The pieces of the panels and reports that read alike are in presentation.h.
#pragma once

#include <cstdint>
#include <string>

namespace suite {

constexpr char kNotEqual = '\xD8';         // shown as a not-equal sign
constexpr float kSmallDeviation = 1E-11f;  // below it a sample counts as constant

// "1%", "5%", "10%" or "20%" for the significance choices 1 to 4.
std::string PercentLevelText(int16_t level);

// The one-sample tests' relation to the value above: not equal, ">" or "<" for hypotheses 1 to 3.
std::string OneSampleRelationText(int16_t hypothesis);

// "REJECTED" when the statistic lies above the upper or below the lower critical value, else
// "NOT REJECTED". All three are compared as the numbers their 7-digit texts hold, so a statistic
// equal to a critical value at that precision is not rejected; an empty critical text is no limit.
std::string DecisionOnTexts(const std::string& statisticText, const std::string& upperText,
                            const std::string& lowerText);

}  // namespace suite
