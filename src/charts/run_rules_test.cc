#include "charts/run_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace suite {
namespace {

// A chart with centre 0 and limits +-3, so one sigma is 1; point k lies at block position k.
RuleChart Chart(const std::vector<float>& values, bool rangeChart = false) {
  RuleChart c;
  c.chart = rangeChart ? "R" : "XBAR";
  c.upper = 3;
  c.centre = 0;
  c.lower = -3;
  c.rangeChart = rangeChart;
  for (size_t k = 0; k < values.size(); ++k)
    c.points.push_back({values[k], static_cast<int>(k) + 1});
  return c;
}

// A finding as (rule, first, last).
struct Seen {
  int rule, first, last;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> Summary(const std::vector<RuleFinding>& found) {
  std::vector<Seen> out;
  for (const RuleFinding& f : found) out.push_back({f.rule, f.first, f.last});
  return out;
}

std::vector<float> Repeat(std::vector<float> pattern, size_t count) {
  std::vector<float> v;
  while (v.size() < count) v.push_back(pattern[v.size() % pattern.size()]);
  return v;
}

struct RuleCase {
  const char* name;
  std::vector<float> values;
  std::vector<Seen> weco;
  std::vector<Seen> nelson;
};

TEST(RunRules, FindingsOfBothSets) {
  const RuleCase cases[] = {
      {"beyond a limit, and one on it",
       {5, 0, 0, 3, 0, 0, -3.5},
       {{1, 1, 1}, {1, 7, 7}},
       {{1, 1, 1}, {1, 7, 7}}},
      {"two of three beyond 2 sigma", {2.5, 0, 2.5}, {{2, 1, 3}}, {{5, 1, 3}}},
      {"two of three, but on both sides", {2.5, -2.5, 0.5}, {}, {}},
      {"two of three, the same side around one below", {2.5, -2.5, 2.5}, {{2, 1, 3}}, {{5, 1, 3}}},
      {"four of five beyond 1 sigma", {1.5, 1.5, 0, 1.5, 1.5}, {{3, 1, 5}}, {{6, 1, 5}}},
      {"eight on one side, then nine", Repeat({0.5f}, 9), {{4, 1, 8}, {4, 2, 9}}, {{2, 1, 9}}},
      {"a point on the centre breaks a run", {0.5, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0.5}, {}, {}},
      {"six rising", {-0.3f, -0.2f, -0.1f, 0.1f, 0.2f, 0.3f}, {}, {{3, 1, 6}}},
      {"a tie ends a rise", {-0.3f, -0.2f, -0.2f, 0.1f, 0.2f, 0.3f}, {}, {}},
      {"fourteen alternating", Repeat({0.5f, -0.5f}, 14), {}, {{4, 1, 14}}},
      {"thirteen alternating", Repeat({0.5f, -0.5f}, 13), {}, {}},
      {"fourteen alternating but for the first turn",
       {-0.5f, -0.3f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f},
       {},
       {}},
      {"fourteen alternating but for the last turn",
       {0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.7f},
       {},
       {}},
      {"fifteen within 1 sigma", Repeat({0.1f, 0.1f, -0.1f, -0.1f}, 15), {}, {{7, 1, 15}}},
      {"eight outside 1 sigma on both sides", Repeat({1.5f, -1.5f}, 8), {}, {{8, 1, 8}}},
      {"eight outside 1 sigma on one side",
       Repeat({1.5f, 1.2f}, 8),
       {{3, 1, 4}, {3, 1, 5}, {3, 2, 6}, {3, 3, 7}, {3, 4, 8}, {4, 1, 8}},
       {{6, 1, 4}, {6, 1, 5}, {6, 2, 6}, {6, 3, 7}, {6, 4, 8}}},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(Summary(WecoFindings(Chart(c.values))), c.weco) << c.name;
    EXPECT_EQ(Summary(NelsonFindings(Chart(c.values))), c.nelson) << c.name;
  }
}

// The rules at the chart's first points and on the zone lines (sigma 1: the lines at +-1, +-2,
// the limits at +-3). At the start a window holds the points there are; a point on a line is
// inside it for every rule (not beyond it, within 1 sigma, on neither side of the centre).
TEST(RunRules, ChartStartAndZoneBoundaries) {
  const RuleCase cases[] = {
      {"two beyond 2 sigma at the first two points", {2.5, 2.5, 0}, {{2, 1, 2}}, {{5, 1, 2}}},
      {"the same two later", {0, 0, 0, 2.5, 2.5, 0}, {{2, 4, 5}}, {{5, 4, 5}}},
      {"one beyond 2 sigma at the start is no pattern", {2.5, 0, 0}, {}, {}},
      {"four beyond 1 sigma at the first four points",
       {-1.5, -1.5, -1.5, -1.5, 0},
       {{3, 1, 4}},
       {{6, 1, 4}}},
      {"three beyond 1 sigma at the start", {1.5, 1.5, 1.5, 0, 0}, {}, {}},
      {"on the 2-sigma line is not beyond it", {2, 2, 2.5}, {}, {}},
      {"on the 1-sigma line is not beyond it", {1, 1.5, 1.5, 1.5, -1}, {}, {}},
      {"on the limit is not beyond it", {3, -3}, {}, {}},
      {"on the 1-sigma line is within 1 sigma (rule 7)",
       Repeat({1, -1, 0.5f}, 15),
       {},
       {{7, 1, 15}}},
      {"on the 1-sigma line breaks eight outside (rule 8)",
       {1.5, -1.5, 1.5, -1.5, 1, -1.5, 1.5, -1.5},
       {},
       {}},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(Summary(WecoFindings(Chart(c.values))), c.weco) << c.name;
    EXPECT_EQ(Summary(NelsonFindings(Chart(c.values))), c.nelson) << c.name;
  }
}

TEST(RunRules, TextsAndValuesOfAFinding) {
  const auto weco = WecoFindings(Chart({2.5, 0, 2.75}));
  ASSERT_EQ(weco.size(), 1u);
  EXPECT_EQ(weco[0].text, "WECO 2: 2 OF 3 BEYOND 2 SIGMA");
  EXPECT_EQ(weco[0].chart, "XBAR");
  EXPECT_EQ(weco[0].value, 2.75f);
  EXPECT_EQ(NelsonFindings(Chart({0, 4}))[0].text, "NELSON 1: BEYOND CONTROL LIMIT");
}

TEST(RunRules, RangeChartsTestTheUpperLimitOnly) {
  // Nine ranges above the centre and a long rise: no run rule on a range chart; a range is never
  // below its lower limit.
  std::vector<float> v = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 4.0, -4.0};
  EXPECT_EQ(Summary(WecoFindings(Chart(v, true))), (std::vector<Seen>{{1, 9, 9}}));
  const auto nelson = NelsonFindings(Chart(v, true));
  EXPECT_EQ(Summary(nelson), (std::vector<Seen>{{1, 9, 9}}));
  EXPECT_EQ(nelson[0].text, "NELSON 1: RANGE BEYOND LIMIT");
}

// Published constants for subgroups of five (A2, d2, D4): 0.577, 2.326, 2.114.
ChartDataSet BlockOf(const std::vector<float>& averages, const std::string& statuses) {
  ChartDataSet b;
  b.SubgroupSize = 5;
  b.FactorTable[5] = {0, 0.577f, 2.326f, 0, 2.114f};
  b.SpecLclXbar = kNotGiven;
  b.SpecLowerLimitInd = kNotGiven;
  b.GrandAverage = 10;
  b.AverageRange = 2;
  b.FirstSampleNo = 26;
  b.SampleCount = static_cast<int16_t>(averages.size());
  for (size_t k = 0; k < averages.size(); ++k) {
    b.SampleAverage[k + 1] = averages[k];
    b.SampleRange[k + 1] = 2;
    b.SampleStatus[k + 1] = std::string(1, statuses[k]);
  }
  return b;
}

TEST(RunRules, DeletedAndSkippedSamplesNeitherBreakNorJoinAPattern) {
  // Eight averages just above the centre (within 1 sigma, 0.385) with a deleted one far below
  // and a skipped one between them: one run of eight, from position 1 to position 10.
  ChartDataSet b =
      BlockOf({10.3f, 10.3f, 10.3f, 2, 10.3f, 10.3f, 10.3f, 9, 10.3f, 10.3f}, "TTTFTTTSTT");
  const XbarRLimits limits = ComputeXbarRLimits(b);
  const RuleChart upper = UpperRuleChart(b, limits);
  ASSERT_EQ(upper.points.size(), 8u);
  const auto found = PairedFindings(RuleSet::kWeco, limits, upper, nullptr);
  EXPECT_EQ(Summary(found), (std::vector<Seen>{{4, 1, 10}}));
  EXPECT_EQ(FindingsCsv(b, RuleSet::kWeco, found), "chart,rule,first,last\nXBAR,WECO 4,26,35\n");
}

TEST(RunRules, SigmaComesFromSpecifiedLimits) {
  // Specified limits 10 and 14: centre 12, sigma 2/3. The averages 13.5, 12, 13.5 lie beyond
  // 2 sigma of these limits though well inside the calculated ones (10 +- 1.154 x 3).
  ChartDataSet b = BlockOf({13.5f, 12, 13.5f}, "TTT");
  b.GrandAverage = 12;
  b.AverageRange = 6;
  EXPECT_TRUE(WecoFindings(UpperRuleChart(b, ComputeXbarRLimits(b))).empty());
  b.SpecLclXbar = 10;
  b.SpecUclXbar = 14;
  b.SpecUclRange = 4.228f;
  EXPECT_EQ(Summary(WecoFindings(UpperRuleChart(b, ComputeXbarRLimits(b)))),
            (std::vector<Seen>{{2, 1, 3}}));
}

TEST(RunRules, SuiteFindingsListEveryWindowAndPoint) {
  // Ten averages above the centre with a beyond-limit range at 5: the range point, then three
  // windows of the run of seven (positions 2 to 8, 3 to 9, 4 to 10).
  ChartDataSet b = BlockOf({11, 11, 11, 11, 11, 11, 11, 11, 11, 11}, "TTTTTTTTTT");
  b.SampleRange[5] = 9;
  const XbarRLimits limits = ComputeXbarRLimits(b);
  const auto found = PairedFindings(RuleSet::kSuite, limits, UpperRuleChart(b, limits), nullptr);
  EXPECT_TRUE(found.empty());  // the suite's tests need both charts
  const RuleChart upper = UpperRuleChart(b, limits), lower = LowerRuleChart(b, limits);
  const auto all = PairedFindings(RuleSet::kSuite, limits, upper, &lower);
  EXPECT_EQ(FindingsCsv(b, RuleSet::kSuite, all),
            "chart,rule,first,last\n"
            "R,RANGE BEYOND CONTROL LIMIT,30,30\n"
            "XBAR,RUN ABOVE CENTRE LINE,27,33\n"
            "XBAR,RUN ABOVE CENTRE LINE,28,34\n"
            "XBAR,RUN ABOVE CENTRE LINE,29,35\n");
  EXPECT_EQ(FirstFindingMessage(RuleSet::kSuite, limits, 10, all), kRangeBeyondLimit);
  EXPECT_EQ(FirstFindingMessage(RuleSet::kSuite, limits, 7, {}), kInsufficientData);
  EXPECT_EQ(FirstFindingMessage(RuleSet::kWeco, limits, 7, {}), "");
}

TEST(RunRules, MovingRangesAndReadings) {
  ChartDataSet b = BlockOf({1, 2, 3}, "TFT");
  const XbarRLimits limits = ComputeXbarRLimits(b);
  // The first counted reading has no moving range.
  const RuleChart mr = LowerRuleChart(b, limits, true);
  ASSERT_EQ(mr.points.size(), 1u);
  EXPECT_EQ(mr.points[0].sample, 3);
  EXPECT_EQ(mr.chart, "MR");
  EXPECT_EQ(UpperRuleChart(b, limits, true).chart, "IND");
  // The individuals chart: every given measurement of the counted samples, in order.
  b.SubgroupSize = 2;
  b.Measurement[1] = {0, 1, kNotGiven};
  b.Measurement[2] = {0, 5, 6};
  b.Measurement[3] = {0, 7, 8};
  const RuleChart ind = IndividualsRuleChart(b, IndividualLimits{});
  ASSERT_EQ(ind.points.size(), 3u);
  EXPECT_EQ(ind.points[0].value, 1);
  EXPECT_EQ(ind.points[2].value, 8);
  EXPECT_EQ(ind.points[2].sample, 3);
}

// Values equal at the data's resolution are equal, whatever single precision made of them.
TEST(RunRules, FloatNoiseMakesNoFinding) {
  ChartDataSet b =
      BlockOf({0.701f, 0.702f, 0.703f, 0.704f, 0.705f, 0.705f, 0.706f, 0.707f}, "TTTTTTTT");
  b.DecimalDigits = 3;
  // Two subgroups averaging exactly 0.705, as single-precision sums of five readings leave them.
  b.SampleAverage[6] = 0.70500010f;
  b.GrandAverage = 0.704f;
  b.AverageRange = 0.01f;
  const XbarRLimits limits = ComputeXbarRLimits(b);
  EXPECT_GT(b.SampleAverage[6], b.SampleAverage[5]);  // the noise the rule must not see
  const RuleChart upper = UpperRuleChart(b, limits);
  EXPECT_TRUE(NelsonFindings(upper).empty());
  // Without the tie there is a rise of six, found as before.
  b.SampleAverage[6] = 0.7055f;
  EXPECT_EQ(Summary(NelsonFindings(UpperRuleChart(b, limits))),
            (std::vector<Seen>{{3, 1, 6}, {3, 2, 7}, {3, 3, 8}}));

  // A range of exactly 0.20 against a specified limit of 0.20 is on the limit, not beyond it;
  // one step of the data's resolution above it is.
  ChartDataSet r = BlockOf({10, 10}, "TT");
  r.DecimalDigits = 2;
  r.SpecLclXbar = 9;
  r.SpecUclXbar = 11;
  r.SpecUclRange = 0.2f;
  r.SampleRange[1] = 0.20000076f;
  r.SampleRange[2] = 0.21f;
  const XbarRLimits spec = ComputeXbarRLimits(r);
  EXPECT_EQ(Summary(WecoFindings(LowerRuleChart(r, spec))), (std::vector<Seen>{{1, 2, 2}}));
}

// A point ended by several findings is marked with the lowest rule number, whatever the order.
TEST(RunRules, PointMarkIsTheLowestRule) {
  auto finding = [](const char* chart, int rule, int last) {
    RuleFinding f;
    f.chart = chart;
    f.rule = rule;
    f.first = 1;
    f.last = last;
    return f;
  };
  const std::vector<RuleFinding> orders[] = {
      {finding("XBAR", 5, 4), finding("XBAR", 6, 4), finding("R", 1, 4), finding("XBAR", 2, 3)},
      {finding("XBAR", 6, 4), finding("XBAR", 5, 4), finding("XBAR", 2, 3), finding("R", 1, 4)},
  };
  for (const auto& findings : orders) {
    const std::vector<int> marks = FindingMarks(findings, "XBAR");
    EXPECT_EQ(marks[3], 2);
    EXPECT_EQ(marks[4], 5);
    EXPECT_EQ(marks[5], 0);
  }
}

// The suite's tests on an individuals chart: its moving ranges lack the first point, which the
// centre line stands for, so eight readings are enough for the tests and the last is tested.
TEST(RunRules, SuiteFindingsOnMovingRanges) {
  for (int samples : {7, 8}) {
    std::vector<float> averages(static_cast<size_t>(samples), 10.0f);
    averages.back() = 13;
    ChartDataSet b = BlockOf(averages, std::string(static_cast<size_t>(samples), 'T'));
    const XbarRLimits limits = ComputeXbarRLimits(b);
    const RuleChart upper = UpperRuleChart(b, limits, true);
    const RuleChart lower = LowerRuleChart(b, limits, true);
    ASSERT_EQ(lower.points.size() + 1, upper.points.size());
    const auto found = PairedFindings(RuleSet::kSuite, limits, upper, &lower);
    if (samples == 7) {
      EXPECT_TRUE(found.empty());
      EXPECT_EQ(FirstFindingMessage(RuleSet::kSuite, limits, samples, found), kInsufficientData);
    } else {
      EXPECT_EQ(FindingsCsv(b, RuleSet::kSuite, found),
                "chart,rule,first,last\nIND," + std::string(kXbarBeyondLimit) + ",33,33\n");
    }
  }
}

TEST(RunRules, RuleSetTexts) {
  EXPECT_EQ(ParseRuleSet(""), RuleSet::kSuite);
  EXPECT_EQ(ParseRuleSet("SUITE"), RuleSet::kSuite);
  EXPECT_EQ(ParseRuleSet("WECO"), RuleSet::kWeco);
  EXPECT_EQ(ParseRuleSet("NELSON"), RuleSet::kNelson);
  EXPECT_EQ(ParseRuleSet("weco"), std::nullopt);
  ChartDataSet b;
  b.RuleSet = "NELSON";
  EXPECT_EQ(RuleSetOf(b), RuleSet::kNelson);
}

}  // namespace
}  // namespace suite
