/*
 * Checks the two-mean test against a separate calculation in double precision, then at its edges:
 * equal means, constant samples, empty readings, a missing table and a statistic that ties with
 * the critical value. Reference values flow from the readings through Expected, critical values
 * from a TableFolder created before ComputeResults is called. Overwriting a table entry lets a
 * test move the critical value around a known statistic. The last tests carry a result on into the
 * panel and the report and compare the exact text.
 */
#include "hypothesis/mean_two.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "hypothesis/mean_two_panel.h"
#include "hypothesis/mean_two_report.h"
#include "hypothesis/table_files_for_test.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/terminal/fake_backend.h"
#include "workbench/test_samples.h"

namespace suite {
namespace {

using testing_tables::TableFolder;

using test_support::MakeSample;
using test_support::TwoSampleExperiment;

// The formulas in double precision, from the readings: two-pass mean and deviation, t' and
// Welch's approximate degrees of freedom.
struct Reference {
  // tPrime is the absolute value here, so a one-sided check has to put the sign back; welch is the
  // degrees before rounding.
  double mean1, sd1, mean2, sd2, tPrime, welch;
};

double Value(const std::string& reading) {
  // Empty readings count as 0; std::stod would throw on them.
  return reading.empty() ? 0.0 : std::stod(reading);
}

// The deviation divides by count - 1, so a sample needs at least two readings. Readings past count
// are not touched.
void MeanAndDeviation(const Sample& s, double& mean, double& sd) {
  double sum = 0;
  for (int i = 0; i < s.count; ++i) sum += Value(s.readings[i]);
  mean = sum / s.count;
  double squares = 0;
  for (int i = 0; i < s.count; ++i) {
    double d = Value(s.readings[i]) - mean;
    squares += d * d;
  }
  sd = std::sqrt(squares / (s.count - 1));
}

Reference Expected(const Sample& s1, const Sample& s2) {
  Reference r;
  MeanAndDeviation(s1, r.mean1, r.sd1);
  MeanAndDeviation(s2, r.mean2, r.sd2);
  // For 10 to 18 in steps of 2 against 11 to 13 in steps of 0.5: a = 10 / 5 = 2, b = 0.625 / 5 =
  // 0.125, v = 2.125 and t' = 2 / sqrt(2.125) = 1.371989.
  double a = r.sd1 * r.sd1 / s1.count, b = r.sd2 * r.sd2 / s2.count;
  double v = a + b, w = a * a / (s1.count + 1) + b * b / (s2.count + 1);
  r.tPrime = std::fabs(r.mean1 - r.mean2) / std::sqrt(v);
  // In the same example v * v / w = 4.515625 / 0.669271 = 6.747, so welch is 4.747 and rounds to 5
  // degrees.
  r.welch = v * v / w - 2;
  return r;
}

// Z-TABLE columns: two-sided 1 %, 5 %, 10 %, 20 % are 6, 4, 3, 2; one-sided 5, 3, 2, 1.
int TwoSidedColumn(int level) {
  return (const int[]){6, 4, 3, 2}[level - 1];
}
int OneSidedColumn(int level) {
  // The one-sided column is one below the two-sided column of the same level.
  return (const int[]){5, 3, 2, 1}[level - 1];
}

TEST(TwoMeansCompute, MatchesTheFormulasInDoublePrecision) {
  TableFolder tables;
  struct Case {
    Sample s1, s2;
    int16_t hypothesis, level;
  } cases[] = {
      {MakeSample({"10", "12", "14", "16", "18"}), MakeSample({"11", "11.5", "12", "12.5", "13"}),
       1, 2},
      {MakeSample({"10.2", "9.8", "10.5", "10.1", "9.9", "10.4", "10", "9.7", "10.3", "10.6"}),
       MakeSample({"9.1", "9.6", "9.3", "9.9", "9.4", "9.2"}), 2, 1},
      {MakeSample({"-3.5", "2.25", "7", "-1"}), MakeSample({"100", "101", "99", "100.5", "98.5"}),
       1, 4},
      {MakeSample({"1", "2", "4"}), MakeSample({"3", "5", "8", "13"}), 2, 3},
      // Mean 1 far below mean 2: the one-sided rule "MEAN 1 > MEAN 2" is not rejected.
      {MakeSample({"1", "2", "3", "2"}), MakeSample({"10", "11", "12", "11"}), 2, 2},
  };
  for (const auto& c : cases) {
    TwoMeansSpecification spec{c.hypothesis, c.level};
    TwoMeansResult r = ComputeResults(spec, c.s1, c.s2);
    Reference e = Expected(c.s1, c.s2);
    const double tol = 1e-5;  // relative; single precision keeps about 7 digits
    ASSERT_FALSE(r.stoppedSmallDeviation);
    EXPECT_NEAR(r.mean1, e.mean1, tol * std::fabs(e.mean1));
    EXPECT_NEAR(r.sd1, e.sd1, tol * e.sd1);
    EXPECT_NEAR(r.mean2, e.mean2, tol * std::fabs(e.mean2));
    EXPECT_NEAR(r.sd2, e.sd2, tol * e.sd2);
    // One-sided, the statistic keeps its sign: mean 1 below mean 2 is no evidence for "MEAN 1 >
    // MEAN 2".
    const double tPrime = c.hypothesis == 1 || e.mean1 >= e.mean2 ? e.tPrime : -e.tPrime;
    // The tolerance uses the unsigned e.tPrime, since a negative tolerance would make EXPECT_NEAR
    // fail at once.
    EXPECT_NEAR(r.tPrime, tPrime, tol * e.tPrime);
    EXPECT_EQ(r.degrees, std::nearbyint(e.welch));
    EXPECT_EQ(r.tPrimeText, NumberText(r.tPrime));
    EXPECT_EQ(r.mean1Text, NumberText(r.mean1));
    EXPECT_EQ(r.sd2Text, NumberText(r.sd2));

    const int record = static_cast<int>(r.degrees);
    float c1;
    if (c.hypothesis == 1) {
      c1 = tables.T(record, TwoSidedColumn(c.level));
      EXPECT_EQ(r.relation, '\xD8');
      EXPECT_EQ(r.lowerText, NumberText(-c1));
    } else {
      c1 = tables.T(record, OneSidedColumn(c.level));
      EXPECT_EQ(r.relation, '>');
      EXPECT_EQ(r.lowerText, "");
    }
    EXPECT_EQ(r.upperText, NumberText(c1));
    // The lower limit needs no test of its own: two-sided, tPrime is an absolute value, and
    // one-sided there is no lower limit.
    EXPECT_EQ(r.decisionText, tPrime > c1 ? "REJECTED" : "NOT REJECTED");
  }
}

TEST(TwoMeansCompute, LevelTexts) {
  TableFolder tables;
  const char* texts[] = {"1%", "5%", "10%", "20%"};
  for (int16_t level = 1; level <= 4; ++level) {
    TwoMeansResult r =
        ComputeResults({1, level}, MakeSample({"1", "2", "3"}), MakeSample({"1", "2", "4"}));
    EXPECT_EQ(r.levelText, texts[level - 1]);
  }
}

TEST(TwoMeansCompute, EqualMeansUnderTheOneSidedHypothesis) {
  TableFolder tables;
  TwoMeansResult r =
      ComputeResults({2, 2}, MakeSample({"1", "2", "3"}), MakeSample({"0", "2", "4"}));
  EXPECT_EQ(r.relation, '>');
  // Both means are exactly 2 in single precision, so t' can be compared with 0 without a
  // tolerance.
  EXPECT_EQ(r.tPrime, 0.0f);
  EXPECT_EQ(r.tPrimeText, " 0");
  EXPECT_EQ(r.lowerText, "");
  EXPECT_EQ(r.decisionText, "NOT REJECTED");
}

TEST(TwoMeansCompute, SmallSamplesWithVeryDifferentDeviationsGiveTwoDegrees) {
  TableFolder tables;
  TwoMeansResult r = ComputeResults({1, 2}, MakeSample({"0", "1000", "2000"}),
                                    MakeSample({"5", "5.001", "5.002"}));
  // b is next to nothing beside a = 1000000 / 3, so V^2 / W comes to about n1 + 1 = 4, and taking
  // off 2 leaves two degrees.
  EXPECT_EQ(r.degrees, 2.0f);
  EXPECT_EQ(r.upperText, NumberText(tables.T(2, 4)));
}

TEST(TwoMeansCompute, OneConstantSampleStillRuns) {
  TableFolder tables;
  // b = 0, so V^2 / W = n1 + 1 and the degrees are n1 - 1.
  TwoMeansResult r = ComputeResults({1, 2}, MakeSample({"7", "7", "7", "7"}),
                                    MakeSample({"1", "2", "3", "4", "5", "6"}));
  // The stop looks at the sum of both deviations, so one deviation of 0 does not trigger it.
  EXPECT_FALSE(r.stoppedSmallDeviation);
  EXPECT_EQ(r.sd1, 0.0f);
  // Sample 1 is the constant one and a = 0: V^2 / W = 6 + 1 = 7, less 2 gives 5.
  EXPECT_EQ(r.degrees, 5.0f);
}

TEST(TwoMeansCompute, EmptyReadingsCountAsZero) {
  TableFolder tables;
  TwoMeansResult withEmpty =
      ComputeResults({1, 2}, MakeSample({"", "3", "6", ""}), MakeSample({"1", "", "9"}));
  TwoMeansResult withZero =
      ComputeResults({1, 2}, MakeSample({"0", "3", "6", "0"}), MakeSample({"1", "0", "9"}));
  // (0 + 3 + 6 + 0) / 4 = 2.25: empty readings stay in the count. Skipping them would give 4.5.
  EXPECT_EQ(withEmpty.mean1, 2.25f);
  EXPECT_EQ(withEmpty.mean1, withZero.mean1);
  EXPECT_EQ(withEmpty.sd2, withZero.sd2);
  EXPECT_EQ(withEmpty.tPrimeText, withZero.tPrimeText);
}

TEST(TwoMeansCompute, ReadingsBeyondTheCountAreNotUsed) {
  TableFolder tables;
  Sample s1 = MakeSample({"1", "2", "3"});
  // Index 3 is the fourth reading, past the count of 3. Were it taken in, the mean would be 1006 /
  // 4 = 251.5 instead of 2.
  s1.readings[3] = "1000";
  TwoMeansResult r = ComputeResults({1, 2}, s1, MakeSample({"1", "2", "4"}));
  EXPECT_EQ(r.mean1, 2.0f);
}

TEST(TwoMeansCompute, BothSamplesConstantStop) {
  TableFolder tables;
  tables.Remove("Z-TABLE");  // no lookup happens
  TwoMeansResult r =
      ComputeResults({1, 2}, MakeSample({"4", "4", "4"}), MakeSample({"9", "9", "9", "9"}));
  EXPECT_TRUE(r.stoppedSmallDeviation);
  // Sample 1's texts are filled before the deviations are summed, sample 2's only once the stop is
  // passed; this order decides which texts remain empty.
  EXPECT_EQ(r.mean1Text, " 4");
  EXPECT_EQ(r.sd1Text, " 0");
  EXPECT_EQ(r.mean2Text, "");
  EXPECT_EQ(r.tPrimeText, "");
  EXPECT_EQ(r.decisionText, "");
}

// The decision is made on 7-digit texts: a statistic that equals the critical value at that
// precision is not rejected, even when the single-precision numbers differ.
TEST(TwoMeansCompute, DecidesOnTheSevenDigitTexts) {
  const Sample s1 = MakeSample({"10", "12", "14", "16", "18"});
  const Sample s2 = MakeSample({"11", "11.5", "12", "12.5", "13"});
  TableFolder tables;
  // A first run finds the statistic, 1.371989, and the table entries below are then placed around
  // it.
  const TwoMeansResult first = ComputeResults({1, 2}, s1, s2);
  const float t = first.tPrime;
  const float justBelow = std::nextafter(t, 0.0f);
  // The cases rest on this: the next lower float must still read the same at 7 digits, and one
  // unit less in the last digit must read differently. Otherwise they would prove nothing.
  ASSERT_EQ(NumberText(justBelow), first.tPrimeText);
  // 1E-6 is one step of the seventh digit for a value between 1 and 10.
  const float digitBelow = ReadNumber(first.tPrimeText) - 1E-6f;
  ASSERT_NE(NumberText(digitBelow), first.tPrimeText);
  const int record = static_cast<int>(first.degrees);
  struct Case {
    int16_t hypothesis;
    float critical;
    const char* decision;
  } cases[] = {
      {1, justBelow, "NOT REJECTED"}, {1, digitBelow, "REJECTED"},
      {2, justBelow, "NOT REJECTED"}, {2, digitBelow, "REJECTED"},
      {2, t * 1.01f, "NOT REJECTED"},
  };
  for (const auto& c : cases) {
    // ComputeResults reads the column that fits the hypothesis, so only that entry is replaced,
    // and it has to be in place before the call below.
    tables.SetT(record, c.hypothesis == 1 ? TwoSidedColumn(2) : OneSidedColumn(2), c.critical);
    TwoMeansResult r = ComputeResults({c.hypothesis, 2}, s1, s2);
    EXPECT_EQ(r.decisionText, c.decision) << c.hypothesis << " " << c.critical;
  }
}

TEST(TwoMeansCompute, AMissingTableRaisesItsError) {
  TableFolder tables;
  tables.Remove("Z-TABLE");
  try {
    // Both samples vary, so the calculation gets as far as the lookup; a stopped one would return
    // before it met the missing table.
    ComputeResults({1, 2}, MakeSample({"1", "2", "3"}), MakeSample({"1", "2", "4"}));
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), kErrFileNotFound);
  }
}

// ---------------------------------------------------------------------------------------------

std::string Cells(const Terminal& t, int row, int col, int n) {
  // col counts from 1 as in PrintAt, the string from 0.
  return t.screen().RowText(row).substr(col - 1, n);
}

TEST(TwoMeansPanel, ShowsTheResultsInPlace) {
  TableFolder tables;
  // Record 5, column 4 is what five degrees at 5 % two-sided will read; the ASSERT on the degrees
  // below makes sure this entry is the one used.
  tables.SetT(5, 4, 2.571f);
  const Sample s1 = MakeSample({"10", "12", "14", "16", "18"});
  const Sample s2 = MakeSample({"11", "11.5", "12", "12.5", "13"});
  TwoMeansResult r = ComputeResults({1, 2}, s1, s2);
  ASSERT_EQ(r.degrees, 5.0f);
  FakeBackend backend;
  Terminal term(backend);
  DrawResultPanel(term, r, TwoSampleExperiment(s1, s2));
  EXPECT_EQ(Cells(term, 5, 3, 18), "SAMPLE SIZE  1:  5");
  EXPECT_EQ(Cells(term, 6, 3, 18), "SAMPLE SIZE  2:  5");
  EXPECT_EQ(Cells(term, 7, 3, 28), "HYPOTHESIS:  MEAN 1 = MEAN 2");
  EXPECT_EQ(Cells(term, 7, 56, 8), "LATHE 7 ");
  EXPECT_EQ(Cells(term, 8, 3, 26), "DECISION RULE: REJECT WHEN");
  EXPECT_EQ(Cells(term, 9, 3, 24), "    MEAN 1   \xD8   MEAN 2 ");
  EXPECT_EQ(Cells(term, 10, 3, 23), "SIGNIFICANCE LEVEL = 5%");
  EXPECT_EQ(Cells(term, 12, 3, 28), "SAMPLE 1 STD.DEV.:  3.162278");
  EXPECT_EQ(Cells(term, 13, 3, 28), "SAMPLE 1 MEAN    :  14.00000");
  EXPECT_EQ(Cells(term, 14, 3, 28), "SAMPLE 2 STD.DEV.:  0.790569");
  EXPECT_EQ(Cells(term, 15, 3, 28), "SAMPLE 2 MEAN    :  12.00000");
  EXPECT_EQ(Cells(term, 17, 3, 8), "RESULTS:");
  EXPECT_EQ(Cells(term, 18, 7, 25), "TEST  t VALUE =  1.371989");
  EXPECT_EQ(Cells(term, 19, 7, 33), "CRITICAL VALUE (UPPER) =    2.571");
  EXPECT_EQ(Cells(term, 20, 7, 33), "CRITICAL VALUE (LOWER) =   -2.571");
  EXPECT_EQ(Cells(term, 22, 7, 23), "HYPOTHESIS NOT REJECTED");
  // Column 16 is the relation sign: 13 characters stand before it from column 3. Bright white on
  // light blue there shows that the formatted line took the panel's colours.
  EXPECT_EQ(term.screen().At(9, 16).bg, 9);
  EXPECT_EQ(term.screen().At(9, 16).fg, 15);
}

TEST(TwoMeansPanel, OneSidedLeavesTheLowerValueEmpty) {
  TableFolder tables;
  const Sample s1 = MakeSample({"10", "12", "14"}), s2 = MakeSample({"1", "2", "3"});
  TwoMeansResult r = ComputeResults({2, 1}, s1, s2);
  FakeBackend backend;
  Terminal term(backend);
  DrawResultPanel(term, r, TwoSampleExperiment(s1, s2));
  EXPECT_EQ(Cells(term, 9, 3, 24), "    MEAN 1   >   MEAN 2 ");
  // lowerText is empty under hypothesis 2, so only blanks may follow the equals sign.
  EXPECT_EQ(Cells(term, 20, 7, 36), "CRITICAL VALUE (LOWER) =            ");
}

TEST(TwoMeansReport, Sections) {
  TableFolder tables;
  tables.SetT(5, 4, 2.571f);
  const Sample s1 = MakeSample({"10", "12", "14", "16", "18"});
  const Sample s2 = MakeSample({"11", "11.5", "12", "12.5", "13"});
  TwoMeansResult r = ComputeResults({1, 2}, s1, s2);
  ReportPrinter hypothesis;
  PrintHypothesisSection(hypothesis, r);
  // Five blanks bring the line to print column 6; report lines end in CR LF.
  const std::string dashes = "     " + std::string(70, '-') + "\r\n";
  EXPECT_EQ(hypothesis.Text(), dashes +
                                   "     HYPOTHESIS:  TEST MEAN 1 = TEST MEAN 2\r\n"
                                   "     DECISION RULE:  REJECT WHEN TEST MEAN 1 NOT EQUAL TEST "
                                   "MEAN 2\r\n"
                                   "     SIGNIFICANCE LEVEL = 5%\r\n");
  ReportPrinter results;
  PrintResultsSection(results, r);
  EXPECT_EQ(results.Text(), dashes +
                                "     SAMPLE STD.DEV. 1:  3.162278\r\n"
                                "     SAMPLE MEAN 1    :  14.00000\r\n"
                                "     SAMPLE STD.DEV. 2:  0.790569\r\n"
                                "     SAMPLE MEAN 2    :  12.00000\r\n"
                                "\r\n"
                                "     TEST t' =  1.371989\r\n"
                                "     CRITICAL VALUE (UPPER) =    2.571\r\n"
                                "     CRITICAL VALUE (LOWER) =   -2.571\r\n"
                                "\r\n"
                                "\r\n"
                                "\r\n"
                                "\r\n"
                                "                         ***************************\r\n"
                                "                         *                         *\r\n"
                                "                         * HYPOTHESIS NOT REJECTED *\r\n"
                                "                         *                         *\r\n"
                                "                         ***************************\r\n");

  // The samples are swapped, so mean 1 is 12, mean 2 is 14 and t' turns negative.
  r = ComputeResults({2, 2}, s2, s1);
  ReportPrinter oneSided;
  PrintHypothesisSection(oneSided, r);
  // Mean 1 below mean 2: the rule stays the one chosen.
  EXPECT_NE(oneSided.Text().find("REJECT WHEN TEST MEAN 1 > TEST MEAN 2\r\n"), std::string::npos);
}

}  // namespace
}  // namespace suite
