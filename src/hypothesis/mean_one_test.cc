/*
 * Checks the single-mean test end to end, from readings through ComputeResults to the panel and
 * report texts. The numbers are judged against the same formulas worked in double precision, with
 * critical values taken from a TableFolder, whose entries a test can read, overwrite or remove.
 * Each test creates that folder before it calls ComputeResults, because the lookup reads its
 * table. Overwritten entries make limits and decisions predictable by hand.
 */
#include "hypothesis/mean_one.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "hypothesis/mean_one_panel.h"
#include "hypothesis/mean_one_report.h"
#include "hypothesis/table_files_for_test.h"
#include "platform/core/number_text.h"
#include "platform/terminal/fake_backend.h"
#include "workbench/test_samples.h"

namespace suite {
namespace {

using testing_tables::TableFolder;

using test_support::MakeSample;

double Value(const std::string& reading) {
  // An empty reading counts as 0, where std::stod alone would throw.
  return reading.empty() ? 0.0 : std::stod(reading);
}

// Z-TABLE columns by level: two-sided and one-sided.
int TwoSidedColumn(int level) {
  return (const int[]){6, 4, 3, 2}[level - 1];
}
// Each level's one-sided value stands one column before its two-sided one: level 2 reads column 3
// here and column 4 above.
int OneSidedColumn(int level) {
  return (const int[]){5, 3, 2, 1}[level - 1];
}

// The statistic and interval in double precision (two-pass mean and deviation), with the
// critical values of the test's table.
TEST(SingleMeanCompute, MatchesTheFormulasInDoublePrecision) {
  TableFolder tables;
  struct Case {
    Sample sample;
    const char* populationMean;
    int16_t hypothesis, level;
  } cases[] = {
      {MakeSample({"10.2", "9.8", "10.5", "10.1", "9.9", "10.4", "10", "9.7", "10.3", "10.6"}),
       "10.5", 1, 2},
      {MakeSample({"1", "2", "4"}), "0", 2, 1},
      {MakeSample({"-3.5", "2.25", "7", "-1", "0.5"}), "4", 3, 3},
      {MakeSample({"100", "101", "99", "100.5", "98.5", "102"}), "abc", 1, 4},  // counts as 0
  };
  for (const auto& c : cases) {
    const int n = c.sample.count;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += Value(c.sample.readings[i]);
    const double mean = sum / n;
    double squares = 0;
    for (int i = 0; i < n; ++i) squares += std::pow(Value(c.sample.readings[i]) - mean, 2);
    const double sd = std::sqrt(squares / (n - 1));
    // std::stod would throw on abc, so the expected 0 is set by hand.
    const double mu0 = std::string(c.populationMean) == "abc" ? 0 : std::stod(c.populationMean);
    const double t = std::sqrt(n) * (mean - mu0) / sd;
    // T takes the degrees of freedom as the record, then the column; the first case, ten readings
    // at level 2, reads record 9, column 4.
    const double c2 = tables.T(n - 1, TwoSidedColumn(c.level));
    const double w = c2 / std::sqrt(n) * sd;

    SingleMeanSpecification spec{c.populationMean, c.hypothesis, c.level};
    SingleMeanResult r = ComputeResults(spec, c.sample);
    const double tol = 2e-5;  // relative; single precision keeps about 7 digits
    ASSERT_FALSE(r.stoppedSmallDeviation);
    EXPECT_NEAR(r.mean, mean, tol * std::fabs(mean));
    EXPECT_NEAR(r.sd, sd, tol * sd);
    EXPECT_NEAR(r.tValue, t, tol * std::fabs(t));
    // The limits are a difference and a sum that can land near zero, so the tolerance is scaled by
    // the mean and the half-width instead of by the limit itself.
    EXPECT_NEAR(r.lowLimit, mean - w, tol * std::fabs(mean) + tol * w);
    EXPECT_NEAR(r.highLimit, mean + w, tol * std::fabs(mean) + tol * w);
    EXPECT_EQ(r.lowLimitText, NumberText(r.lowLimit));

    const float one = tables.T(n - 1, OneSidedColumn(c.level));
    const float two = tables.T(n - 1, TwoSidedColumn(c.level));
    switch (c.hypothesis) {
      case 1:
        EXPECT_EQ(r.relationText, "\xD8 ABOVE");
        EXPECT_EQ(r.upperText, NumberText(two));
        EXPECT_EQ(r.lowerText, NumberText(-two));
        // Lying beyond either limit rejects, which for symmetric limits is one test on the
        // absolute value.
        EXPECT_EQ(r.decisionText, std::fabs(t) > two ? "REJECTED" : "NOT REJECTED");
        break;
      case 2:
        EXPECT_EQ(r.relationText, "> ABOVE");
        EXPECT_EQ(r.upperText, NumberText(one));
        EXPECT_EQ(r.lowerText, "");
        EXPECT_EQ(r.decisionText, t > one ? "REJECTED" : "NOT REJECTED");
        break;
      case 3:
        EXPECT_EQ(r.relationText, "< ABOVE");
        EXPECT_EQ(r.upperText, "");
        EXPECT_EQ(r.lowerText, NumberText(-one));
        EXPECT_EQ(r.decisionText, t < -one ? "REJECTED" : "NOT REJECTED");
        break;
    }
  }
}

// n = 3: 2 degrees of freedom, record 2; the interval takes the two-sided value of the level
// whatever the hypothesis.
TEST(SingleMeanCompute, TheIntervalIsTwoSidedForEveryHypothesis) {
  TableFolder tables;
  const Sample s = MakeSample({"1", "2", "3"});  // mean 2, sd 1
  for (int16_t level = 1; level <= 4; ++level) {
    // The square root cancels the division by sqrt(n), giving the limits 2 - 4 = -2 and 2 + 4 = 6.
    tables.SetT(2, TwoSidedColumn(level), 4.0f * std::sqrt(3.0f));  // w = 4
    for (int16_t hypothesis = 1; hypothesis <= 3; ++hypothesis) {
      SingleMeanResult r = ComputeResults({"0", hypothesis, level}, s);
      EXPECT_EQ(r.lowLimitText, "-2") << hypothesis << " " << level;
      // The blank before 6 is the sign place of a number that is not negative.
      EXPECT_EQ(r.highLimitText, " 6") << hypothesis << " " << level;
    }
  }
}

// Hypothesis 3 with t exactly -c at 7 digits is not rejected; one digit lower it is.
TEST(SingleMeanCompute, LowerCriticalValueDecidesOnTheTexts) {
  TableFolder tables;
  const Sample s = MakeSample({"1", "2", "3"});  // t = sqrt(3) (2 - 3) = -1.732051
  // This first run only fixes the text of t. Hypothesis 3 decides on the one-sided column, so the
  // loop below changes that entry alone.
  SingleMeanResult first = ComputeResults({"3", 3, 2}, s);
  ASSERT_EQ(first.tValueText, "-1.732051");
  struct Case {
    float critical;
    const char* decision;
  } cases[] = {{1.732051f, "NOT REJECTED"},
               {std::nextafter(1.732051f, 2.0f), "NOT REJECTED"},
               {1.73205f, "REJECTED"}};
  // The first critical value and its next float both have the text 1.732051, the same digits as
  // the statistic; 1.73205 gives -1.732051 < -1.73205 and rejects.
  for (const auto& c : cases) {
    tables.SetT(2, OneSidedColumn(2), c.critical);
    SingleMeanResult r = ComputeResults({"3", 3, 2}, s);
    EXPECT_EQ(r.lowerText, NumberText(-c.critical));
    EXPECT_EQ(r.decisionText, c.decision) << c.critical;
  }
}

TEST(SingleMeanCompute, AConstantSampleStops) {
  TableFolder tables;
  tables.Remove("Z-TABLE");  // no lookup happens
  // Four equal readings have a deviation of 0, below kSmallDeviation. With the table gone, a
  // lookup would raise an error and fail the test.
  SingleMeanResult r = ComputeResults({"1", 1, 2}, MakeSample({"5", "5", "5", "5"}));
  EXPECT_TRUE(r.stoppedSmallDeviation);
  EXPECT_EQ(r.tValueText, "");
  EXPECT_EQ(r.decisionText, "");
}

// ---------------------------------------------------------------------------------------------

TEST(SingleMeanPanel, ShowsTheResultsInPlace) {
  TableFolder tables;
  // Two different entries are needed: 2.92 decides the one-sided test, while 4.303 sets the
  // interval, with 4.303 / sqrt(3) = 2.484338 on either side of the mean 2.
  tables.SetT(2, OneSidedColumn(2), 2.92f);
  tables.SetT(2, TwoSidedColumn(2), 4.303f);
  ExperimentRecord e;
  e.process = "OVEN";
  e.samples[0] = MakeSample({"1", "2", "3"});
  // t = sqrt(3) * (2 - 1.5) / 1 = 0.866025, which is below 2.92, so the hypothesis is not
  // rejected.
  SingleMeanResult r = ComputeResults({"1.5", 2, 2}, e.samples[0]);
  FakeBackend backend;
  Terminal term(backend);
  DrawResultPanel(term, r, e);
  // Screen columns count from 1, string positions from 0, hence c - 1.
  auto row = [&](int rr, int c, int n) { return term.screen().RowText(rr).substr(c - 1, n); };
  EXPECT_EQ(row(5, 3, 15), "SAMPLE SIZE:  3");
  EXPECT_EQ(row(6, 3, 34), "HYPOTHESIS:  POP. MEAN =  1.500000");
  EXPECT_EQ(row(7, 56, 4), "OVEN");
  EXPECT_EQ(row(7, 3, 34), "DECISION RULE: REJECT WHEN > ABOVE");
  EXPECT_EQ(row(8, 3, 23), "SIGNIFICANCE LEVEL = 5%");
  EXPECT_EQ(row(10, 3, 26), "SAMPLE MEAN    =  2.000000");
  EXPECT_EQ(row(11, 3, 26), "SAMPLE STD.DEV.=  1.000000");
  EXPECT_EQ(row(13, 3, 25), "SAMPLE CONFIDENCE LIMITS:");
  EXPECT_EQ(row(14, 6, 28), "-0.484338 < MEAN <  4.484338");
  EXPECT_EQ(row(16, 3, 8), "RESULTS:");
  EXPECT_EQ(row(17, 7, 18), "TEST t =  0.866025");
  EXPECT_EQ(row(18, 7, 33), "CRITICAL VALUE (UPPER) =    2.920");
  // Hypothesis 2 has no lower limit; the twelve blanks prove that nothing is printed there.
  EXPECT_EQ(row(19, 7, 36), "CRITICAL VALUE (LOWER) =            ");
  EXPECT_EQ(row(21, 8, 23), "HYPOTHESIS NOT REJECTED");
}

TEST(SingleMeanReport, Sections) {
  TableFolder tables;
  tables.SetT(2, OneSidedColumn(2), 2.92f);
  tables.SetT(2, TwoSidedColumn(2), 4.303f);
  // Hypothesis 3 with the same t of 0.866025: it does not lie below -2.92, so the decision is
  // again NOT REJECTED.
  const SingleMeanSpecification spec{"1.5", 3, 2};
  SingleMeanResult r = ComputeResults(spec, MakeSample({"1", "2", "3"}));
  ReportPrinter hypothesis;
  PrintHypothesisSection(hypothesis, spec, r);
  // Print column 6 means five blanks before the text.
  const std::string dashes = "     " + std::string(70, '-') + "\r\n";
  EXPECT_EQ(hypothesis.Text(), dashes +
                                   "     HYPOTHESIS:    TEST MEAN = 1.5\r\n"
                                   "     DECISION RULE: REJECT WHEN POPULATION MEAN < ABOVE\r\n"
                                   "     SIGNIFICANCE LEVEL = 5%\r\n");
  ReportPrinter results;
  PrintResultsSection(results, r);
  // The t line differs from the panel's: .8660254 with seven digits and a blank after it, not the
  // template's 0.866025.
  EXPECT_EQ(results.Text(), dashes +
                                "     SAMPLE MEAN:     2.000000\r\n"
                                "     SAMPLE STD.DEV:  1.000000\r\n"
                                "\r\n"
                                "     CONFIDENCE LIMITS:  -0.484338 <  MEAN  <  4.484338\r\n"
                                "     (BASED ON TWO TAIL TEST)\r\n"
                                "\r\n"
                                "     TEST t =  .8660254 \r\n"
                                "     CRITICAL VALUE (UPPER) = \r\n"
                                "     CRITICAL VALUE (LOWER) =   -2.920\r\n"
                                "\r\n\r\n\r\n\r\n"
                                "                         ***************************\r\n"
                                "                         *                         *\r\n"
                                "                         * HYPOTHESIS NOT REJECTED *\r\n"
                                "                         *                         *\r\n"
                                "                         ***************************\r\n");

  // Hypothesis 1 is the one whose relation character must appear in words.
  ReportPrinter notEqual;
  PrintHypothesisSection(notEqual, {"0", 1, 2},
                         ComputeResults({"0", 1, 2}, MakeSample({"1", "2", "3"})));
  EXPECT_NE(notEqual.Text().find("REJECT WHEN POPULATION MEAN NOT EQUAL ABOVE\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace suite
