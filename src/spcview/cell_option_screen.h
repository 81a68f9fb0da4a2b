// The report program's option screen of the histogram and capability reports, which asks for the
// cell options (charts/cell_options.h).
#pragma once

#include "platform/terminal/terminal.h"

namespace suite {

enum class CellReport { kHistogram, kCapability };

struct SpcviewState;

// The option screen ("HISTOGRAM" or "CAPABILITY"): the number of cells, the method, and for
// methods 2 and 3 the first cell and the width; F1 asks for a plot range (capability only).
// Starts from all-zero settings. Returns 60 when the user left with F2, else 0.
int AskCellOptions(Terminal& t, SpcviewState& s, CellReport report);

}  // namespace suite
