// The rule sets of the run tests: the suite's own run tests (every finding, not only the first),
// the Western Electric rules and Nelson's rules. Pure functions over a chart's counted points and
// its limits in force; the screen charts, the findings page and the findings output of the report
// programs all take their findings from here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_data_set.h"
#include "charts/control_limits.h"

namespace suite {

enum class RuleSet { kSuite, kWeco, kNelson };

// The block's RuleSet text: empty or "SUITE", "WECO", "NELSON"; none for anything else.
std::optional<RuleSet> ParseRuleSet(std::string_view text);
// The rule set of a block; a text ParseRuleSet does not know counts as the suite's own.
RuleSet RuleSetOf(const ChartDataSet& block);

// One counted point of a chart: its value and the sample's position in the block (1 to 100);
// on the individual-measurements chart also the reading's place in its sample (1 to 6), else 0.
struct RulePoint {
  float value = 0;
  int sample = 0;
  int reading = 0;
};

// One chart as the rules see it: its name in the findings ("XBAR", "R", "IND", "MR"), its
// counted points in order and its limits in force. A range chart (R, MR) has no lower limit
// and is tested against its upper limit only.
struct RuleChart {
  std::string chart;
  std::vector<RulePoint> points;
  float upper = 0;
  float centre = 0;
  float lower = 0;
  bool rangeChart = false;
  // Values closer than this are equal: a point this near a line lies on it, and two points this
  // near each other neither rise nor fall. The charts built from a block take a fraction of the
  // data's resolution (below any difference readings of that many decimals can make), so that
  // single-precision noise in averages and limits makes no finding.
  float tolerance = 0;
};

// One finding: the chart, the rule's number in its set (0 for the suite's own tests), the text
// that names it on the chart screen, the block positions of its first and last points and the
// value of its last point.
struct RuleFinding {
  std::string chart;
  int rule = 0;
  std::string text;
  int first = 0;
  int last = 0;
  float value = 0;
  // The place of the last point among the chart's points (from 0).
  int lastPoint = 0;
  // The readings of the first and last points in their samples (RulePoint::reading).
  int firstReading = 0;
  int lastReading = 0;

  bool operator==(const RuleFinding&) const = default;
};

// Every finding of the Western Electric rules, ordered by the point that ends it, then by rule.
// Sigma of the plotted statistic is (upper - centre) / 3. A point on a line (within the chart's
// tolerance) counts as inside it for every rule: it is neither beyond a limit nor beyond a sigma
// line, it is within 1 sigma, and on the centre it is on neither side. At the chart's start the
// "m of w" windows hold the points there are.
std::vector<RuleFinding> WecoFindings(const RuleChart& chart);
// Every finding of Nelson's rules, ordered as WecoFindings orders them.
std::vector<RuleFinding> NelsonFindings(const RuleChart& chart);

// Every window and point the suite's run tests flag, in the order of their precedence (points
// beyond a limit, runs of seven, trends of eight; the Xbar test before the range test of the same
// point or window). The first of them is the run tests' message unless the data are too few
// (InsufficientForRunTests). `xbar` and `range` hold the same samples.
std::vector<RuleFinding> SuiteFindings(const XbarRLimits& limits, const RuleChart& xbar,
                                       const RuleChart& range);
// True when calculated limits have fewer than eight counted points: the run tests do not run.
bool InsufficientForRunTests(const XbarRLimits& limits, int points);

// The two charts of the Xbar and R report as the rules see them. With movingRanges the first
// counted sample has no range point (a moving range starts at the second reading); the upper
// chart is then named "IND" and the lower "MR".
RuleChart UpperRuleChart(const ChartDataSet& block, const XbarRLimits& limits,
                         bool movingRanges = false);
RuleChart LowerRuleChart(const ChartDataSet& block, const XbarRLimits& limits,
                         bool movingRanges = false);
// The individual-measurements chart: every given measurement of the counted samples in order.
RuleChart IndividualsRuleChart(const ChartDataSet& block, const IndividualLimits& limits);

// Every finding of the block's rule set over two charts (upper first at a tie), merged in the
// order of the ending point; for the suite's set SuiteFindings. `lower` may be null.
std::vector<RuleFinding> PairedFindings(RuleSet set, const XbarRLimits& limits,
                                        const RuleChart& upper, const RuleChart* lower);
// The findings of one chart alone under a set (the suite's set has none on a chart of its own).
std::vector<RuleFinding> ChartFindings(RuleSet set, const RuleChart& chart);

// The message of the run tests under a set: the suite's as RunTests gives it, else the first
// finding's text or blanks.
std::string FirstFindingMessage(RuleSet set, const XbarRLimits& limits, int points,
                                const std::vector<RuleFinding>& findings);

// The lowest rule number of the findings of `chart` ending at each block position (index 0
// unused), 0 where none ends: what the charts write beside their points.
std::vector<int> FindingMarks(const std::vector<RuleFinding>& findings, const std::string& chart);

// Study-wide sample number of a block position.
int StudySampleNumber(const ChartDataSet& block, int position);

// The findings as CSV lines "chart,rule,first,last" with a header line, sample numbers
// study-wide; rule is the set's name and number ("WECO 2") or the suite's message.
std::string FindingsCsv(const ChartDataSet& block, RuleSet set,
                        const std::vector<RuleFinding>& findings);
// The rule column of one finding ("WECO 2", "NELSON 7", or the suite's message).
std::string RuleName(RuleSet set, const RuleFinding& finding);

}  // namespace suite
