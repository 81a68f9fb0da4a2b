#include "capability/figure_lines.h"

#include <algorithm>
#include <cstdio>

namespace suite::capability {

namespace {

// The process mean with the digits the data have: one place more than the readings (as the
// control chart's XDB shows the grand average), or more where the mean's five digit positions
// reach further, aligned with the values above it. Written from the mean in double precision, so
// that a mean of 1250.0046 keeps its last digit.
std::string MeanText(const ChartDataSet& block, double mean) {
  const std::string shortText = ShortNumber(static_cast<float>(mean), 5);
  const size_t point = shortText.find('.');
  const int shortDecimals =
      point == std::string::npos ? 0 : static_cast<int>(shortText.size() - point - 1);
  const int decimals = std::clamp(std::max(block.DecimalDigits + 1, shortDecimals), 0, 9);
  const int width = std::clamp<int>(block.IntegerDigits, 1, 9) + 1 + decimals;
  char text[64];
  std::snprintf(text, sizeof text, "MEAN      : %*.*f", width, decimals, mean);
  return text;
}

}  // namespace

std::vector<FigureLine> CapabilityFigureLines(const ChartDataSet& block, const StudyCore& study,
                                              const FigureLineChoice& choice) {
  using K = FigureLineKind;
  std::vector<FigureLine> out;
  auto add = [&](K kind, std::string tmpl, std::vector<TemplateValue> values = {}) {
    out.push_back({kind, std::move(tmpl), std::move(values)});
  };
  const std::string& vt = choice.valueTemplate;
  const Specification& spec = study.spec;

  // The tolerances.
  if (spec.hasNominal) {
    add(K::kSpecifiedValue, "SPECIFIED VALUE: " + vt, {block.Nominal});
    if (spec.hasUpper) add(K::kUpperTolerance, "TOLERANCE +:     " + vt, {block.UpperTolerance});
    if (spec.hasLower) add(K::kLowerTolerance, "TOLERANCE -:     " + vt, {block.LowerTolerance});
  } else {
    if (spec.hasUpper) add(K::kMaximum, "MAXIMUM: " + vt, {block.UpperTolerance});
    if (spec.hasLower) add(K::kMinimum, "MINIMUM: " + vt, {block.LowerTolerance});
  }

  // The extremes of the readings.
  add(K::kLowReading, "LOW MEAS. : " + vt, {study.counts.lowReading});
  add(K::kHighReading, "HIGH MEAS.: " + vt, {study.counts.highReading});
  add(K::kReadingRange, "RANGE     : " + vt, {study.counts.readingRange});
  if (choice.mean) add(K::kMean, MeanText(block, study.moments.exactMean));

  if (!choice.normalChart) {
    if (spec.hasLower)
      add(K::kPctBelowActual, "% < SPEC. : ##.## ACT. ", {choice.counts->pctBelowAct});
    if (spec.hasUpper)
      add(K::kPctAboveActual, "% > SPEC. : ##.## ACT. ", {choice.counts->pctAboveAct});
    if (spec.hasLower)
      add(K::kPctBelowEstimated, "% < SPEC. : ##.## EST. ", {choice.estimates->pctBelowEst});
    if (spec.hasUpper)
      add(K::kPctAboveEstimated, "% > SPEC. : ##.## EST. ", {choice.estimates->pctAboveEst});
  } else if (choice.correlation) {
    add(K::kCorrelation, "CORRELATION: ##.##", {static_cast<float>(*choice.correlation)});
  } else {
    add(K::kCorrelation, "CORRELATION:    --");
  }

  // The capability figures, sigma and the shape, as the report has always shown them; then the
  // performance figures. They follow the report's own figures so that a page that shows them
  // keeps every figure it had before them. With the readings' own sigma Pp and Ppk equal Cp and
  // Cpk and are not shown twice.
  const CapabilityFigures& f = study.figures;
  const bool twoSigmas = choice.performance && study.sigmaEstimated;
  if (f.hasRatio) {
    add(K::kCapRatio, "CAP.RATIO : ##.###", {f.capRatio});
    add(K::kCpIndex, "CP. INDEX : ##.###", {f.cpIndex});
  }
  add(K::kCpk, "Cpk       : ##.###", {f.cpk});
  add(K::kSigma, "SIGMA &: &",
      {std::string(study.sigmaEstimated ? "EST." : "ACT."), ShortNumber(study.sigma, 7)});
  add(K::kZMin, "Z MIN.    : ##.## ", {f.zMin});
  add(K::kSkewness, "SKEWNESS  : ##.## ", {study.moments.skewness});
  add(K::kKurtosis, "KURTOSIS  : ##.## ", {study.moments.kurtosis});
  if (choice.performance)
    add(K::kCpkInterval, "Cpk 95%   : ##.### TO ##.###",
        {study.cpkInterval.low, study.cpkInterval.high});
  if (twoSigmas) {
    if (f.hasRatio) add(K::kPpIndex, "PP. INDEX : ##.###", {study.overall.cpIndex});
    add(K::kPpk, "Ppk       : ##.###", {study.overall.cpk});
    add(K::kOverallSigma, "SIGMA &: &", {std::string("ACT."), ShortNumber(study.moments.sigma, 7)});
  }
  return out;
}

}  // namespace suite::capability
