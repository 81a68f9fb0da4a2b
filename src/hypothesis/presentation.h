// The pieces of the result panel and of the printed report that read alike in every test.
#pragma once

#include <string>

#include "workbench/report.h"

namespace suite {

// The relation as the printed report words it: a not-equal sign becomes `notEqualWords`.
std::string ReportRelation(const std::string& relation, const std::string& notEqualWords);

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
