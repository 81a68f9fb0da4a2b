/*
 * Checks the variance test from calculation to screen and paper. Expected statistics are worked
 * out again in double precision, and expected table values come from the test's own table folder,
 * interpolated where the degrees fall between entries. Tests that need an exact threshold or a
 * fixed display first overwrite one table entry, which must happen before ComputeResults reads it.
 * The panel and report tests then compare whole pieces of text, including their blanks.
 */
#include "hypothesis/var_two.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "hypothesis/table_files_for_test.h"
#include "hypothesis/var_two_panel.h"
#include "hypothesis/var_two_report.h"
#include "platform/core/number_text.h"
#include "platform/terminal/fake_backend.h"
#include "workbench/test_samples.h"

namespace suite {
namespace {

using testing_tables::TableFolder;

using test_support::MakeSample;

// Sums the squared distances from the mean and divides by count - 1, so the sample needs at least
// two readings. It works from the reading texts and shares no code with ComputeResults, which
// makes it an independent check.
double Variance(const Sample& s) {
  double sum = 0;
  for (int i = 0; i < s.count; ++i) sum += std::stod(s.readings[i]);
  const double mean = sum / s.count;
  double squares = 0;
  for (int i = 0; i < s.count; ++i) squares += std::pow(std::stod(s.readings[i]) - mean, 2);
  return squares / (s.count - 1);
}

// F-TABLE block by level choice: 1 (0.1 %) is block 5, 5 (25 %) block 1.
// Between tabulated degrees the table's values are interpolated on their logarithm, linearly in
// 1 / degrees.
float LogHarmonic(float low, float high, double d, double dLow, double dHigh) {
  // The weight is 0 at dLow and 1 at dHigh. For 11 degrees between 10 and 15 it is (1/11 - 1/10) /
  // (1/15 - 1/10), about 0.27, where plain linear interpolation would give 0.2.
  const double w = (1 / d - 1 / dLow) / (1 / dHigh - 1 / dLow);
  return static_cast<float>(std::exp(std::log(low) + (std::log(high) - std::log(low)) * w));
}

// The blocks run opposite to the levels: level 2 reads block 4, while level 3 stays at block 3.
int Block(int level) {
  return 6 - level;
}

TEST(TwoVariancesCompute, MatchesTheFormulasInDoublePrecision) {
  TableFolder tables;
  struct Case {
    Sample s1, s2;
    int16_t level;
  } cases[] = {
      // Sizes 12 and 8 with the larger variance in sample 2: numerator 7, denominator 11.
      {MakeSample({"10.9", "11.2", "10.7", "11.5", "10.8", "11.1", "11.4", "10.6", "11", "11.3",
                   "10.9", "11.2"}),
       MakeSample({"3", "9", "1", "12", "5", "7", "2", "10"}), 1},
      {MakeSample({"3", "9", "1", "12", "5"}), MakeSample({"4", "5", "6", "5.5"}), 5},
      {MakeSample({"1", "2", "3"}), MakeSample({"2", "4", "6", "8", "10", "12"}), 3},
  };
  for (const auto& c : cases) {
    const double v1 = Variance(c.s1), v2 = Variance(c.s2);
    // Equality counts as sample 1 being larger, matching ComputeResults, which inverts the ratio
    // only below 1.
    const bool firstLarger = v1 >= v2;
    const double f = firstLarger ? v1 / v2 : v2 / v1;
    const int num = (firstLarger ? c.s1.count : c.s2.count) - 1;
    const int den = (firstLarger ? c.s2.count : c.s1.count) - 1;

    TwoVariancesResult r = ComputeResults({c.level}, c.s1, c.s2);
    // A relative tolerance, multiplied by each expected value, since the results are single
    // precision and the expected values double.
    const double tol = 2e-5;
    ASSERT_FALSE(r.stoppedSmallDeviation);
    EXPECT_NEAR(r.variance1, v1, tol * v1);
    EXPECT_NEAR(r.variance2, v2, tol * v2);
    EXPECT_NEAR(r.sd1, std::sqrt(v1), tol * std::sqrt(v1));
    EXPECT_NEAR(r.fValue, f, tol * f);
    EXPECT_EQ(r.sample1Larger, firstLarger);
    EXPECT_EQ(r.numeratorDegrees, num);
    EXPECT_EQ(r.denominatorDegrees, den);
    // Numerators up to 10 are tabulated; denominators 11 to 14 lie between entries 10 and 11
    // (10 and 15 degrees).
    float table = tables.F(Block(c.level), den, num);
    // The table is addressed by entry number, which equals the degrees only up to 10. Denominator
    // 11 first picked up entry 11, the one for 15 degrees, and is replaced here. Only the first
    // case gets this far; the other two have denominators 3 and 2.
    if (den > 10) {
      const float lo = tables.F(Block(c.level), 10, num), hi = tables.F(Block(c.level), 11, num);
      table = LogHarmonic(lo, hi, den, 10, 15);
    }
    EXPECT_FLOAT_EQ(r.fTable, table);
    EXPECT_EQ(r.fTableText, NumberText(r.fTable));
    EXPECT_EQ(r.fValueText, NumberText(r.fValue));
    EXPECT_EQ(r.decisionText, f < table ? "NOT REJECTED" : "REJECTED");
    const RuleOrder order = DecisionRuleOrder(r);
    EXPECT_EQ(order.first, v1 > v2 ? 1 : 2);
    EXPECT_EQ(order.second, v1 > v2 ? 2 : 1);
  }
}

TEST(TwoVariancesCompute, SizesTwelveAndEightWithTheLargerVarianceInSampleTwo) {
  TableFolder tables;
  // The variances are 8/11 and 200/7, so the ratio is inverted and sample 2 supplies the numerator
  // degrees, 8 - 1 = 7.
  TwoVariancesResult r =
      ComputeResults({2}, MakeSample({"1", "2", "3", "1", "2", "3", "1", "2", "3", "1", "2", "3"}),
                     MakeSample({"0", "10", "0", "10", "0", "10", "0", "10"}));
  EXPECT_FALSE(r.sample1Larger);
  EXPECT_EQ(r.numeratorDegrees, 7.0f);
  EXPECT_EQ(r.denominatorDegrees, 11.0f);
  EXPECT_EQ(r.levelText, "1%");
  // Denominator 11 lies between entries 10 and 11 (10 and 15): interpolated along the
  // denominator in column 7 of block 4.
  const float lo = tables.F(4, 10, 7), hi = tables.F(4, 11, 7);
  EXPECT_FLOAT_EQ(r.fTable, LogHarmonic(lo, hi, 11, 10, 15));
}

TEST(TwoVariancesCompute, EqualVariances) {
  TableFolder tables;
  // Both variances 1, sizes 3 and 5.
  TwoVariancesResult r =
      ComputeResults({3}, MakeSample({"1", "2", "3"}), MakeSample({"0", "0", "1", "2", "2"}));
  EXPECT_EQ(r.fValue, 1.0f);
  // A ratio of exactly 1 is not inverted, so sample 1 keeps the numerator with 3 - 1 = 2 degrees.
  // The rule's order asks for a strictly greater variance and therefore names sample 2 first.
  EXPECT_TRUE(r.sample1Larger);
  EXPECT_EQ(r.numeratorDegrees, 2.0f);
  EXPECT_EQ(r.denominatorDegrees, 4.0f);
  const RuleOrder order = DecisionRuleOrder(r);
  EXPECT_EQ(order.first, 2);
  EXPECT_EQ(order.second, 1);
}

// Decided on the numbers themselves: equal to the table value rejects, even when a value
// just above it has the same 7-digit text.
TEST(TwoVariancesCompute, ARatioEqualToTheTableValueRejects) {
  TableFolder tables;
  // The variances are 4 and 1 and the deviations 2 and 1, so the ratio is exact in single
  // precision.
  const Sample s1 = MakeSample({"0", "2", "4"}), s2 = MakeSample({"0", "1", "2"});  // F = 4
  struct Case {
    float table;
    const char* decision;
  } cases[] = {{4.0f, "REJECTED"},
               {std::nextafter(4.0f, 5.0f), "NOT REJECTED"},
               {std::nextafter(4.0f, 3.0f), "REJECTED"}};
  for (const auto& c : cases) {
    // Both samples have 2 degrees, a tabulated entry, so the value set here is read back without
    // interpolation and neighbouring floats stay distinct.
    tables.SetF(Block(3), 2, 2, c.table);
    TwoVariancesResult r = ComputeResults({3}, s1, s2);
    // Must hold exactly: a ratio off by one float step would make the three thresholds test
    // something else.
    ASSERT_EQ(r.fValue, 4.0f);
    EXPECT_EQ(r.decisionText, c.decision) << c.table;
  }
}

TEST(TwoVariancesCompute, AConstantSampleStops) {
  TableFolder tables;
  // With the table gone a lookup would raise, so this also shows that both stops come before
  // LookUpF.
  tables.Remove("F-TABLE");
  // Sample 1 constant: sample 2 is not examined.
  TwoVariancesResult first =
      ComputeResults({3}, MakeSample({"5", "5", "5"}), MakeSample({"1", "2", "3"}));
  EXPECT_TRUE(first.stoppedSmallDeviation);
  EXPECT_EQ(first.sd1Text, "");
  EXPECT_EQ(first.sd2Text, "");
  // Sample 2 constant: sample 1's values are kept.
  TwoVariancesResult second =
      ComputeResults({3}, MakeSample({"1", "2", "3"}), MakeSample({"5", "5", "5"}));
  // The stop comes after sample 1 was stored and before anything of sample 2 is, hence the filled
  // variance text and the empty texts below.
  EXPECT_TRUE(second.stoppedSmallDeviation);
  EXPECT_EQ(second.variance1Text, NumberText(second.variance1));
  EXPECT_NE(second.variance1Text, "");
  EXPECT_EQ(second.sd2Text, "");
  EXPECT_EQ(second.decisionText, "");
}

// ---------------------------------------------------------------------------------------------

// The values are the single-precision results: the variance, squared from its square root, is
// 26.66666 where the ratio of the deviations squared gives 26.66667.
TEST(TwoVariancesPanel, ShowsTheResultsInPlace) {
  TableFolder tables;
  // Denominator 2 and numerator 3 are the degrees of sizes 3 and 4 with sample 2 on top. Fixing
  // the entry at 9.55 keeps the expected text independent of the table's contents.
  tables.SetF(Block(3), 2, 3, 9.55f);
  ExperimentRecord e;
  e.process = "MILL";
  e.samples[0] = MakeSample({"1", "2", "3"});
  e.samples[1] = MakeSample({"0", "4", "8", "12"});  // variance 80/3: numerator sample 2
  TwoVariancesResult r = ComputeResults({3}, e.samples[0], e.samples[1]);
  FakeBackend backend;
  Terminal term(backend);
  DrawResultPanel(term, r, e);
  // Columns are counted from 1 as in PrintAt, while substr counts from 0.
  auto row = [&](int rr, int c, int n) { return term.screen().RowText(rr).substr(c - 1, n); };
  EXPECT_EQ(row(5, 3, 18), "SAMPLE SIZE  1:  3");
  EXPECT_EQ(row(6, 3, 18), "SAMPLE SIZE  2:  4");
  EXPECT_EQ(row(7, 3, 39), "HYPOTHESIS:    TEST VARIANCES ARE EQUAL");
  EXPECT_EQ(row(7, 56, 4), "MILL");
  EXPECT_EQ(row(8, 3, 26), "DECISION RULE: REJECT WHEN");
  EXPECT_EQ(row(9, 19, 23), "VARIANCE 2 > VARIANCE 1");
  EXPECT_EQ(row(10, 3, 23), "SIGNIFICANCE LEVEL = 5%");
  EXPECT_EQ(row(13, 3, 29), "VARIANCE SAMPLE  1 = 1.000000");
  EXPECT_EQ(row(14, 3, 29), "VARIANCE SAMPLE  2 = 26.66666");
  EXPECT_EQ(row(16, 3, 8), "RESULTS:");
  EXPECT_EQ(row(17, 7, 24), "TEST  F VALUE = 26.66667");
  // The template ####.## is seven places wide, so 9.55 is padded with three blanks after the one
  // in the label.
  EXPECT_EQ(row(18, 7, 23), "TABLE F VALUE =    9.55");
  EXPECT_EQ(row(20, 7, 19), "HYPOTHESIS REJECTED");
}

TEST(TwoVariancesReport, Sections) {
  TableFolder tables;
  // The samples are swapped against the panel test, so sample 1 is now the numerator. The degrees
  // are still 3 over 2 and the same entry is read.
  tables.SetF(Block(3), 2, 3, 9.55f);
  TwoVariancesResult r =
      ComputeResults({3}, MakeSample({"0", "4", "8", "12"}), MakeSample({"1", "2", "3"}));
  ReportPrinter hypothesis;
  PrintHypothesisSection(hypothesis, r);
  // Column 6 means five leading blanks. Both sections are expected to open with this rule.
  const std::string dashes = "     " + std::string(70, '-') + "\r\n";
  EXPECT_EQ(hypothesis.Text(), dashes +
                                   "     HYPOTHESIS:    TEST VARIANCES ARE EQUAL\r\n"
                                   "     DECISION RULE: REJECT WHEN VARIANCE 1 > VARIANCE 2\r\n"
                                   "     SIGNIFICANCE LEVEL = 5%\r\n");
  // A fresh printer keeps the hypothesis lines out of the text compared below.
  ReportPrinter results;
  PrintResultsSection(results, r);
  // The second blank after each colon comes from the number's own template. The four empty lines
  // before the box belong to PrintDecisionBox, the last call of the section.
  EXPECT_EQ(results.Text(), dashes +
                                "     VARIANCE SAMPLE  1:  26.66666\r\n"
                                "     VARIANCE SAMPLE  2:  1.000000\r\n"
                                "\r\n"
                                "     TEST F =  26.66667\r\n"
                                "     TABLE F =    9.55\r\n"
                                "\r\n\r\n\r\n\r\n"
                                "                           ***********************\r\n"
                                "                           *                     *\r\n"
                                "                           * HYPOTHESIS REJECTED *\r\n"
                                "                           *                     *\r\n"
                                "                           ***********************\r\n");
}

}  // namespace
}  // namespace suite
