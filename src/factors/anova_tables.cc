/*
 * Converts a significance level between its choice number and its text, and decides each tested
 * row of an analysis table against the critical F at that level.
 */
#include "factors/anova_tables.h"

#include "workbench/stat_tables.h"

namespace suite::factors {

std::string LevelText(int levelChoice) {
  static const char* const kTexts[] = {"0.1%", "1%", "5%", "10%", "25%"};
  return levelChoice >= 1 && levelChoice <= 5 ? kTexts[levelChoice - 1] : "";
}

int LevelChoiceOf(const std::string& percent) {
  static const char* const kLevels[] = {"0.1", "1", "5", "10", "25"};
  // Choices count from 1: "5" and "5%" both match index 2 and give 3.
  for (int i = 0; i < 5; ++i)
    if (percent == kLevels[i] || percent == std::string(kLevels[i]) + "%") return i + 1;
  return 0;
}

void AddCriticalValues(AnovaTable& table, int levelChoice) {
  // The error row follows the sources, so its degrees of freedom must be found before any look-up.
  int errorDf = 0;
  for (const AnovaRow& r : table.rows)
    if (r.kind == RowKind::kError) errorDf = r.df;
  for (AnovaRow& r : table.rows) {
    if (!r.tested) continue;
    r.fTable = LookUpF(static_cast<float>(r.df), static_cast<float>(errorDf), levelChoice);
    r.significant = r.f >= r.fTable;
  }
}

std::string DecisionText(const AnovaRow& row) {
  return row.significant ? "SIGNIFICANT" : "NOT SIGNIFICANT";
}

}  // namespace suite::factors
