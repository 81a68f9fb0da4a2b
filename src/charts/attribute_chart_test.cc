#include "charts/attribute_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/error.h"
#include "tests/support/attribute_blocks_for_test.h"

namespace suite {
namespace {

ChartDataSet BlockOf(const char* kind, const std::vector<hpgl::test::CountedSample>& samples) {
  return hpgl::test::CountsBlock(kind, samples);
}

// The figures are worked out here from the fixture's own counts with the textbook formulas, in
// double, and compared to a few units of the last place of a float.
constexpr double kTolerance = 2e-6;

TEST(AttributeChart, PChartHasLimitsPerSampleSize) {
  // 4 + 10 + 2 defectives of 100 + 200 + 50 units; the deleted sample is left out of the centre.
  ChartDataSet block = BlockOf("P", {{4, 100}, {10, 200}, {2, 50}, {40, 60, "F"}});
  AttributeChart chart = AttributeChartOf(block);
  const double pbar = 16.0 / 350.0;
  EXPECT_NEAR(chart.centre, pbar, kTolerance);
  EXPECT_TRUE(chart.varies);
  ASSERT_EQ(chart.points.size(), 4u);
  const double sizes[] = {100, 200, 50, 60};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const double sigma = std::sqrt(pbar * (1 - pbar) / sizes[k]);
    EXPECT_NEAR(chart.points[k].upper, pbar + 3 * sigma, kTolerance);
    EXPECT_NEAR(chart.points[k].lower, std::max(0.0, pbar - 3 * sigma), kTolerance);
  }
  EXPECT_GT(chart.points[1].lower, 0.0f);  // n = 200: pbar - 3 sigma is above 0
  EXPECT_EQ(chart.points[2].lower, 0.0f);  // n = 50: below 0, so 0
  EXPECT_NEAR(chart.points[0].value, 0.04, kTolerance);
  EXPECT_FALSE(chart.points[3].counted);
  EXPECT_EQ(chart.countedSamples, 3);
}

TEST(AttributeChart, NpCAndUCentresAndLimits) {
  {
    AttributeChart np = AttributeChartOf(BlockOf("NP", {{3, 50}, {5, 50}, {1, 50}}));
    const double npbar = 3.0, p = 3.0 / 50;
    EXPECT_NEAR(np.centre, npbar, kTolerance);
    EXPECT_NEAR(np.points[0].upper, npbar + 3 * std::sqrt(npbar * (1 - p)), 1e-5);
    EXPECT_EQ(np.points[0].lower, 0.0f);
    EXPECT_FALSE(np.varies);
  }
  {
    AttributeChart c = AttributeChartOf(BlockOf("C", {{21, 1}, {24, 1}, {16, 1}, {12, 1}}));
    const double cbar = 73.0 / 4;
    EXPECT_NEAR(c.centre, cbar, 1e-5);
    EXPECT_NEAR(c.points[2].upper, cbar + 3 * std::sqrt(cbar), 1e-5);
    EXPECT_NEAR(c.points[2].lower, cbar - 3 * std::sqrt(cbar), 1e-5);
  }
  {
    AttributeChart u = AttributeChartOf(BlockOf("U", {{10, 5}, {12, 4}, {8, 6}}));
    const double ubar = 30.0 / 15;
    EXPECT_NEAR(u.centre, ubar, kTolerance);
    EXPECT_TRUE(u.varies);
    EXPECT_NEAR(u.points[1].value, 3.0, kTolerance);
    EXPECT_NEAR(u.points[1].upper, ubar + 3 * std::sqrt(ubar / 4), 1e-5);
    EXPECT_NEAR(u.points[1].standardized, (3.0 - ubar) / std::sqrt(ubar / 4), 1e-5);
  }
}

TEST(AttributeChart, AStandardOrABasePeriodGivesTheCentre) {
  ChartDataSet block = BlockOf("P", {{4, 100}, {10, 100}});
  block.CentreStandard = 0.05f;
  block.BaseFirst = 1;
  block.BaseLast = 2;
  block.BaseCentre = 0.2f;
  AttributeChart chart = AttributeChartOf(block);
  EXPECT_EQ(chart.source, AttributeCentreSource::kStandard);
  EXPECT_FLOAT_EQ(chart.centre, 0.05f);
  block.CentreStandard = 0;
  chart = AttributeChartOf(block);
  EXPECT_EQ(chart.source, AttributeCentreSource::kBase);
  EXPECT_FLOAT_EQ(chart.centre, 0.2f);
}

TEST(AttributeChart, ZeroCentreAndNoCountedSamples) {
  AttributeChart chart = AttributeChartOf(BlockOf("C", {{0, 1}, {0, 1}}));
  EXPECT_EQ(chart.points[0].upper, 0.0f);
  EXPECT_EQ(chart.points[0].standardized, 0.0f);
  EXPECT_EQ(Trap([] { AttributeChartOf(BlockOf("P", {{1, 10, "F"}})); }), 11);
}

TEST(AttributeChart, RulesSeeStandardizedPoints) {
  // One sample far beyond its own upper limit at a small size.
  ChartDataSet block = BlockOf("P", {{1, 100}, {1, 100}, {1, 100}, {9, 20}});
  RuleChart rules = StandardizedRuleChart(AttributeChartOf(block));
  ASSERT_EQ(rules.points.size(), 4u);
  std::vector<RuleFinding> findings = WecoFindings(rules);
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings.front().rule, 1);
  EXPECT_EQ(findings.front().last, 4);
}

// The findings of each rule set, judged on each point's own sigma; expected findings are worked
// out by hand from the counts (C charts: sigma = sqrt(centre)).
TEST(AttributeChart, FindingsOfEachRuleSet) {
  struct Expected {
    const char* text;
    int rule, first, last;
    float value;
  };
  struct Case {
    const char* name;
    RuleSet set;
    float standard;
    std::vector<float> counts;
    std::vector<Expected> findings;
    const char* message;
  } cases[] = {
      // cbar = 66 / 10 = 6.6, UCL = 6.6 + 3 sqrt(6.6) = 14.3: 20 is beyond; 6 and 2 lie below
      // the centre, and the runs start at the second point.
      {"suite, calculated",
       RuleSet::kSuite,
       0,
       {2, 6, 6, 6, 6, 6, 6, 6, 2, 20},
       {{"C BEYOND CONTROL LIMIT", 0, 10, 10, 20},
        {"RUN BELOW CENTRE LINE", 0, 2, 8, 6},
        {"RUN BELOW CENTRE LINE", 0, 3, 9, 2}},
       "C BEYOND CONTROL LIMIT"},
      {"suite, seven calculated",
       RuleSet::kSuite,
       0,
       {0, 0, 0, 0, 0, 0, 40},
       {},
       "INSUFFICIENT DATA"},
      // A standard gives the limits: only the newest point is held against them. A count of 0
      // lies on the lower limit raised to 0, not beyond it.
      {"suite, standard, early", RuleSet::kSuite, 4, {30, 4, 0, 4, 4, 4, 3}, {}, ""},
      {"suite, standard, newest",
       RuleSet::kSuite,
       4,
       {4, 4, 20},
       {{"C BEYOND CONTROL LIMIT", 0, 3, 3, 20}},
       "C BEYOND CONTROL LIMIT"},
      // c0 = 4, sigma 2: 9 is 2.5 sigma out, 11 is 3.5.
      {"weco 2", RuleSet::kWeco, 4, {4, 9, 9, 4}, {{"", 2, 2, 3, 9}}, nullptr},
      {"weco 1, 3 sigma on the line",
       RuleSet::kWeco,
       4,
       {10, 4, 4, 4, 11},
       {{"", 1, 5, 5, 11}},
       nullptr},
      // Nelson's rule 5 (two of three beyond 2 sigma) is not one of the four applied.
      {"nelson 5 left out", RuleSet::kNelson, 4, {4, 9, 9, 4}, {}, nullptr},
      {"nelson 3",
       RuleSet::kNelson,
       4,
       {0, 1, 2, 3, 4, 5, 6},
       {{"", 3, 1, 6, 5}, {"", 3, 2, 7, 6}},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartDataSet block = BlockOf("C", {});
    for (size_t k = 0; k < c.counts.size(); ++k) {
      block.Measurement[k + 1][kAttributeCountSlot] = c.counts[k];
      block.Measurement[k + 1][kAttributeSizeSlot] = 1;
      block.SampleStatus[k + 1] = "T";
    }
    block.SampleCount = static_cast<int16_t>(c.counts.size());
    block.CentreStandard = c.standard;
    const AttributeChart chart = AttributeChartOf(block);
    const std::vector<RuleFinding> found = AttributeFindings(c.set, chart);
    ASSERT_EQ(found.size(), c.findings.size());
    for (size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k].chart, "C");
      if (c.set == RuleSet::kSuite) {
        EXPECT_EQ(found[k].text, c.findings[k].text);
      }
      EXPECT_EQ(found[k].rule, c.findings[k].rule);
      EXPECT_EQ(found[k].first, c.findings[k].first);
      EXPECT_EQ(found[k].last, c.findings[k].last);
      EXPECT_EQ(found[k].value, c.findings[k].value);
    }
    if (c.message) {
      EXPECT_EQ(AttributeFindingMessage(c.set, chart, found), c.message);
    }
  }
}

// With varying sizes each point is held against its own limits: p0 = 0.1, a p of 0.15 at
// n = 400 is 3.3 sigma out (sigma 0.015), a p of 0.2 at n = 25 only 1.7 (sigma 0.06).
TEST(AttributeChart, EachPointIsJudgedOnItsOwnSigma) {
  ChartDataSet block = BlockOf("P", {{60, 400}, {5, 25}});
  block.CentreStandard = 0.1f;
  const std::vector<RuleFinding> found = AttributeFindings(RuleSet::kWeco, AttributeChartOf(block));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].rule, 1);
  EXPECT_EQ(found[0].last, 1);
  EXPECT_FLOAT_EQ(found[0].value, 0.15f);
}

// The units inspected keep the decimals they have: U data's sizes may be any amount.
TEST(AttributeChart, UnitsShowTheirDecimals) {
  const struct {
    double units;
    int decimals;
    const char* tmpl;
  } cases[] = {
      {2640, 0, "##########"},  {23.5, 1, "########.#"},    {0.25, 2, "#######.##"},
      {1.125, 3, "######.###"}, {1.0 / 3, 3, "######.###"}, {23.500001f, 1, "########.#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    EXPECT_EQ(UnitsDecimals(c.units), c.decimals);
    EXPECT_EQ(UnitsTemplate(c.units, 10), c.tmpl);
  }
}

}  // namespace
}  // namespace suite
