// CPKVIEW, the capability reporting module: the histogram ("HIS"), the capability report ("CAP")
// and the normal probability chart ("NORM") of the characteristic in the chart block, on the
// graphics screen of the block's display type. P prints the screen; F2 or Esc goes back to the
// report program with the block. Started during batch reporting (HandOffCode 210 or 200) it prints
// the three pages without waiting for keys and hands on to the data manager with code 200.
#pragma once

#include <string>

#include "charts/chart_data_set.h"

namespace suite {

int CpkviewMain(int argc, char** argv);

// What `--figures` writes of a block: every figure of the capability report as "name,value"
// lines. False, with the reason, when the figures cannot be worked out.
bool CapabilityFiguresText(const ChartDataSet& block, std::string& out, std::string& why);

}  // namespace suite
