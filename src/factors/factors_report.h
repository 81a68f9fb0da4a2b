// What FACTORS reports: the lines of the analysis (design, table, means, effects) that the report
// page shows and the printed report carries, and the printed report itself.
#pragma once

#include <string>
#include <vector>

#include "factors/factors_experiment.h"
#include "platform/files/report_printer.h"

namespace suite::factors {

constexpr const char* kReportTitle = "ANALYSIS OF VARIANCE";

// The analysis as lines of at most 77 characters: the design and level, the table (source, df,
// SS, MS, F, the table's F, p and the decision), the means of the levels (and cells or runs), the
// effects of a factorial.
std::vector<std::string> AnalysisLines(const FactorsDesign& design, const AnovaTable& table);

// A number in at most `width` characters, right-aligned, with up to 7 significant digits.
std::string FittedNumber(double x, int width);

// The printed report: the heading of EXPT.CNF, the title box with the date, the process section,
// the design, every group's readings, the analysis and a box naming the significant sources;
// ends with a form feed.
std::string FactorsReportText(const std::string& heading, const FactorsExperiment& experiment,
                              const AnovaTable& table);

}  // namespace suite::factors
