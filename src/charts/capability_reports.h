// The capability module's reports as the report program's menu offers them, in the menu's order:
// the report code the block carries to CPKVIEW and the label of the menu item, which is also the
// name over the report's chart.
#pragma once

namespace suite {

struct CapabilityReport {
  const char* code;   // ReportCode
  const char* label;  // the menu item, after its number
};

inline constexpr CapabilityReport kCapabilityReports[] = {
    {"HIS", "HISTOGRAM"},
    {"CAP", "CAPABILITY"},
    {"NORM", "NORMAL PROBABILITY CHART"},
};

}  // namespace suite
