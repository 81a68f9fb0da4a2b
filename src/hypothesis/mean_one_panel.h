// MEANONE's result panel: the left box of the report page.
#pragma once

#include "hypothesis/mean_one.h"
#include "platform/terminal/terminal.h"
#include "workbench/experiment.h"

namespace suite {

// The report page's left box (bright white on light blue).
void DrawResultPanel(Terminal& term, const SingleMeanResult& result,
                     const ExperimentRecord& experiment);

}  // namespace suite
