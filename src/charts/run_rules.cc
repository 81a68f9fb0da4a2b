#include "charts/run_rules.h"

#include <algorithm>
#include <cmath>

namespace suite {
namespace {

// The wording of each rule on the chart screen, after "WECO n: " or "NELSON n: ".
constexpr const char* kBeyondLimit = "BEYOND CONTROL LIMIT";
constexpr const char* kRangeBeyondLimitText = "RANGE BEYOND LIMIT";

struct Sigma {
  float centre, one, two;  // the centre and its distance to the 1- and 2-sigma lines
};

// The tests of one point against a line at the chart's tolerance: on the line is inside.
bool Above(const RuleChart& c, float v, float line) {
  return v > line + c.tolerance;
}
bool Below(const RuleChart& c, float v, float line) {
  return v < line - c.tolerance;
}

Sigma SigmaOf(const RuleChart& c) {
  const float sigma = (c.upper - c.centre) / 3.0f;
  return {c.centre, sigma, 2 * sigma};
}

class Collector {
 public:
  Collector(const RuleChart& chart, const char* set) : chart_(chart), set_(set) {}

  void Add(int rule, const char* wording, int firstIndex, int lastIndex) {
    RuleFinding f;
    f.chart = chart_.chart;
    f.rule = rule;
    f.text = std::string(set_) + " " + std::to_string(rule) + ": " + wording;
    f.first = chart_.points[static_cast<size_t>(firstIndex)].sample;
    f.last = chart_.points[static_cast<size_t>(lastIndex)].sample;
    f.value = chart_.points[static_cast<size_t>(lastIndex)].value;
    f.lastPoint = lastIndex;
    f.firstReading = chart_.points[static_cast<size_t>(firstIndex)].reading;
    f.lastReading = chart_.points[static_cast<size_t>(lastIndex)].reading;
    found_.push_back(std::move(f));
  }

  // By the sample that ends a finding, then by rule; readings of one sample keep their order.
  std::vector<RuleFinding> Take() {
    std::stable_sort(found_.begin(), found_.end(), [&](const RuleFinding& a, const RuleFinding& b) {
      return a.last != b.last ? a.last < b.last : a.rule < b.rule;
    });
    return std::move(found_);
  }

 private:
  const RuleChart& chart_;
  const char* set_;
  std::vector<RuleFinding> found_;
};

float ValueAt(const RuleChart& c, int k) {
  return c.points[static_cast<size_t>(k)].value;
}

// Rule 1 of both sets: one point beyond a control limit (a range chart: above its upper limit).
void BeyondLimit(const RuleChart& c, Collector& out) {
  for (int k = 0; k < static_cast<int>(c.points.size()); ++k) {
    const float v = ValueAt(c, k);
    if (Above(c, v, c.upper) || (!c.rangeChart && Below(c, v, c.lower)))
      out.Add(1, c.rangeChart ? kRangeBeyondLimitText : kBeyondLimit, k, k);
  }
}

// "m of w successive points beyond d sigma on the same side": the window of w points ending at
// k holds at least m points beyond the line, the point k among them (a window whose last point
// is not beyond was already found at an earlier point). Near the chart's start the window holds
// the points there are, so two beyond at the first two points are found at the second.
void CountBeyond(const RuleChart& c, int rule, const char* wording, int m, int w, float distance,
                 Collector& out) {
  const float centre = c.centre;
  const int n = static_cast<int>(c.points.size());
  for (int k = m - 1; k < n; ++k) {
    for (int side : {1, -1}) {
      auto beyond = [&](int i) {
        const float v = ValueAt(c, i);
        return side > 0 ? Above(c, v, centre + distance) : Below(c, v, centre - distance);
      };
      if (!beyond(k)) continue;
      int count = 0, first = k;
      for (int i = std::max(0, k - w + 1); i <= k; ++i) {
        if (beyond(i)) {
          if (count == 0) first = i;
          ++count;
        }
      }
      if (count >= m) out.Add(rule, wording, first, k);
    }
  }
}

// A property of every point of the window of w ending at k, tested for each k.
template <typename Test>
void EveryWindow(const RuleChart& c, int rule, const char* wording, int w, Test test,
                 Collector& out) {
  const int n = static_cast<int>(c.points.size());
  for (int k = w - 1; k < n; ++k)
    if (test(k - w + 1, k)) out.Add(rule, wording, k - w + 1, k);
}

bool AllOnOneSide(const RuleChart& c, int from, int to) {
  bool above = true, below = true;
  for (int i = from; i <= to; ++i) {
    above = above && Above(c, ValueAt(c, i), c.centre);
    below = below && Below(c, ValueAt(c, i), c.centre);
  }
  return above || below;
}

}  // namespace

std::optional<RuleSet> ParseRuleSet(std::string_view text) {
  if (text.empty() || text == "SUITE") return RuleSet::kSuite;
  if (text == "WECO") return RuleSet::kWeco;
  if (text == "NELSON") return RuleSet::kNelson;
  return std::nullopt;
}

RuleSet RuleSetOf(const ChartDataSet& block) {
  return ParseRuleSet(block.RuleSet).value_or(RuleSet::kSuite);
}

std::vector<RuleFinding> WecoFindings(const RuleChart& c) {
  Collector out(c, "WECO");
  // 1. Any single point falls outside the 3-sigma limit.
  BeyondLimit(c, out);
  if (c.rangeChart) return out.Take();
  const Sigma s = SigmaOf(c);
  // 2. Two out of three successive points fall beyond the 2-sigma limit, on the same side of
  //    the centre line.
  CountBeyond(c, 2, "2 OF 3 BEYOND 2 SIGMA", 2, 3, s.two, out);
  // 3. Four out of five successive points fall beyond the 1-sigma limit, on the same side of
  //    the centre line.
  CountBeyond(c, 3, "4 OF 5 BEYOND 1 SIGMA", 4, 5, s.one, out);
  // 4. Eight successive points fall on the same side of the centre line.
  EveryWindow(
      c, 4, "8 ON ONE SIDE", 8, [&](int a, int b) { return AllOnOneSide(c, a, b); }, out);
  return out.Take();
}

std::vector<RuleFinding> NelsonFindings(const RuleChart& c) {
  Collector out(c, "NELSON");
  // 1. One point is more than 3 standard deviations from the mean.
  BeyondLimit(c, out);
  if (c.rangeChart) return out.Take();
  const Sigma s = SigmaOf(c);
  // 2. Nine (or more) points in a row are on the same side of the mean.
  EveryWindow(
      c, 2, "9 ON ONE SIDE", 9, [&](int a, int b) { return AllOnOneSide(c, a, b); }, out);
  // 3. Six (or more) points in a row are continually increasing (or decreasing).
  EveryWindow(
      c, 3, "6 RISING OR FALLING", 6,
      [&](int a, int b) {
        bool rising = true, falling = true;
        for (int i = a + 1; i <= b; ++i) {
          rising = rising && Above(c, ValueAt(c, i), ValueAt(c, i - 1));
          falling = falling && Below(c, ValueAt(c, i), ValueAt(c, i - 1));
        }
        return rising || falling;
      },
      out);
  // 4. Fourteen (or more) points in a row alternate in direction, increasing then decreasing.
  EveryWindow(
      c, 4, "14 ALTERNATING", 14,
      [&](int a, int b) {
        for (int i = a + 1; i <= b; ++i) {
          const float step = ValueAt(c, i) - ValueAt(c, i - 1);
          if (std::fabs(step) <= c.tolerance) return false;
          if (i > a + 1) {
            const float before = ValueAt(c, i - 1) - ValueAt(c, i - 2);
            if ((step > 0) == (before > 0)) return false;
          }
        }
        return true;
      },
      out);
  // 5. Two (or three) out of three points in a row are more than 2 standard deviations from the
  //    mean in the same direction.
  CountBeyond(c, 5, "2 OF 3 BEYOND 2 SIGMA", 2, 3, s.two, out);
  // 6. Four (or five) out of five points in a row are more than 1 standard deviation from the
  //    mean in the same direction.
  CountBeyond(c, 6, "4 OF 5 BEYOND 1 SIGMA", 4, 5, s.one, out);
  // 7. Fifteen points in a row are all within 1 standard deviation of the mean on either side
  //    of the mean.
  EveryWindow(
      c, 7, "15 WITHIN 1 SIGMA", 15,
      [&](int a, int b) {
        for (int i = a; i <= b; ++i) {
          const float v = ValueAt(c, i);
          if (Above(c, v, s.centre + s.one) || Below(c, v, s.centre - s.one)) return false;
        }
        return true;
      },
      out);
  // 8. Eight points in a row exist, but none within 1 standard deviation of the mean, and the
  //    points are in both directions from the mean.
  EveryWindow(
      c, 8, "8 OUTSIDE 1 SIGMA", 8,
      [&](int a, int b) {
        bool above = false, below = false;
        for (int i = a; i <= b; ++i) {
          const float v = ValueAt(c, i);
          if (Above(c, v, s.centre + s.one)) {
            above = true;
          } else if (Below(c, v, s.centre - s.one)) {
            below = true;
          } else {
            return false;
          }
        }
        return above && below;
      },
      out);
  return out.Take();
}

bool InsufficientForRunTests(const XbarRLimits& limits, int points) {
  return !limits.LimitsSpecified && points < 8;
}

std::vector<RuleFinding> SuiteFindings(const XbarRLimits& limits, const RuleChart& xbarChart,
                                       const RuleChart& rangeChart) {
  std::vector<RuleFinding> found;
  const int n = static_cast<int>(std::min(xbarChart.points.size(), rangeChart.points.size()));
  if (n == 0 || InsufficientForRunTests(limits, n)) return found;
  auto xb = [&](int k) { return xbarChart.points[static_cast<size_t>(k - 1)].value; };
  auto r = [&](int k) { return rangeChart.points[static_cast<size_t>(k - 1)].value; };
  auto add = [&](const RuleChart& chart, const char* text, int from, int to) {
    RuleFinding f;
    f.chart = chart.chart;
    f.text = text;
    f.first = chart.points[static_cast<size_t>(from - 1)].sample;
    f.last = chart.points[static_cast<size_t>(to - 1)].sample;
    f.value = chart.points[static_cast<size_t>(to - 1)].value;
    f.lastPoint = to - 1;
    found.push_back(std::move(f));
  };

  // The test window: every point with calculated limits, the last eight with specified ones.
  const int first = limits.LimitsSpecified ? std::max(1, n - 7) : 1;
  const int last = n;

  // Points beyond a limit: every point with calculated limits, the newest with specified ones.
  for (int k = limits.LimitsSpecified ? n : 1; k <= n; ++k) {
    if (xb(k) < limits.LclXbar || xb(k) > limits.UclXbar) add(xbarChart, kXbarBeyondLimit, k, k);
    if (r(k) > limits.UclRange) add(rangeChart, kRangeBeyondLimit, k, k);
  }

  auto all = [&](auto value, int m, int count, auto pass) {
    for (int k = m; k < m + count; ++k)
      if (!pass(value(k))) return false;
    return true;
  };
  const float cx = limits.CentreXbar, cr = limits.CentreRange;
  auto below = [](float centre) { return [centre](float v) { return v < centre; }; };
  auto above = [](float centre) { return [centre](float v) { return v > centre; }; };

  // Runs of seven, starting one position after the start of the window.
  for (int m = first + 1; m <= last - 6; ++m) {
    if (all(xb, m, 7, below(cx))) add(xbarChart, kRunBelowCentre, m, m + 6);
    if (all(r, m, 7, below(cr))) add(rangeChart, kRunBelowRbar, m, m + 6);
    if (all(xb, m, 7, above(cx))) add(xbarChart, kRunAboveCentre, m, m + 6);
    if (all(r, m, 7, above(cr))) add(rangeChart, kRunAboveRbar, m, m + 6);
  }

  // Trends of eight: seven strict steps in one direction.
  auto steps = [](auto value, int m, bool up) {
    for (int k = m + 1; k < m + 8; ++k)
      if (!(up ? value(k) > value(k - 1) : value(k) < value(k - 1))) return false;
    return true;
  };
  for (int m = first; m <= last - 7; ++m) {
    if (steps(xb, m, true)) add(xbarChart, kUpwardTrend, m, m + 7);
    if (steps(r, m, true)) add(rangeChart, kUpwardTrend, m, m + 7);
    if (steps(xb, m, false)) add(xbarChart, kDownwardTrend, m, m + 7);
    if (steps(r, m, false)) add(rangeChart, kDownwardTrend, m, m + 7);
  }
  return found;
}

namespace {

// The tolerance of a chart of readings of the block's decimals: half a resolution step over the
// readings one point is made of (the averages of n readings are multiples of u / n; ranges and
// single readings multiples of u).
float ToleranceOf(const ChartDataSet& block, int readingsPerPoint) {
  const int digits = std::clamp<int>(block.DecimalDigits, 0, 9);
  const float u = static_cast<float>(std::pow(10.0, -digits));
  return u / (2.0f * static_cast<float>(std::max(1, readingsPerPoint)));
}

RuleChart PairedChart(const ChartDataSet& block, const XbarRLimits& limits, bool movingRanges,
                      bool upper) {
  RuleChart c;
  c.chart = upper ? (movingRanges ? "IND" : "XBAR") : (movingRanges ? "MR" : "R");
  c.rangeChart = !upper;
  c.upper = upper ? limits.UclXbar : limits.UclRange;
  c.centre = upper ? limits.CentreXbar : limits.CentreRange;
  c.lower = upper ? limits.LclXbar : 0;
  c.tolerance = ToleranceOf(block, upper && !movingRanges ? block.SubgroupSize : 1);
  const int last = SampleCountOf(block);
  bool firstCounted = true;
  for (int s = 1; s <= last; ++s) {
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    const bool noPoint = !upper && movingRanges && firstCounted;
    firstCounted = false;
    if (noPoint) continue;
    c.points.push_back({upper ? block.SampleAverage[s] : block.SampleRange[s], s});
  }
  return c;
}

}  // namespace

RuleChart UpperRuleChart(const ChartDataSet& block, const XbarRLimits& limits, bool movingRanges) {
  return PairedChart(block, limits, movingRanges, true);
}

RuleChart LowerRuleChart(const ChartDataSet& block, const XbarRLimits& limits, bool movingRanges) {
  return PairedChart(block, limits, movingRanges, false);
}

RuleChart IndividualsRuleChart(const ChartDataSet& block, const IndividualLimits& limits) {
  RuleChart c;
  c.chart = "IND";
  c.upper = limits.UpperLimit;
  c.centre = limits.Centre;
  c.lower = limits.LowerLimit;
  c.tolerance = ToleranceOf(block, 1);
  const int last = SampleCountOf(block);
  const int size = std::clamp<int>(block.SubgroupSize, 0, kMaxSubgroup);
  for (int s = 1; s <= last; ++s) {
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    for (int j = 1; j <= size; ++j)
      if (!IsNotGiven(block.Measurement[s][j])) c.points.push_back({block.Measurement[s][j], s, j});
  }
  return c;
}

std::vector<RuleFinding> ChartFindings(RuleSet set, const RuleChart& chart) {
  switch (set) {
    case RuleSet::kWeco:
      return WecoFindings(chart);
    case RuleSet::kNelson:
      return NelsonFindings(chart);
    case RuleSet::kSuite:
      break;
  }
  return {};
}

std::vector<RuleFinding> PairedFindings(RuleSet set, const XbarRLimits& limits,
                                        const RuleChart& upper, const RuleChart* lower) {
  if (set == RuleSet::kSuite) {
    if (!lower) return {};
    // A moving-range chart has no point for the first reading: the suite's tests take the centre
    // line in its place, which no test counts beyond a limit or in a run.
    RuleChart aligned = *lower;
    if (aligned.points.size() + 1 == upper.points.size())
      aligned.points.insert(aligned.points.begin(), {limits.CentreRange, upper.points[0].sample});
    return SuiteFindings(limits, upper, aligned);
  }
  std::vector<RuleFinding> merged = ChartFindings(set, upper);
  if (lower) {
    std::vector<RuleFinding> more = ChartFindings(set, *lower);
    std::vector<RuleFinding> out;
    std::merge(merged.begin(), merged.end(), more.begin(), more.end(), std::back_inserter(out),
               [](const RuleFinding& a, const RuleFinding& b) { return a.last < b.last; });
    merged = std::move(out);
  }
  return merged;
}

std::string FirstFindingMessage(RuleSet set, const XbarRLimits& limits, int points,
                                const std::vector<RuleFinding>& findings) {
  if (set == RuleSet::kSuite && InsufficientForRunTests(limits, points)) return kInsufficientData;
  return findings.empty() ? std::string() : findings.front().text;
}

std::vector<int> FindingMarks(const std::vector<RuleFinding>& findings, const std::string& chart) {
  std::vector<int> marks(kMaxSamples + 1, 0);
  for (const RuleFinding& f : findings) {
    if (f.chart != chart || f.rule <= 0 || f.last < 1 || f.last > kMaxSamples) continue;
    int& m = marks[static_cast<size_t>(f.last)];
    if (m == 0 || f.rule < m) m = f.rule;
  }
  return marks;
}

int StudySampleNumber(const ChartDataSet& block, int position) {
  return block.FirstSampleNo + position - 1;
}

std::string RuleName(RuleSet set, const RuleFinding& f) {
  switch (set) {
    case RuleSet::kWeco:
      return "WECO " + std::to_string(f.rule);
    case RuleSet::kNelson:
      return "NELSON " + std::to_string(f.rule);
    case RuleSet::kSuite:
      break;
  }
  return f.text;
}

std::string FindingsCsv(const ChartDataSet& block, RuleSet set,
                        const std::vector<RuleFinding>& findings) {
  std::string out = "chart,rule,first,last\n";
  for (const RuleFinding& f : findings) {
    out += f.chart + "," + RuleName(set, f) + "," +
           std::to_string(StudySampleNumber(block, f.first)) + "," +
           std::to_string(StudySampleNumber(block, f.last)) + "\n";
  }
  return out;
}

}  // namespace suite
