// The findings of the run tests' rule set on the report programs' charts: the marks beside the
// points, the FINDINGS page (every finding, one line each) and the findings as CSV for scripts.
// All of them take their findings from the rule functions (charts/run_rules.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/block_refusal.h"
#include "charts/control_limits.h"
#include "charts/run_rules.h"
#include "platform/terminal/terminal.h"
#include "spcview/spcview_state.h"

namespace suite {

// The findings of the Xbar and R charts, and of the individual-measurements chart.
std::vector<RuleFinding> XbarRFindings(const ChartDataSet& block, const XbarRLimits& limits);
std::vector<RuleFinding> IndividualsFindings(const ChartDataSet& block,
                                             const IndividualLimits& limits);
// Both, for the findings output of the report program: the Xbar and R findings first; for
// attribute data the findings of their chart.
std::vector<RuleFinding> ReportFindings(const ChartDataSet& block);

// The FINDINGS page over the chart on the screen: every finding, pages with PgDn and PgUp, P
// prints every page, F2 puts the chart back as it was. `note` is shown when there is no finding
// ("INSUFFICIENT DATA", say).
void ShowFindingsPage(Terminal& t, SpcviewState& s);
// The lines of the page as the printer gets them.
std::string FindingsText(const SpcviewState& s);
// One line of the page: chart, rule, study-wide sample numbers, value of the last point.
std::string FindingLine(const SpcviewState& s, const RuleFinding& f);

// The findings as the CSV of `--findings`: a header line "chart,rule,first,last,value", then one
// line a finding: the chart, the rule ("WECO 2", or the suite's message), the study-wide sample
// numbers of its first and last points (on the individual-measurements chart the reading too,
// "12.3") and the last point's value as the FINDINGS page shows it. A line that is the same as
// one before is left out.
std::string FindingsCsvText(const ChartDataSet& block, const std::vector<RuleFinding>& findings);

// What the charts show when their limits or scales divide by zero, and what the findings output
// refuses a block with when the charts cannot be drawn.
inline constexpr std::string_view kDivisionByZeroText = "DIVISION BY ZERO.  CHECK DATA ENTERED.";

// A script's output made by `text`, where a block whose charts divide by zero is refused with
// kDivisionByZeroText, as the charts refuse it.
ScriptOutput RefusingDivisionByZero(std::function<std::string(const ChartDataSet& block)> text);

// `PROGRAM --block FILE --findings`: none when the command line does not ask for the findings;
// otherwise the status after writing them as CSV to standard output (0), or after a message on
// standard error for a block the program refuses (2). Nothing is drawn.
using FindingsOf = std::vector<RuleFinding> (*)(const ChartDataSet& block);
std::optional<int> WriteFindingsIfAsked(int argc, char** argv, ChartBlockCheck problem,
                                        FindingsOf findings);

}  // namespace suite
