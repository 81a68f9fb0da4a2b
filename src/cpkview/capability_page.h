// The capability page: the bars, the normal curve over them, the tolerance lines and the
// figures (a second page of them when they do not fit).
#pragma once

#include <vector>

#include "cpkview/cpkview_state.h"
#include "platform/terminal/terminal.h"

namespace suite::cpk {

void DrawCapability(Terminal& t, CpkviewState& s, const std::vector<float>& readings);

}  // namespace suite::cpk
