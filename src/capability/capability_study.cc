// The capability statistics of the shared block's characteristic.
#include "capability/capability_study.h"

#include <algorithm>
#include <cmath>

#include "charts/chart_statistics.h"
#include "charts/data_kind.h"

namespace suite::capability {
namespace {

// Turns the block's not-given marker into an empty optional, so that MakeSpecification sees a
// missing tolerance and not the marker's number.
std::optional<float> Given(float value) {
  if (IsNotGiven(value)) return std::nullopt;
  return value;
}

// The moments and the sigma to use (the readings' own, or the estimate from ranges).
StatsProblem StudyMoments(ChartDataSet& block, StudyCore& core) {
  core.readingTotal = static_cast<int>(core.readings.size());
  StatsProblem problem = ComputeMoments(core.readings, core.moments);
  if (problem != StatsProblem::kNone) return problem;
  // The readings' own sigma stands unless an estimate replaces it below. moments.sigma itself is
  // left alone, because the overall figures are worked out from it afterwards.
  core.sigma = core.moments.sigma;
  if (block.SigmaMethod == "E") {
    std::optional<float> estimate = EstimateSigmaFromRanges(block);
    if (estimate) {
      // Readings can differ while each sample is constant: 9.5 three times and 10.5 three times
      // have a sigma of their own, but both ranges are 0. The negated comparison also catches NaN,
      // for which > is false.
      if (!(*estimate > 0) || !std::isfinite(*estimate)) return StatsProblem::kEstimateZero;
      core.sigma = *estimate;
      core.sigmaEstimated = true;
    }
  }
  return StatsProblem::kNone;
}

}  // namespace

std::vector<float> GatherSampleReadings(const ChartDataSet& block) {
  std::vector<float> readings;
  const int n = block.SubgroupSize;
  for (int s = 1; s <= SampleCountOf(block); ++s) {
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    for (int j = 1; j <= n; ++j) {
      float m = block.Measurement[s][j];
      if (!IsNotGiven(m)) readings.push_back(m);
    }
  }
  return readings;
}

std::vector<float> CapabilityReadings(const ChartDataSet& block) {
  std::vector<float> readings;
  // ActiveCount counts positions here, skipped ones included: with a count of 4 and 2.5, not
  // given, 3.0, 3.5 the result holds three readings. The clamp keeps the index within
  // 1..kMaxReadings whatever count arrives.
  const int n = std::clamp<int>(block.ActiveCount, 0, kMaxReadings);
  for (int i = 1; i <= n; ++i) {
    if (!IsNotGiven(block.Reading[i])) readings.push_back(block.Reading[i]);
  }
  return readings;
}

void StoreReadings(ChartDataSet& block, const std::vector<float>& readings) {
  // Slot 0 is passed over because the block counts from 1. Entries past the copied ones keep what
  // they held, so Reading alone does not tell how many readings there are.
  const size_t n = std::min<size_t>(readings.size(), kMaxReadings);
  std::copy_n(readings.begin(), n, block.Reading.begin() + 1);
}

Specification SpecificationOf(const ChartDataSet& block) {
  return MakeSpecification(Given(block.Nominal), Given(block.UpperTolerance),
                           Given(block.LowerTolerance), block.DecimalDigits);
}

std::optional<float> EstimateSigmaFromRanges(ChartDataSet& block) {
  const int samples = SampleCountOf(block);
  const DataKindInfo& kind = InfoOf(block);
  if (kind.subgroups) {
    const int n = block.SubgroupSize;
    float sum = 0;
    int counted = 0;
    for (int s = 1; s <= samples; ++s) {
      float low = 0, high = 0;
      // The first measurement found sets both ends. Starting from the zeros instead would give
      // 10.0, skipped, 10.6 a range of 10.6 where it is 0.6.
      bool any = false;
      for (int j = 1; j <= n; ++j) {
        float m = block.Measurement[s][j];
        if (IsNotGiven(m)) continue;
        low = any ? std::min(low, m) : m;
        high = any ? std::max(high, m) : m;
        any = true;
      }
      // The range is stored for a deleted sample too, but only counted samples enter the average.
      // With ranges 0.6, 2 (deleted) and 0.6 the average is 1.2 / 2 = 0.6, and a d2 of 1.693 makes
      // sigma about 0.354.
      block.SampleRange[s] = high - low;
      if (IsCountedStatus(block.SampleStatus[s])) {
        sum += block.SampleRange[s];
        ++counted;
      }
    }
    block.AverageRange = sum / static_cast<float>(counted);
    // The row is the block's subgroup size, not the number of measurements found in a sample.
    float d2 = block.FactorTable[n][kFactorColumnD2];
    return SigmaFromAverageRange(block.AverageRange, d2);
  }
  if (kind.individuals) {
    // The moving ranges of consecutive counted readings, as the moving-range chart takes them.
    int ranges = 0;
    // The call also sets the number of ranges, so the division has to come after it. Readings 1,
    // 1.5, 2, 2.25 give .5 + .5 + .25 = 1.25 over 3 ranges, an average of about 0.417.
    const float sum = StoreMovingRanges(block, ranges);
    block.AverageRange = sum / static_cast<float>(ranges);
    return SigmaFromMovingRange(block.AverageRange);
  }
  return std::nullopt;
}

std::string_view StatsProblemMessage(StatsProblem problem) {
  switch (problem) {
    case StatsProblem::kNone:
      return "";
    case StatsProblem::kTooFewReadings:
      return "FEWER THAN 2 READINGS: SIGMA CANNOT BE COMPUTED";
    case StatsProblem::kSigmaZero:
      return "ALL READINGS EQUAL: SIGMA IS 0";
    case StatsProblem::kEstimateZero:
      return "ALL RANGES 0: ESTIMATED SIGMA IS 0";
  }
  // Reached only by a value outside the enumerators. With no default case above, a compiler that
  // checks switches can point out a problem that was added without a message.
  return "";
}

namespace {

// The figures both charts start from: readings, tolerances, moments, sigma, counts against
// the tolerance limits and the capability figures. "CAP" data bring their readings in Reading,
// which the samples need not hold: they are used as they arrive and left in place; other data have
// theirs gathered from the samples and stored in Reading.
StatsProblem StudyCoreFigures(ChartDataSet& block, StudyCore& core) {
  if (InfoOf(block).readings) {
    core.readings = CapabilityReadings(block);
  } else {
    core.readings = GatherSampleReadings(block);
    StoreReadings(block, core.readings);
  }
  core.spec = SpecificationOf(block);
  StatsProblem problem = StudyMoments(block, core);
  if (problem != StatsProblem::kNone) return problem;
  core.counts = CountAgainstSpec(core.readings, core.spec, block.DecimalDigits);
  // The two calls differ only in sigma, so both sets of figures agree unless sigma was estimated
  // from ranges.
  core.figures = ComputeCapability(core.spec, core.moments.exactMean, core.sigma);
  core.overall = ComputeCapability(core.spec, core.moments.exactMean, core.moments.sigma);
  core.cpkInterval = BissellCpkInterval(core.figures.cpk, core.readingTotal);
  return StatsProblem::kNone;
}

}  // namespace

StatsProblem StudyCapability(ChartDataSet& block, int cellCount, CapabilityStudy& out) {
  CapabilityStudy st;
  StatsProblem problem = StudyCoreFigures(block, st);
  if (problem != StatsProblem::kNone) return problem;
  const int d = block.DecimalDigits;
  st.cells = MakeCells(st.counts.readingRange, st.counts.lowReading, cellCount, d);
  CountIntoCells(st.readings, st.cells);
  // One element more than there are cells, so that density shares the cells' numbering from 1;
  // element 0 stays 0.
  st.density.assign(cellCount + 1, 0);
  for (int i = 1; i <= cellCount; ++i) {
    st.density[i] = CellDensity(st.cells.countRaw[i], st.readingTotal, st.cells.width, st.sigma);
  }
  st.tallestDensity = CellDensity(st.cells.largestCount, st.readingTotal, st.cells.width, st.sigma);
  const float mean = st.moments.mean;
  st.estimates = EstimateBeyondSpec(st.spec, st.moments.exactMean, st.sigma);
  st.axis = ComputeAxisEnds(st.cells, st.spec, st.counts, mean, st.sigma, st.tallestDensity);
  // Set only once the study has succeeded: a problem returns earlier and leaves the block's method
  // as it was.
  if (InfoOf(block).readings) block.SigmaMethod = "A";
  out = std::move(st);
  return StatsProblem::kNone;
}

StatsProblem StudyNormal(ChartDataSet& block, NormalStudy& out) {
  NormalStudy st;
  // Set before the figures are worked out, so it holds even when a problem ends the study.
  block.DefaultCells = kNormalCells;
  StatsProblem problem = StudyCoreFigures(block, st);
  if (problem != StatsProblem::kNone) return problem;
  const int d = block.DecimalDigits;
  // The cells cover a span made from the readings and the tolerances together, where the
  // capability chart's cells start from the low reading and cover the readings' range.
  st.span = MakeSpan(st.counts, st.spec, d);
  st.cells = MakeCells(st.span.range, st.span.low, kNormalCells, d);
  CountIntoCells(st.readings, st.cells);
  st.paper = PlaceOnPaper(st.cells, st.readingTotal, d);
  st.line = FitLine(st.paper);
  if (InfoOf(block).readings) block.SigmaMethod = "A";
  out = std::move(st);
  return StatsProblem::kNone;
}

}  // namespace suite::capability
