// The histogram page: the bars over the cells and the class table.
#pragma once

#include <vector>

#include "cpkview/cpkview_state.h"
#include "platform/terminal/terminal.h"

namespace suite::cpk {

void DrawHistogram(Terminal& t, CpkviewState& s, const std::vector<float>& readings);

}  // namespace suite::cpk
