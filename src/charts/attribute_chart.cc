/*
 * Turns a block of counts and sample sizes into a P, NP, C or U chart and looks for out-of-control
 * signals in it. AttributeChartOf first collects points and totals, then settles the centre, and
 * only then gives each point its own sigma, limits and standardized value. The rule tests work on
 * the standardized values, so points with different limits share one scale of -3 to 3.
 * AttributeFindings then puts the plotted statistic back into each finding, and
 * AttributeFindingMessage picks the text to show.
 */
#include "charts/attribute_chart.h"

#include <algorithm>
#include <cmath>

#include "platform/core/error.h"

namespace suite {
namespace {

// The sigma of the statistic at one sample size, around the centre in the chart's unit.
double SigmaOf(DataKind kind, double centre, double size) {
  // Zero means that no spread can be given, for example for an empty sample or a fraction of 0 or
  // 1; the limits then fall together on the centre. A P chart with centre 0.1 and size 100 gives
  // sqrt(0.09 / 100) = 0.03.
  switch (kind) {
    case DataKind::kP:
      return size > 0 && centre > 0 && centre < 1 ? std::sqrt(centre * (1 - centre) / size) : 0;
    case DataKind::kNp: {
      if (size <= 0) return 0;
      // The NP centre is a count, so the fraction depends on this sample's size: 10 in 100 gives p
      // = 0.1 and a sigma of sqrt(10 x 0.9) = 3.
      double p = centre / size;
      return p > 0 && p < 1 ? std::sqrt(centre * (1 - p)) : 0;
    }
    case DataKind::kC:
      return centre > 0 ? std::sqrt(centre) : 0;
    case DataKind::kU:
      return size > 0 && centre > 0 ? std::sqrt(centre / size) : 0;
    default:
      return 0;
  }
}

}  // namespace

float AttributeValue(DataKind kind, float count, float size) {
  if (kind == DataKind::kP || kind == DataKind::kU) return size > 0 ? count / size : 0;
  return count;
}

// Multiplies by ten until the value is whole within a small tolerance, which absorbs float
// residue: 0.25 becomes 2.5, then 25, so it needs 2. Values needing more than three decimals get
// 3.
int UnitsDecimals(double units) {
  double scaled = units;
  for (int decimals = 0; decimals < 3; ++decimals, scaled *= 10)
    if (std::fabs(scaled - std::round(scaled)) < 1e-4 * std::max(1.0, std::fabs(scaled)))
      return decimals;
  return 3;
}

// The width includes the point, so it must be at least decimals + 1, or the count of leading marks
// turns negative. Units of 0.25 in width 6 give ###.##.
std::string UnitsTemplate(double units, int width) {
  const int decimals = UnitsDecimals(units);
  if (decimals == 0) return std::string(static_cast<size_t>(width), '#');
  return std::string(static_cast<size_t>(width - 1 - decimals), '#') + "." +
         std::string(static_cast<size_t>(decimals), '#');
}

AttributeChart AttributeChartOf(const ChartDataSet& block) {
  AttributeChart chart;
  chart.kind = DataKindOf(block);
  chart.chart = std::string(DataKindText(chart.kind));
  const int samples = SampleCountOf(block);
  // Negative until the first counted sample sets the size the others are compared with.
  double firstSize = -1;
  for (int s = 1; s <= samples; ++s) {
    // A skipped sample gets no point at all, whereas one that is merely not counted is plotted but
    // stays out of the totals and the rule tests.
    if (IsSkippedStatus(block.SampleStatus[s])) continue;
    AttributePoint p;
    p.sample = s;
    p.counted = IsCountedStatus(block.SampleStatus[s]);
    p.count = block.Measurement[s][kAttributeCountSlot];
    p.size = block.Measurement[s][kAttributeSizeSlot];
    p.value = AttributeValue(chart.kind, p.count, p.size);
    if (p.counted) {
      ++chart.countedSamples;
      chart.totalCount += p.count;
      chart.totalSize += p.size;
      if (firstSize < 0) firstSize = p.size;
      if (p.size != firstSize) chart.varies = true;
    }
    chart.points.push_back(p);
  }
  if (chart.kind != DataKind::kP && chart.kind != DataKind::kU) chart.varies = false;

  double centre = 0;
  // A given standard comes before a base period, and both before the block's own data. Only the
  // last needs counted samples, so the errors are raised in that branch, ahead of the divisions.
  if (block.CentreStandard > 0) {
    chart.source = AttributeCentreSource::kStandard;
    centre = block.CentreStandard;
  } else if (HasBasePeriod(block)) {
    chart.source = AttributeCentreSource::kBase;
    centre = block.BaseCentre;
  } else {
    if (chart.countedSamples == 0) RaiseError(11);
    switch (chart.kind) {
      case DataKind::kP:
      case DataKind::kU:
        if (chart.totalSize <= 0) RaiseError(11);
        // Pooled, so large samples weigh more: 2 in 10 and 3 in 90 give 5 / 100 = 0.05, not the
        // mean of the two fractions.
        centre = chart.totalCount / chart.totalSize;
        break;
      default:  // NP and C: the mean count
        centre = chart.totalCount / chart.countedSamples;
        break;
    }
  }
  chart.centre = static_cast<float>(centre);
  // Needs a second pass because the centre is known only after all samples are summed.
  for (AttributePoint& p : chart.points) {
    const double sigma = SigmaOf(chart.kind, centre, p.size);
    p.sigma = static_cast<float>(sigma);
    p.upper = static_cast<float>(centre + 3 * sigma);
    // Flooring the limit at zero agrees with the standardized test: with a C centre of 4 the sigma
    // is 2, and a count of 0 stands at -2, inside -3.
    p.lower = static_cast<float>(std::max(0.0, centre - 3 * sigma));
    const double off = p.value - centre;
    if (sigma > 0) {
      p.standardized = static_cast<float>(off / sigma);
    } else {
      // Without a sigma there is nothing to divide by, so a value off the centre counts as beyond
      // any limit on its side.
      p.standardized = off == 0 ? 0.0f : (off > 0 ? kBeyondEveryLimit : -kBeyondEveryLimit);
    }
  }
  return chart;
}

RuleChart StandardizedRuleChart(const AttributeChart& chart) {
  RuleChart rules;
  rules.chart = chart.chart;
  rules.upper = 3;
  rules.centre = 0;
  rules.lower = -3;
  // Standardized values are computed in double and rounded once: a thousandth of a sigma is
  // well below any difference one count can make.
  rules.tolerance = 1e-4f;
  for (const AttributePoint& p : chart.points) {
    // Leaving out uncounted points makes their neighbours adjacent for the run tests; the sample
    // number is kept so that findings still name the right samples.
    if (p.counted) rules.points.push_back({p.standardized, p.sample, 0});
  }
  return rules;
}

namespace {

// The suite's own tests on one chart: beyond a limit, then runs of seven, in the order of their
// precedence.
std::vector<RuleFinding> SuiteAttributeFindings(const AttributeChart& chart,
                                                const RuleChart& rules) {
  std::vector<RuleFinding> found;
  const int n = static_cast<int>(rules.points.size());
  if (n == 0 || AttributeRunTestsInsufficient(chart)) return found;
  // Against a given standard only the latest point is tested for the limits, and only the seven
  // latest points for a run. With n = 20, first is 13 and the one run tried is 14 to 20.
  const bool given = chart.source == AttributeCentreSource::kStandard;
  auto z = [&](int k) { return rules.points[static_cast<size_t>(k - 1)].value; };
  auto add = [&](const std::string& text, int from, int to) {
    RuleFinding f;
    f.chart = rules.chart;
    f.text = text;
    f.first = rules.points[static_cast<size_t>(from - 1)].sample;
    f.last = rules.points[static_cast<size_t>(to - 1)].sample;
    f.value = z(to);
    // Stored from 0, as an index into the counted points, while k counts from 1; AttributeFindings
    // looks the point up by it.
    f.lastPoint = to - 1;
    found.push_back(std::move(f));
  };
  const int first = given ? std::max(1, n - 7) : 1;
  const std::string beyond = chart.chart + " BEYOND CONTROL LIMIT";
  for (int k = given ? n : 1; k <= n; ++k) {
    if (z(k) > rules.upper + rules.tolerance || z(k) < rules.lower - rules.tolerance)
      add(beyond, k, k);
  }
  auto run = [&](int m, bool above) {
    for (int k = m; k < m + 7; ++k)
      if (!(above ? z(k) > rules.centre : z(k) < rules.centre)) return false;
    return true;
  };
  // Runs begin at the second point at the earliest, so one needs eight points. A longer run is
  // reported once for each start: points 2 to 10 on one side give three findings.
  for (int m = first + 1; m <= n - 6; ++m) {
    if (run(m, false)) add(kRunBelowCentre, m, m + 6);
    if (run(m, true)) add(kRunAboveCentre, m, m + 6);
  }
  return found;
}

}  // namespace

// A given standard needs no minimum, because the centre does not come from the samples being
// judged.
bool AttributeRunTestsInsufficient(const AttributeChart& chart) {
  return chart.source != AttributeCentreSource::kStandard && chart.countedSamples < 8;
}

std::vector<RuleFinding> AttributeFindings(RuleSet set, const AttributeChart& chart) {
  const RuleChart rules = StandardizedRuleChart(chart);
  std::vector<RuleFinding> found;
  if (set == RuleSet::kSuite) {
    found = SuiteAttributeFindings(chart, rules);
  } else {
    // Findings of the other rule sets pass only up to rule number 4.
    for (RuleFinding& f : ChartFindings(set, rules))
      if (f.rule <= 4) found.push_back(std::move(f));
  }
  // The value the page shows is the point's own statistic, not its standardized value.
  std::vector<const AttributePoint*> counted;
  for (const AttributePoint& p : chart.points)
    if (p.counted) counted.push_back(&p);
  // Works only while this list uses the same filter and order as StandardizedRuleChart, since
  // lastPoint is a position among the counted points.
  for (RuleFinding& f : found) f.value = counted.at(static_cast<size_t>(f.lastPoint))->value;
  return found;
}

std::string AttributeFindingMessage(RuleSet set, const AttributeChart& chart,
                                    const std::vector<RuleFinding>& findings) {
  // Has to come first: with too few samples the suite's findings are empty, which would otherwise
  // read as a chart without signals.
  if (set == RuleSet::kSuite && AttributeRunTestsInsufficient(chart)) return kInsufficientData;
  // The first finding decides the message, so in the suite's set a point beyond a limit outranks a
  // run.
  return findings.empty() ? std::string() : findings.front().text;
}

}  // namespace suite
