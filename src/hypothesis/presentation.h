// The pieces of the result panel and of the printed report that read alike in every test.
#pragma once

#include <string>

#include "platform/terminal/terminal.h"
#include "workbench/experiment.h"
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

// The result panel's colours (bright white on light blue) and, after a stopped calculation, its
// notice in two lines (rows 12 and 14). True when the calculation was stopped (the panel ends
// there).
bool DrawPanelStart(Terminal& term, bool stopped, const char* line1, const char* line2);

// The process (row 7, column 56) and the two sample sizes (rows 5 and 6) of a two-sample panel.
void DrawTwoSampleSizes(Terminal& term, const ExperimentRecord& experiment);

// The start of a results section: the rule, and after a stopped calculation its notice. Returns
// true when the calculation was stopped (the section ends there).
bool PrintResultsStart(ReportPrinter& out, bool stopped);

// The end of a results section: two empty lines and the decision box.
void PrintDecisionBox(ReportPrinter& out, const std::string& decisionText);

}  // namespace suite
