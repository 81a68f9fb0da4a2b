// MEANTWO's sections of the printed report.
#pragma once

#include "hypothesis/mean_two.h"
#include "workbench/report.h"

namespace suite {

// The printed report's hypothesis and results sections (print column 6; the results section
// ends with the decision box unless the calculation stopped).
void PrintHypothesisSection(ReportPrinter& out, const TwoMeansResult& result);
void PrintResultsSection(ReportPrinter& out, const TwoMeansResult& result);

}  // namespace suite
