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

std::string ReportRelation(const std::string& relation, const std::string& notEqualWords) {
  return !relation.empty() && relation[0] == kNotEqual ? notEqualWords : relation;
}

std::string DecisionOnTexts(const std::string& statisticText, const std::string& upperText,
                            const std::string& lowerText) {
  const float statistic = ReadNumber(statisticText);
  bool rejected = (!upperText.empty() && statistic > ReadNumber(upperText)) ||
                  (!lowerText.empty() && statistic < ReadNumber(lowerText));
  return rejected ? "REJECTED" : "NOT REJECTED";
}

std::string ShownValue(float x) {
  return FormatUsing(ChooseNumberTemplate(x), x);
}

std::string CriticalValueText(const std::string& text, const char* tmpl) {
  return text.empty() ? std::string() : FormatUsing(tmpl, ReadNumber(text));
}

std::string LimitsText(float low, const char* middle, float high) {
  TemplateValue values[] = {low, high};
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
