// The attribute capability page (P, NP, C and U data): the cumulative rate of defectives or
// defects over the samples, with the exact 95 % interval of the whole study, and the figures.
#pragma once

#include <vector>

#include "cpkview/cpkview_state.h"
#include "platform/terminal/terminal.h"

namespace suite::cpk {

void DrawAttributeCapability(Terminal& t, CpkviewState& s, const std::vector<float>& readings);

}  // namespace suite::cpk
