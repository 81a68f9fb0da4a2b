// The attribute control charts: p (proportion defective), np (number defective), c (defects on a
// constant unit) and u (defects per unit). Pure functions over the block: the screen chart, the
// plot, the findings and the scripting outputs all take their centre, limits and points here.
//
// A sample of attribute data is a COUNT (defectives for P and NP, defects for C and U) of SIZE
// units inspected, kept in the block as Measurement(s, kAttributeCountSlot) and
// Measurement(s, kAttributeSizeSlot). Centre and limits as in D. C. Montgomery, Introduction to
// Statistical Quality Control, ch. 7:
//   p:  pbar = sum of defectives / sum of sizes,  pbar +- 3 sqrt(pbar (1 - pbar) / n_i)
//   np: n pbar +- 3 sqrt(n pbar (1 - pbar))
//   c:  cbar = mean count,                       cbar +- 3 sqrt(cbar)
//   u:  ubar = sum of defects / sum of sizes,    ubar +- 3 sqrt(ubar / n_i)
// A lower limit below 0 is 0. The centre comes from the block's CentreStandard when given, else
// from its base period's BaseCentre, else from the counted samples.
#pragma once

#include <string>
#include <vector>

#include "charts/chart_data_set.h"
#include "charts/data_kind.h"
#include "charts/run_rules.h"

namespace suite {

inline constexpr int kAttributeCountSlot = 1;
inline constexpr int kAttributeSizeSlot = 2;

// Where the centre line comes from.
enum class AttributeCentreSource { kSamples, kStandard, kBase };

// One sample of the chart: its block position, whether it is counted, its statistic (the
// proportion, number, count or count per unit) and the limits that hold for it.
struct AttributePoint {
  int sample = 0;
  bool counted = false;
  float count = 0;
  float size = 0;
  float value = 0;
  float lower = 0;
  float upper = 0;
  // The standard deviation of the statistic at this sample's size (0 when the centre is 0 or,
  // for P and NP, 1).
  float sigma = 0;
  // The point standardized against its own limits: (value - centre) / sigma; with a sigma of 0,
  // 0 on the centre and +-kBeyondEveryLimit off it.
  float standardized = 0;
};

inline constexpr float kBeyondEveryLimit = 1e6f;

struct AttributeChart {
  DataKind kind = DataKind::kOther;
  std::string chart;  // "P", "NP", "C" or "U": the chart's name in findings and outputs
  AttributeCentreSource source = AttributeCentreSource::kSamples;
  float centre = 0;
  // True when the limits differ between counted samples (P and U with varying sizes).
  bool varies = false;
  // Every sample of the block (1 to SampleCount), in order; skipped samples are left out.
  std::vector<AttributePoint> points;
  // Over the counted samples: their number, the sum of the counts and of the sizes.
  int countedSamples = 0;
  double totalCount = 0;
  double totalSize = 0;
};

// The statistic plotted for one sample of the kind: count / size for P and U, the count itself
// for NP and C. A size of 0 gives 0.
float AttributeValue(DataKind kind, float count, float size);

// The decimals the units inspected are shown with: none for whole units, else the fewest (up to
// 3) that show them, as U data's sizes may be any amount (23.5 square metres).
int UnitsDecimals(double units);

// A print template of `width` places for the units inspected, with their decimals.
std::string UnitsTemplate(double units, int width);

// The chart of an attribute block. Raises 11 (division by zero) when the centre is computed and
// no sample is counted, or the counted sizes sum to 0.
AttributeChart AttributeChartOf(const ChartDataSet& block);

// The chart as the run rules see it: the counted points standardized against their own limits,
// with limits at +-3 and the centre at 0, so that every rule set judges each point on its own
// sigma when the limits vary. The lower limit lies at -3 also where it was raised to 0: a
// standardized point there is never below -3.
RuleChart StandardizedRuleChart(const AttributeChart& chart);

// The findings of a rule set on the chart, judged on the standardized points, each with the
// value of its last point in the chart's own unit (as the FINDINGS page shows it):
// - the suite's own: every point beyond a limit ("P BEYOND CONTROL LIMIT") and every run of seven
//   on one side of the centre line ("RUN BELOW CENTRE LINE", "RUN ABOVE CENTRE LINE"), the runs
//   starting one position after the start of the test window as on the Xbar chart; with a
//   STANDARD centre (given limits) only the newest point and the last eight; with limits computed
//   from the samples nothing below eight counted points (AttributeRunTestsInsufficient);
// - WECO and NELSON: their rules 1 to 4.
std::vector<RuleFinding> AttributeFindings(RuleSet set, const AttributeChart& chart);
// True when the suite's run tests do not run: limits computed from fewer than eight points.
bool AttributeRunTestsInsufficient(const AttributeChart& chart);
// The message of the run tests on the chart screen: "INSUFFICIENT DATA", else the first
// finding's text, else empty.
std::string AttributeFindingMessage(RuleSet set, const AttributeChart& chart,
                                    const std::vector<RuleFinding>& findings);

}  // namespace suite
