// What the four tests share: the texts of their choices, the decision on 7-digit texts, and the
// pieces of the result panel and the printed report that read alike in every test.
#pragma once

#include <cstdint>
#include <string>

#include "workbench/report.h"

namespace suite {

constexpr char kNotEqual = '\xD8';         // shown as a not-equal sign
constexpr float kSmallDeviation = 1E-11f;  // below it a sample counts as constant

// "1%", "5%", "10%" or "20%" for the significance choices 1 to 4.
std::string PercentLevelText(int16_t level);

// The one-sample tests' relation to the value above: not equal, ">" or "<" for hypotheses 1 to 3.
std::string OneSampleRelationText(int16_t hypothesis);

// The relation as the printed report words it: a not-equal sign becomes `notEqualWords`.
std::string ReportRelation(const std::string& relation, const std::string& notEqualWords);

// "REJECTED" when the statistic lies above the upper or below the lower critical value, else
// "NOT REJECTED". All three are compared as the numbers their 7-digit texts hold, so a statistic
// equal to a critical value at that precision is not rejected; an empty critical text is no limit.
std::string DecisionOnTexts(const std::string& statisticText, const std::string& upperText,
                            const std::string& lowerText);

// A value through the template ChooseNumberTemplate picks for it.
std::string ShownValue(float x);

// A critical value's text through `tmpl`, or nothing when there is none.
std::string CriticalValueText(const std::string& text, const char* tmpl = "####.###");

// Both confidence limits through their own templates around the middle text.
std::string LimitsText(float low, const char* middle, float high);

// The start of a results section: the rule, and after a stopped calculation its notice. Returns
// true when the calculation was stopped (the section ends there).
bool PrintResultsStart(ReportPrinter& out, bool stopped);

// The end of a results section: two empty lines and the decision box.
void PrintDecisionBox(ReportPrinter& out, const std::string& decisionText);

}  // namespace suite
