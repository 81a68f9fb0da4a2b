/*
 * Checks which figure lines the report gets, in what order, and how the sigma and correlation
 * lines read. The first test runs a table of cases: each sets the tolerance flags and choices by
 * hand, builds the lines and compares only their kinds. The second formats the lines and looks at
 * the words. No statistics are computed, since the study structures are filled directly, so a
 * failure here points at the choice or wording of lines and not at the arithmetic.
 */
#include "capability/figure_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace suite::capability {
namespace {

using K = FigureLineKind;

// One row of the table. The rows are filled by position, so the order of the fields, and of the
// flags above all, must match the rows below: two swapped flags would still compile.
struct LinesCase {
  const char* name;
  bool nominal, upper, lower, ratio, estimated;
  bool normalChart, fitted, mean, performance;
  std::vector<K> kinds;
};

// Reduces the lines to their kinds, so that the comparison covers presence and order but neither
// texts nor values.
std::vector<K> KindsOf(const std::vector<FigureLine>& lines) {
  std::vector<K> kinds;
  for (const FigureLine& line : lines) kinds.push_back(line.kind);
  return kinds;
}

// Which lines each drawing gets, in their order, for each way the tolerances can be given.
TEST(CapabilityFigureLinesTest, LinesFollowTheToleranceAndTheChoice) {
  // The closing block when the capability ratio exists. It follows the tolerance, extreme and
  // percentage or correlation lines.
  const std::vector<K> figures = {K::kCapRatio, K::kCpIndex,  K::kCpk,     K::kSigma,
                                  K::kZMin,     K::kSkewness, K::kKurtosis};
  // Takes the first list by value and appends to that copy, so the shared lists stay unchanged and
  // calls can be nested.
  auto join = [](std::vector<K> a, const std::vector<K>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Without a ratio the CAP.RATIO and CP. INDEX lines drop out, while Cpk and the rest stay.
  const std::vector<K> oneSided = {K::kCpk, K::kSigma, K::kZMin, K::kSkewness, K::kKurtosis};
  const LinesCase cases[] = {
      {"plotted capability, nominal and both sides", true, true, true, true, false, false, false,
       false, false,
       join({K::kSpecifiedValue, K::kUpperTolerance, K::kLowerTolerance, K::kLowReading,
             K::kHighReading, K::kReadingRange, K::kPctBelowActual, K::kPctAboveActual,
             K::kPctBelowEstimated, K::kPctAboveEstimated},
            figures)},
      {"maximum only", false, true, false, false, false, false, false, false, false,
       join({K::kMaximum, K::kLowReading, K::kHighReading, K::kReadingRange, K::kPctAboveActual,
             K::kPctAboveEstimated},
            oneSided)},
      {"minimum only", false, false, true, false, false, false, false, false, false,
       join({K::kMinimum, K::kLowReading, K::kHighReading, K::kReadingRange, K::kPctBelowActual,
             K::kPctBelowEstimated},
            oneSided)},
      {"normal chart, a line fitted", false, true, true, true, false, true, true, false, false,
       join({K::kMaximum, K::kMinimum, K::kLowReading, K::kHighReading, K::kReadingRange,
             K::kCorrelation},
            figures)},
      {"screen page, readings' own sigma: no Pp twice", false, true, true, true, false, false,
       false, true, true,
       join(join({K::kMaximum, K::kMinimum, K::kLowReading, K::kHighReading, K::kReadingRange,
                  K::kMean, K::kPctBelowActual, K::kPctAboveActual, K::kPctBelowEstimated,
                  K::kPctAboveEstimated},
                 figures),
            {K::kCpkInterval})},
      {"screen page, estimated sigma", false, true, true, true, true, false, false, true, true,
       join(join({K::kMaximum, K::kMinimum, K::kLowReading, K::kHighReading, K::kReadingRange,
                  K::kMean, K::kPctBelowActual, K::kPctAboveActual, K::kPctBelowEstimated,
                  K::kPctAboveEstimated},
                 figures),
            {K::kCpkInterval, K::kPpIndex, K::kPpk, K::kOverallSigma})},
      {"screen page, estimated sigma, one side", false, true, false, false, true, false, false,
       true, true,
       join(join({K::kMaximum, K::kLowReading, K::kHighReading, K::kReadingRange, K::kMean,
                  K::kPctAboveActual, K::kPctAboveEstimated},
                 oneSided),
            {K::kCpkInterval, K::kPpk, K::kOverallSigma})},
  };
  for (const LinesCase& c : cases) {
    // Built afresh for each row, so that no flag carries over from the row before.
    ChartDataSet block;
    StudyCore study;
    study.spec.hasNominal = c.nominal;
    study.spec.hasUpper = c.upper;
    study.spec.hasLower = c.lower;
    study.figures.hasRatio = c.ratio;
    study.sigmaEstimated = c.estimated;
    SpecCounts counts;
    Estimates estimates;
    FigureLineChoice choice;
    choice.valueTemplate = "###.##";
    // The capability chart reads its percentages through these pointers, so they must be set
    // whenever normalChart is false.
    choice.counts = &counts;
    choice.estimates = &estimates;
    choice.normalChart = c.normalChart;
    // Left empty otherwise. The correlation line appears on the normal chart either way; only its
    // text differs, which the next test checks.
    if (c.fitted) choice.correlation = 0.5;
    choice.mean = c.mean;
    choice.performance = c.performance;
    // The name tells which row failed, and EXPECT lets the remaining rows run.
    EXPECT_EQ(KindsOf(CapabilityFigureLines(block, study, choice)), c.kinds) << c.name;
  }
}

// Sigma's line says how sigma came about (the overall sigma after it only when the first was
// estimated); the correlation line without a fitted line.
TEST(CapabilityFigureLinesTest, SigmaAndCorrelationTexts) {
  ChartDataSet block;
  StudyCore study;
  study.spec.hasUpper = true;
  study.sigma = 0.25f;
  study.moments.sigma = 0.5f;
  FigureLineChoice choice;
  choice.valueTemplate = "###.##";
  // On the normal chart the percentages are not read, so counts and estimates can stay null here.
  choice.normalChart = true;
  // Needed for the overall sigma line, which appears only when performance is chosen and sigma is
  // estimated as well.
  choice.performance = true;
  struct {
    bool estimated;
    std::vector<std::string> sigmaLines;
  } const cases[] = {{false, {"SIGMA ACT.:"}}, {true, {"SIGMA EST.:", "SIGMA ACT.:"}}};
  for (const auto& c : cases) {
    study.sigmaEstimated = c.estimated;
    std::vector<std::string> sigmaLines;
    std::string correlation;
    for (const FigureLine& line : CapabilityFigureLines(block, study, choice)) {
      // Both kinds are collected in the order they come, so the expected list also fixes that the
      // estimated sigma stands before the overall one. Eleven characters reach just past the
      // colon, as in "SIGMA ACT.:", and leave the number out.
      if (line.kind == K::kSigma || line.kind == K::kOverallSigma)
        sigmaLines.push_back(line.Text().substr(0, 11));
      if (line.kind == K::kCorrelation) correlation = line.Text();
    }
    EXPECT_EQ(sigmaLines, c.sigmaLines) << c.estimated;
    // This line has no values, so Text returns its words as they stand, without formatting. It
    // must read the same in both cases, as the way sigma was found has no bearing on it.
    EXPECT_EQ(correlation, "CORRELATION:    --");
  }
}

}  // namespace
}  // namespace suite::capability
