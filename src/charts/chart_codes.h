// The codes the control-chart programs leave in the block for the program they start: HandOffCode
// says what to do on arrival, ReportCode which page the capability module shows. The table of
// both is in docs/chart-data-set.md.
#pragma once

#include <cstdint>
#include <string_view>

namespace suite {

// HandOffCode.
// A start of the report program by the data manager's own menu (no request).
inline constexpr int16_t kHandOffNone = 0;
// An ordinary return: to the data manager, or from the plot and capability programs to the report
// program.
inline constexpr int16_t kHandOffReturn = 2;
// The data manager loads the next characteristic and starts its report program again.
inline constexpr int16_t kHandOffNextCharacteristic = 22;
// The data manager's ADD SAMPLES form asks for the characteristic's chart: the report program
// shows its control chart at once and, when it is left, goes back with kHandOffBackToForm, on
// which the data manager opens the form of that characteristic again.
inline constexpr int16_t kHandOffShowChart = 30;
inline constexpr int16_t kHandOffBackToForm = 31;
// Batch reporting goes on without a menu: the report program prints the charts, the data manager
// loads the next characteristic. The codes from here up are runs without the user.
inline constexpr int16_t kHandOffContinueBatch = 200;
// PENCHART draws one chart straight to the printer and goes back: 201 the control chart, 202 the
// capability chart, 203 the normal probability chart (the code less 200 is the chart's item).
inline constexpr int16_t kHandOffPlotFirst = 201;
inline constexpr int16_t kHandOffPlotLast = 203;
inline constexpr int16_t kHandOffPlotControlChart = kHandOffPlotFirst;
// Batch reporting begun from the report program's menu: the capability module prints its pages.
inline constexpr int16_t kHandOffBatchStarted = 210;

// ReportCode, before the capability module is started.
inline constexpr std::string_view kReportHistogram = "HIS";
inline constexpr std::string_view kReportCapability = "CAP";
inline constexpr std::string_view kReportNormal = "NORM";
// The attribute capability page, the one report of counted data (P, NP, C, U).
inline constexpr std::string_view kReportAttribute = "ATT";

}  // namespace suite
