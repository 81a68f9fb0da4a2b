// The normal probability page: the readings' cells on normal paper, the fitted line, the
// tolerance lines and the figures.
#pragma once

#include <vector>

#include "cpkview/cpkview_state.h"
#include "platform/terminal/terminal.h"

namespace suite::cpk {

void DrawNormal(Terminal& t, CpkviewState& s, const std::vector<float>& readings);

}  // namespace suite::cpk
