#include "capability/attribute_capability.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "charts/attribute_chart.h"
#include "tests/support/attribute_blocks_for_test.h"

namespace suite::capability {
namespace {

// The exact intervals against the published values of the exact binomial and Poisson tests (as
// R's binom.test and poisson.test print them, to 7 digits); the normal quantiles from the
// standard tables (z of 0.99 = 2.326348, of 0.999 = 3.090232).
constexpr double kPublished = 1e-6;

TEST(AttributeIntervals, ClopperPearsonMatchesPublishedLimits) {
  struct Case {
    double x, n, low, high;
  };
  const Case cases[] = {
      {5, 10, 0.1870860, 0.8129140},
      {0, 10, 0.0, 0.3084971},   // none found: the lower limit is 0
      {10, 10, 0.6915029, 1.0},  // all found: the upper limit is 1
      {1, 20, 0.001265089, 0.2487327},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " of " << c.n);
    const RateInterval r = ClopperPearson(c.x, c.n, 0.95);
    EXPECT_NEAR(r.low, c.low, kPublished);
    EXPECT_NEAR(r.high, c.high, kPublished);
  }
}

TEST(AttributeIntervals, PoissonMatchesPublishedLimitsPerUnit) {
  struct Case {
    double x, units, low, high;
  };
  const Case cases[] = {
      {10, 1, 4.795389, 18.390356},
      {0, 1, 0.0, 3.688879},
      {1, 1, 0.02531781, 5.571643},
      {10, 5, 4.795389 / 5, 18.390356 / 5},  // per unit of five
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " on " << c.units);
    const RateInterval r = PoissonRate(c.x, c.units, 0.95);
    EXPECT_NEAR(r.low, c.low, kPublished);
    EXPECT_NEAR(r.high, c.high, kPublished);
  }
}

ChartDataSet BlockOf(const char* kind, const std::vector<hpgl::test::CountedSample>& samples) {
  return hpgl::test::CountsBlock(kind, samples);
}

TEST(AttributeCapability, DefectivesOverTheCountedSamples) {
  // 2 of 200 and 3 of 300 counted: pbar = 0.01; the deleted and the skipped sample stay out.
  for (const char* kind : {"P", "NP"}) {
    SCOPED_TRACE(kind);
    ChartDataSet block = BlockOf(kind, {{2, 200}, {30, 100, "F"}, {3, 300}, {9, 10, "S"}});
    AttributeCapability a;
    ASSERT_EQ(StudyAttributeCapability(block, a), AttributeProblem::kNone);
    EXPECT_TRUE(a.defectives);
    EXPECT_EQ(a.samples, 2);
    EXPECT_EQ(a.units, 500);
    EXPECT_EQ(a.count, 5);
    EXPECT_NEAR(a.pctDefective, 1.0, 1e-12);
    EXPECT_NEAR(a.ppm, 10000, 1e-9);
    ASSERT_TRUE(a.hasZ);
    EXPECT_NEAR(a.processZ, 2.326348, kPublished);
    const RateInterval exact = ClopperPearson(5, 500, 0.95);
    EXPECT_NEAR(a.pctInterval.low, 100 * exact.low, 1e-12);
    EXPECT_NEAR(a.pctInterval.high, 100 * exact.high, 1e-12);
    EXPECT_LT(a.pctInterval.low, 1.0);
    EXPECT_GT(a.pctInterval.high, 1.0);
    // A known centre is what the chart holds the process to: the capability stays as observed.
    block.CentreStandard = 0.05f;
    AttributeCapability withStandard;
    ASSERT_EQ(StudyAttributeCapability(block, withStandard), AttributeProblem::kNone);
    EXPECT_EQ(withStandard.pctDefective, a.pctDefective);
    EXPECT_EQ(withStandard.processZ, a.processZ);
  }
}

TEST(AttributeCapability, DefectsPerUnitWithAndWithoutOpportunities) {
  for (const char* kind : {"C", "U"}) {
    SCOPED_TRACE(kind);
    // 10 defects on 10 units.
    ChartDataSet block = BlockOf(kind, {{4, 5}, {6, 5}});
    AttributeCapability a;
    ASSERT_EQ(StudyAttributeCapability(block, a), AttributeProblem::kNone);
    EXPECT_FALSE(a.defectives);
    EXPECT_NEAR(a.defectsPerUnit, 1.0, 1e-12);
    EXPECT_NEAR(a.dpuInterval.low, 0.4795389, kPublished);
    EXPECT_NEAR(a.dpuInterval.high, 1.8390356, kPublished);
    EXPECT_FALSE(a.hasDpmo);
    EXPECT_FALSE(a.hasZ);
    // 1000 opportunities a unit: 10 defects in 10000 opportunities, 1000 DPMO.
    block.Opportunities = 1000;
    ASSERT_EQ(StudyAttributeCapability(block, a), AttributeProblem::kNone);
    ASSERT_TRUE(a.hasDpmo);
    EXPECT_NEAR(a.dpmo, 1000, 1e-9);
    ASSERT_TRUE(a.hasZ);
    EXPECT_NEAR(a.processZ, 3.090232, kPublished);
  }
}

TEST(AttributeCapability, RatesOfNoneOrAllHaveNoZ) {
  AttributeCapability a;
  ASSERT_EQ(StudyAttributeCapability(BlockOf("P", {{0, 50}, {0, 50}}), a), AttributeProblem::kNone);
  EXPECT_EQ(a.pctDefective, 0);
  EXPECT_EQ(a.pctInterval.low, 0);
  EXPECT_FALSE(a.hasZ);
  ASSERT_EQ(StudyAttributeCapability(BlockOf("P", {{50, 50}}), a), AttributeProblem::kNone);
  EXPECT_EQ(a.pctInterval.high, 100);
  EXPECT_FALSE(a.hasZ);
}

TEST(AttributeCapability, BlocksWithoutFiguresSayWhy) {
  struct Case {
    ChartDataSet block;
    AttributeProblem problem;
  };
  ChartDataSet measurements = BlockOf("CTL", {{1, 1}});
  const Case cases[] = {
      {measurements, AttributeProblem::kNotAttribute},
      {BlockOf("P", {{1, 10, "F"}, {1, 10, "S"}}), AttributeProblem::kNoCountedSamples},
      {BlockOf("U", {{3, 0}, {2, 0}}), AttributeProblem::kNoUnits},
      {BlockOf("P", {{12, 10}}), AttributeProblem::kBadCounts},  // more defectives than units
      {BlockOf("C", {{-4, 1}}), AttributeProblem::kBadCounts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block.DataKind);
    AttributeCapability a;
    EXPECT_EQ(StudyAttributeCapability(c.block, a), c.problem);
    EXPECT_FALSE(AttributeProblemMessage(c.problem).empty());
  }
}

// The lines for scripts: every figure by name, those not given empty, values read back exactly.
TEST(AttributeCapability, FiguresForScripts) {
  AttributeCapability a;
  ASSERT_EQ(StudyAttributeCapability(BlockOf("P", {{2, 200}, {3, 300}}), a),
            AttributeProblem::kNone);
  const std::string p = AttributeFiguresText(a);
  EXPECT_EQ(p.substr(0, p.find("PCT_LOW")),
            "KIND,P\nSAMPLES,2\nUNITS,500\nDEFECTIVES,5\nPCT_DEFECTIVE,1\n");
  EXPECT_NE(p.find("\nPPM,10000\n"), std::string::npos);
  const size_t z = p.find("\nZ,");
  ASSERT_NE(z, std::string::npos);
  EXPECT_EQ(std::stod(p.substr(z + 3)), a.processZ);

  // Without opportunities, no DPMO and no Z.
  ASSERT_EQ(StudyAttributeCapability(BlockOf("U", {{3, 2}, {5, 2}}), a), AttributeProblem::kNone);
  const std::string u = AttributeFiguresText(a);
  EXPECT_EQ(u.substr(0, u.find("DPU_LOW")), "KIND,U\nSAMPLES,2\nUNITS,4\nDEFECTS,8\nDPU,2\n");
  EXPECT_EQ(u.substr(u.find("\nOPPORTUNITIES")), "\nOPPORTUNITIES,\nDPMO,\nZ,\n");
}

}  // namespace
}  // namespace suite::capability
