/*
 * Formats numbers through templates and lays out the opening and closing of a results section, so
 * that callers add just the lines peculiar to their test.
 */
#include "hypothesis/presentation.h"

#include "hypothesis/common.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

std::string ReportRelation(const std::string& relation, const std::string& notEqualWords) {
  // The whole text is replaced, so `notEqualWords` must carry any "ABOVE" itself.
  return !relation.empty() && relation[0] == kNotEqual ? notEqualWords : relation;
}

std::string ShownValue(float x) {
  return FormatUsing(ChooseNumberTemplate(x), x);
}

std::string CriticalValueText(const std::string& text, const char* tmpl) {
  return text.empty() ? std::string() : FormatUsing(tmpl, ReadNumber(text));
}

std::string LimitsText(float low, const char* middle, float high) {
  TemplateValue values[] = {low, high};
  // One FormatUsing call fills the joined template from left to right, so `values` must keep low
  // before high.
  return FormatUsing(ChooseNumberTemplate(low) + middle + ChooseNumberTemplate(high), values);
}

bool PrintResultsStart(ReportPrinter& out, bool stopped) {
  out.Line(6, std::string(70, '-'));
  if (!stopped) return false;
  out.EmptyLines(2);
  out.Line(6, "CALCULATIONS TERMINATED, STD. DEV. IS TOO SMALL");
  return true;
}

void PrintDecisionBox(ReportPrinter& out, const std::string& decisionText) {
  out.EmptyLines(2);
  PrintTitleBox(out, "HYPOTHESIS " + decisionText, false);
}

}  // namespace suite
