// VARONE's sections of the printed report.
#pragma once

#include "hypothesis/var_one.h"
#include "workbench/report.h"

namespace suite {

// The printed report's hypothesis and results sections (print column 6).
void PrintHypothesisSection(ReportPrinter& out, const SingleVarianceSpecification& spec,
                            const SingleVarianceResult& result);
void PrintResultsSection(ReportPrinter& out, const SingleVarianceResult& result);

}  // namespace suite
