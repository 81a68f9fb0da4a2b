// The capability module's reports as the report program's menu offers them, in the menu's order:
// the report code the block carries to CPKVIEW and the label of the menu item, which is also the
// name over the report's chart.
#pragma once

#include "charts/chart_codes.h"

namespace suite {

struct CapabilityReport {
  const char* code;   // ReportCode (the literals of chart_codes.h, so ended by a null)
  const char* label;  // the menu item, after its number
};

inline constexpr CapabilityReport kCapabilityReports[] = {
    {kReportHistogram.data(), "HISTOGRAM"},
    {kReportCapability.data(), "CAPABILITY"},
    {kReportNormal.data(), "NORMAL PROBABILITY CHART"},
};

}  // namespace suite
