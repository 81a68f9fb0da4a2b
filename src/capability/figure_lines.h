// The lines of figures of the capability report, as both its drawings write them: the screen's
// page at column 43 and the plotted chart's information block. Each line is a print template
// and its values; which lines there are, their words, "EST." or "ACT." and every figure are
// decided here, where each drawing puts a line is its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capability/capability_study.h"
#include "charts/chart_data_set.h"
#include "platform/core/print_using.h"

namespace suite::capability {

// What a line says, for a drawing that places lines one by one.
enum class FigureLineKind {
  kSpecifiedValue,
  kUpperTolerance,
  kLowerTolerance,
  kMaximum,
  kMinimum,
  kLowReading,
  kHighReading,
  kReadingRange,
  kMean,
  kPctBelowActual,
  kPctAboveActual,
  kPctBelowEstimated,
  kPctAboveEstimated,
  kCorrelation,
  kCapRatio,
  kCpIndex,
  kCpk,
  kSigma,
  kZMin,
  kSkewness,
  kKurtosis,
  kCpkInterval,
  kPpIndex,
  kPpk,
  kOverallSigma,
};

struct FigureLine {
  FigureLineKind kind;
  std::string tmpl;  // the words and the print template of the values; with no values, the text
  std::vector<TemplateValue> values;

  std::string Text() const { return values.empty() ? tmpl : FormatUsing(tmpl, values); }
};

// Which lines a drawing shows besides those every drawing has.
struct FigureLineChoice {
  std::string valueTemplate;  // ValueTemplate of the block
  // The capability chart: the percentages beyond each side (actual, then estimated).
  const SpecCounts* counts = nullptr;
  const Estimates* estimates = nullptr;
  // The normal chart: the correlation of the fitted line, or nothing when none was fitted.
  bool normalChart = false;
  std::optional<double> correlation;
  // The process mean after the extremes (the screen's page).
  bool mean = false;
  // The interval of Cpk and, with sigma estimated from the ranges, Pp and Ppk with the overall
  // sigma after the report's own figures (the screen's page).
  bool performance = false;
};

// The tolerances, the readings' extremes, the mean (when chosen), the percentages or the
// correlation, the capability figures, sigma and the shape, in the order the report shows them.
std::vector<FigureLine> CapabilityFigureLines(const ChartDataSet& block, const StudyCore& study,
                                              const FigureLineChoice& choice);

}  // namespace suite::capability
