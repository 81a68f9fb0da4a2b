// The critical values of the analysis table from the suite's F table (F-TABLE in the current
// folder, read as the two-variances test reads it) and the decision per source.
#pragma once

#include <string>

#include "factors/anova.h"

namespace suite::factors {

// The levels of significance by choice 1 to 5: "0.1%", "1%", "5%", "10%", "25%".
std::string LevelText(int levelChoice);
// The choice (1 to 5) of a level given in per cent ("0.1", "1", "5", "10", "25"), 0 for another.
int LevelChoiceOf(const std::string& percent);

// fTable and significant for every tested row: significant when F reaches the critical value
// (equality counts as significant, as in the variance test). The table file's failures raise
// their RunError (53 missing, 62 not a proper table), naming F-TABLE.
void AddCriticalValues(AnovaTable& table, int levelChoice);

// "SIGNIFICANT" or "NOT SIGNIFICANT".
std::string DecisionText(const AnovaRow& row);

}  // namespace suite::factors
