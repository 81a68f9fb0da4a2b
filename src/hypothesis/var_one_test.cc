/*
 * Checks the single-variance test from its arithmetic to its printed form. Each computing test
 * first creates a TableFolder, which makes its temporary folder the working folder and writes the
 * tables there, so it must exist before ComputeResults runs. Expected critical values are read
 * back from that folder or set in it beforehand. The later tests pass a computed result on to the
 * panel and the report and compare the text exactly, blanks included.
 */
#include "hypothesis/var_one.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hypothesis/table_files_for_test.h"
#include "hypothesis/var_one_panel.h"
#include "hypothesis/var_one_report.h"
#include "platform/core/number_text.h"
#include "platform/terminal/fake_backend.h"
#include "workbench/test_samples.h"

namespace suite {
namespace {

using testing_tables::TableFolder;

using test_support::MakeSample;

// XX-TABLE columns by tail code (1 upper one-sided, 2 upper two-sided, 3 lower one-sided,
// 4 lower two-sided) and level.
int Column(int tailCode, int level) {
  // Both arguments count from 1. A two-sided test puts half its level in each tail, so it shares a
  // column with the one-sided test at half the level: two-sided 10 % and one-sided 5 % both use
  // column 4 above and column 9 below.
  static const int columns[4][4] = {{2, 4, 5, 6}, {1, 3, 4, 5}, {11, 9, 8, 7}, {12, 10, 9, 8}};
  return columns[tailCode - 1][level - 1];
}

// The cases cover the three hypotheses and the four levels. For 1, 2, 4, 8 against variance 2 the
// mean is 3.75, the squares sum to 28.75 and chi-square is 14.375 with 3 degrees of freedom.
TEST(SingleVarianceCompute, MatchesTheFormulasInDoublePrecision) {
  TableFolder tables;
  struct Case {
    Sample sample;
    const char* populationVariance;
    int16_t hypothesis, level;
  } cases[] = {
      {MakeSample({"10.2", "9.8", "10.5", "10.1", "9.9", "10.4", "10", "9.7", "10.3", "10.6"}),
       ".08", 1, 2},
      {MakeSample({"1", "2", "4", "8"}), "2", 2, 1},
      {MakeSample({"-3.5", "2.25", "7", "-1", "0.5"}), "30", 3, 4},
      {MakeSample({"100", "101", "99", "100.5", "98.5", "102"}), "0.25", 1, 3},
  };
  for (const auto& c : cases) {
    const int n = c.sample.count;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += std::stod(c.sample.readings[i]);
    const double mean = sum / n;
    double squares = 0;
    for (int i = 0; i < n; ++i) squares += std::pow(std::stod(c.sample.readings[i]) - mean, 2);
    const double variance = squares / (n - 1);
    const double chi = (n - 1) * variance / std::stod(c.populationVariance);
    // Tail codes 2 and 4 are used whatever the hypothesis, because the confidence limits stay
    // two-sided even when the decision is one-sided.
    const double cU = tables.ChiSquare(n - 1, Column(2, c.level));
    const double cL = tables.ChiSquare(n - 1, Column(4, c.level));

    SingleVarianceSpecification spec{c.populationVariance, c.hypothesis, c.level};
    SingleVarianceResult r = ComputeResults(spec, c.sample);
    const double tol = 3e-5;  // relative; single precision and sigma0 rounded to 7 digits
    EXPECT_NEAR(r.sampleVariance, variance, tol * variance);
    EXPECT_NEAR(r.chiSquare, chi, tol * chi);
    // Dividing by the upper critical value gives the low limit. The tolerance is scaled by the
    // variance here, not by the limit itself.
    EXPECT_NEAR(r.lowLimit, (n - 1) * variance / cU, tol * variance);
    EXPECT_NEAR(r.highLimit, (n - 1) * variance / cL, tol * variance);
    EXPECT_EQ(r.chiSquareText, NumberText(r.chiSquare));

    switch (c.hypothesis) {
      case 1:
        // The blank also ends the hex escape; an A directly after D8 would be read as a further
        // hex digit.
        EXPECT_EQ(r.relationText, "\xD8 ABOVE");
        EXPECT_EQ(r.upperText, NumberText(static_cast<float>(cU)));
        EXPECT_EQ(r.lowerText, NumberText(static_cast<float>(cL)));
        // This compares doubles while the code compares 7-digit texts, so a new case needs a
        // chi-square clearly apart from its critical values.
        EXPECT_EQ(r.decisionText, chi > cU || chi < cL ? "REJECTED" : "NOT REJECTED");
        break;
      case 2: {
        const float upper = tables.ChiSquare(n - 1, Column(1, c.level));
        EXPECT_EQ(r.relationText, "> ABOVE");
        EXPECT_EQ(r.upperText, NumberText(upper));
        // An empty text means that this side plays no part in the decision.
        EXPECT_EQ(r.lowerText, "");
        EXPECT_EQ(r.decisionText, chi > upper ? "REJECTED" : "NOT REJECTED");
        break;
      }
      case 3: {
        const float lower = tables.ChiSquare(n - 1, Column(3, c.level));
        EXPECT_EQ(r.relationText, "< ABOVE");
        EXPECT_EQ(r.upperText, "");
        EXPECT_EQ(r.lowerText, NumberText(lower));
        EXPECT_EQ(r.decisionText, chi < lower ? "REJECTED" : "NOT REJECTED");
        break;
      }
    }
  }
}

TEST(SingleVarianceCompute, AllReadingsEqual) {
  TableFolder tables;
  const Sample s = MakeSample({"4", "4", "4", "4"});
  // With no spread chi-square is 0, and the generated critical values all lie above 0.01. So 0
  // falls below the lower value, which rejects under hypotheses 1 and 3, but can't exceed the
  // upper one under hypothesis 2.
  const char* decisions[] = {"REJECTED", "NOT REJECTED", "REJECTED"};
  for (int16_t hypothesis = 1; hypothesis <= 3; ++hypothesis) {
    SingleVarianceResult r = ComputeResults({"1", hypothesis, 2}, s);
    EXPECT_EQ(r.chiSquare, 0.0f);
    EXPECT_EQ(r.lowLimit, 0.0f);
    EXPECT_EQ(r.highLimit, 0.0f);
    EXPECT_EQ(r.decisionText, decisions[hypothesis - 1]) << hypothesis;
  }
}

// 31 readings: 30 degrees, record 30; 32 readings: 31 degrees, the exact quantile with no file
// read.
TEST(SingleVarianceCompute, ThirtyAndThirtyOneDegrees) {
  TableFolder tables;
  std::vector<std::string> readings;
  for (int i = 0; i < 32; ++i) readings.push_back(std::to_string(i % 7));
  Sample s = MakeSample(readings);
  // The count decides how many readings take part, so the same 32 readings serve both sizes.
  s.count = 31;
  SingleVarianceResult r = ComputeResults({"1", 2, 2}, s);
  EXPECT_EQ(r.upperText, NumberText(tables.ChiSquare(30, 4)));

  s.count = 32;
  // Failed table reads raise, so the runs below succeed just when 31 degrees need no file.
  tables.Remove("XX-TABLE");
  r = ComputeResults({"1", 2, 2}, s);
  // The exact quantiles of 31 degrees: 44.985 upper and 19.281 lower at 5 % (published tables).
  EXPECT_NEAR(ReadNumber(r.upperText), 44.985, 5e-4);
  r = ComputeResults({"1", 3, 2}, s);
  EXPECT_NEAR(ReadNumber(r.lowerText), 19.281, 5e-4);
}

// The decision is made on 7-digit texts: equal there is not rejected.
TEST(SingleVarianceCompute, DecidesOnTheSevenDigitTexts) {
  TableFolder tables;
  // chi-square = 2 s^2 / 3 with sigma0 = 1.732051 (7 digits): .6666664 rather than .6666667.
  const Sample s = MakeSample({"1", "2", "3"});
  SingleVarianceResult first = ComputeResults({"3", 2, 2}, s);
  // The critical values below are built around this exact text, so the test stops here if it
  // differs.
  ASSERT_EQ(first.chiSquareText, " .6666664");
  const float shown = ReadNumber(first.chiSquareText);
  // One unit in the seventh digit decides: .6666664 is above .6666663 and below .6666665, so both
  // reject, while a critical value equal to the statistic rejects in neither direction.
  struct Case {
    int16_t hypothesis;
    float critical;
    const char* decision;
  } cases[] = {
      {2, shown, "NOT REJECTED"},
      {2, 0.6666663f, "REJECTED"},
      {3, shown, "NOT REJECTED"},
      {3, 0.6666665f, "REJECTED"},
  };
  for (const auto& c : cases) {
    // Record 2 stands for the 2 degrees of three readings. When column 9 is set to .6666664,
    // column 4 still holds .6666663, which breaks the table's order, so Set drops it; hypothesis 3
    // doesn't read that cell.
    tables.SetChiSquare(2, Column(c.hypothesis == 2 ? 1 : 3, 2), c.critical);
    SingleVarianceResult r = ComputeResults({"3", c.hypothesis, 2}, s);
    EXPECT_EQ(r.decisionText, c.decision) << c.hypothesis << " " << c.critical;
  }
}

TEST(SingleVarianceCheck, RefusesWhatIsNotAPositiveNumber) {
  // Zero, negative numbers and texts without a number are refused alike.
  for (const char* text : {"0", "-1", "-.5", "", "   ", "abc", ".", "0.0000"})
    EXPECT_NE(CheckPopulationVariance(text), "") << "'" << text << "'";
  // Blanks around the number are accepted, and "4x" passes on its leading 4.
  for (const char* text : {"1", ".08", "2.5    ", "  3", "4x", ".000001"})
    EXPECT_EQ(CheckPopulationVariance(text), "") << "'" << text << "'";
}

// ---------------------------------------------------------------------------------------------

// sigma0 = .7071068 at 7 digits, a little above the square root of .5: chi-square 3.999999.
TEST(SingleVariancePanel, ShowsTheResultsInPlace) {
  TableFolder tables;
  // These two cells fix the limits: the variance is 1 with 2 degrees, so 2 / 7.378 gives 0.271076
  // and 2 / 0.0506 gives 39.52569.
  tables.SetChiSquare(2, Column(2, 2), 7.378f);
  tables.SetChiSquare(2, Column(4, 2), 0.0506f);
  ExperimentRecord e;
  e.process = "OVEN";
  e.samples[0] = MakeSample({"1", "2", "3"});
  const SingleVarianceSpecification spec{"0.5", 1, 2};
  SingleVarianceResult r = ComputeResults(spec, e.samples[0]);
  FakeBackend backend;
  Terminal term(backend);
  DrawResultPanel(term, spec, r, e);
  // Takes the same 1-based column as PrintAt, so the positions below can be compared directly with
  // the drawing code.
  auto row = [&](int rr, int c, int n) { return term.screen().RowText(rr).substr(c - 1, n); };
  EXPECT_EQ(row(5, 3, 17), "SAMPLE SIZE:   3 ");
  EXPECT_EQ(row(6, 3, 32), "HYPOTHESIS: POP. VARIANCE =  0.5");
  EXPECT_EQ(row(7, 56, 4), "OVEN");
  EXPECT_EQ(row(7, 3, 37), "DECISION RULE: REJECT WHEN POPULATION");
  EXPECT_EQ(row(8, 3, 31), "               VARIANCE \xD8 ABOVE");
  EXPECT_EQ(row(9, 3, 23), "SIGNIFICANCE LEVEL = 5%");
  EXPECT_EQ(row(11, 3, 27), "SAMPLE VARIANCE =  1.000000");
  EXPECT_EQ(row(13, 3, 25), "SAMPLE CONFIDANCE LIMITS:");
  EXPECT_EQ(row(14, 5, 32), " 0.271076 < VARIANCE <  39.52569");
  EXPECT_EQ(row(16, 3, 8), "RESULTS:");
  EXPECT_EQ(row(17, 7, 27), "TEST CHI SQUARE =  3.999999");
  EXPECT_EQ(row(18, 7, 32), "CRITICAL VALUE (UPPER) =   7.378");
  // The template rounds 0.0506 to three decimals for display; the high limit above comes from the
  // unrounded value.
  EXPECT_EQ(row(19, 7, 32), "CRITICAL VALUE (LOWER) =   0.051");
  EXPECT_EQ(row(21, 8, 23), "HYPOTHESIS NOT REJECTED");
}

TEST(SingleVarianceReport, Sections) {
  TableFolder tables;
  tables.SetChiSquare(2, Column(2, 2), 7.378f);
  tables.SetChiSquare(2, Column(4, 2), 0.0506f);
  // Hypothesis 2 decides on this one-sided value, while the limits still come from the two cells
  // above. It must stay below 7.378, its neighbour in the same record, or Set would drop that one.
  tables.SetChiSquare(2, Column(1, 2), 5.991f);
  const SingleVarianceSpecification spec{"0.5", 2, 2};
  SingleVarianceResult r = ComputeResults(spec, MakeSample({"1", "2", "3"}));
  ReportPrinter hypothesis;
  PrintHypothesisSection(hypothesis, spec, r);
  const std::string dashes = "     " + std::string(70, '-') + "\r\n";
  EXPECT_EQ(hypothesis.Text(), dashes +
                                   "     HYPOTHESIS:     POPULATION VARIANCE = 0.5\r\n"
                                   "     DECISION RULE:  REJECT WHEN POPULATION VARIANCE > "
                                   "ABOVE\r\n"
                                   "     SIGNIFICANCE LEVEL = 5%\r\n");
  ReportPrinter results;
  PrintResultsSection(results, r);
  // Of the four empty lines before the box, PrintDecisionBox adds two itself and the rest come
  // with the title box.
  EXPECT_EQ(results.Text(), dashes +
                                "     SAMPLE VARIANCE:  1.000000\r\n"
                                "\r\n"
                                "     CONFIDENCE LIMITS:   0.271076 <  VARIANCE  <  39.52569\r\n"
                                "     (BASED ON TWO TAIL TEST)\r\n"
                                "\r\n"
                                "     TEST CHI SQUARE =  3.999999\r\n"
                                "     CRITICAL VALUE (UPPER) =   5.991\r\n"
                                "     CRITICAL VALUE (LOWER) = \r\n"
                                "\r\n\r\n\r\n\r\n"
                                "                         ***************************\r\n"
                                "                         *                         *\r\n"
                                "                         * HYPOTHESIS NOT REJECTED *\r\n"
                                "                         *                         *\r\n"
                                "                         ***************************\r\n");
  // Hypothesis 1 is the one whose relation starts with character 216, which the report has to put
  // into words.
  ReportPrinter notEqual;
  PrintHypothesisSection(notEqual, {"0.5", 1, 2},
                         ComputeResults({"0.5", 1, 2}, MakeSample({"1", "2", "3"})));
  EXPECT_NE(notEqual.Text().find("REJECT WHEN POPULATION VARIANCE NOT EQUAL ABOVE\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace suite
