// VARTWO's sections of the printed report.
#pragma once

#include "hypothesis/var_two.h"
#include "workbench/report.h"

namespace suite {

// The printed report's hypothesis and results sections.
void PrintHypothesisSection(ReportPrinter& out, const TwoVariancesResult& result);
void PrintResultsSection(ReportPrinter& out, const TwoVariancesResult& result);

}  // namespace suite
