// MEANONE's sections of the printed report.
#pragma once

#include "hypothesis/mean_one.h"
#include "workbench/report.h"

namespace suite {

// The printed report's hypothesis and results sections (print column 6).
void PrintHypothesisSection(ReportPrinter& out, const SingleMeanSpecification& spec,
                            const SingleMeanResult& result);
void PrintResultsSection(ReportPrinter& out, const SingleMeanResult& result);

}  // namespace suite
