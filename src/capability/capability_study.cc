// The capability statistics of the shared block's characteristic.
#include "capability/capability_study.h"

#include <algorithm>
#include <cmath>

namespace suite::capability {
namespace {

std::optional<float> Given(float value) {
  if (IsNotGiven(value)) return std::nullopt;
  return value;
}

// The moments and the sigma to use (the readings' own, or the estimate from ranges).
StatsProblem StudyMoments(ChartDataSet& set, StudyCore& core) {
  core.readingTotal = static_cast<int>(core.readings.size());
  StatsProblem problem = ComputeMoments(core.readings, core.moments);
  if (problem != StatsProblem::kNone) return problem;
  core.sigma = core.moments.sigma;
  if (set.SigmaMethod == "E") {
    std::optional<float> estimate = EstimateSigmaFromRanges(set, core.readingTotal);
    if (estimate) {
      if (!(*estimate > 0) || !std::isfinite(*estimate)) return StatsProblem::kEstimateZero;
      core.sigma = *estimate;
      core.sigmaEstimated = true;
    }
  }
  return StatsProblem::kNone;
}

}  // namespace

std::vector<float> GatherSampleReadings(const ChartDataSet& set) {
  std::vector<float> readings;
  const int n = set.SubgroupSize;
  for (int s = 1; s <= SampleCountOf(set); ++s) {
    if (!IsCountedStatus(set.SampleStatus[s])) continue;
    for (int j = 1; j <= n; ++j) {
      float m = set.Measurement[s][j];
      if (!IsNotGiven(m)) readings.push_back(m);
    }
  }
  return readings;
}

std::vector<float> CapabilityReadings(const ChartDataSet& set) {
  std::vector<float> readings;
  const int n = std::clamp<int>(set.ActiveCount, 0, kMaxReadings);
  for (int i = 1; i <= n; ++i) {
    if (!IsNotGiven(set.Reading[i])) readings.push_back(set.Reading[i]);
  }
  return readings;
}

void StoreReadings(ChartDataSet& set, const std::vector<float>& readings) {
  const size_t n = std::min<size_t>(readings.size(), kMaxReadings);
  std::copy_n(readings.begin(), n, set.Reading.begin() + 1);
}

Specification SpecificationOf(const ChartDataSet& set) {
  return MakeSpecification(Given(set.Nominal), Given(set.UpperTolerance), Given(set.LowerTolerance),
                           set.DecimalDigits);
}

std::optional<float> EstimateSigmaFromRanges(ChartDataSet& set, int readingTotal) {
  const int samples = SampleCountOf(set);
  if (set.DataKind == "CTL") {
    const int n = set.SubgroupSize;
    float sum = 0;
    int counted = 0;
    for (int s = 1; s <= samples; ++s) {
      float low = 0, high = 0;
      bool any = false;
      for (int j = 1; j <= n; ++j) {
        float m = set.Measurement[s][j];
        if (IsNotGiven(m)) continue;
        low = any ? std::min(low, m) : m;
        high = any ? std::max(high, m) : m;
        any = true;
      }
      set.SampleRange[s] = high - low;
      if (IsCountedStatus(set.SampleStatus[s])) {
        sum += set.SampleRange[s];
        ++counted;
      }
    }
    set.AverageRange = sum / static_cast<float>(counted);
    float d2 = set.FactorTable[n][2];
    return SigmaFromAverageRange(set.AverageRange, d2);
  }
  if (set.DataKind == "MVG") {
    float sum = 0;
    if (samples >= 1) set.SampleRange[1] = 0;
    for (int s = 2; s <= samples; ++s) {
      float a = set.Measurement[s][1], b = set.Measurement[s - 1][1];
      set.SampleRange[s] = IsNotGiven(a) || IsNotGiven(b) ? 0 : std::fabs(a - b);
    }
    for (int s = 1; s <= samples; ++s) {
      if (IsCountedStatus(set.SampleStatus[s])) sum += set.SampleRange[s];
    }
    set.AverageRange = sum / static_cast<float>(readingTotal - 1);
    return SigmaFromMovingRange(set.AverageRange);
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
  return "";
}

namespace {

// The figures both charts start from: readings, tolerances, moments, sigma, counts against
// the tolerance limits and the capability figures. "CAP" data bring their readings in Reading,
// which the samples need not hold: they are used as they arrive and left in place; other data have
// theirs gathered from the samples and stored in Reading.
StatsProblem StudyCoreFigures(ChartDataSet& set, StudyCore& core) {
  if (set.DataKind == "CAP") {
    core.readings = CapabilityReadings(set);
  } else {
    core.readings = GatherSampleReadings(set);
    StoreReadings(set, core.readings);
  }
  core.spec = SpecificationOf(set);
  StatsProblem problem = StudyMoments(set, core);
  if (problem != StatsProblem::kNone) return problem;
  core.counts = CountAgainstSpec(core.readings, core.spec, set.DecimalDigits);
  core.figures = ComputeCapability(core.spec, core.moments.mean, core.sigma);
  core.overall = ComputeCapability(core.spec, core.moments.mean, core.moments.sigma);
  core.cpkInterval = BissellCpkInterval(core.figures.cpk, core.readingTotal);
  return StatsProblem::kNone;
}

}  // namespace

StatsProblem StudyCapability(ChartDataSet& set, int cellCount, CapabilityStudy& out) {
  CapabilityStudy st;
  StatsProblem problem = StudyCoreFigures(set, st);
  if (problem != StatsProblem::kNone) return problem;
  const int d = set.DecimalDigits;
  st.cells = MakeCells(st.counts.readingRange, st.counts.lowReading, cellCount, d);
  CountIntoCells(st.readings, st.cells);
  st.density.assign(cellCount + 1, 0);
  for (int i = 1; i <= cellCount; ++i) {
    st.density[i] = CellDensity(st.cells.countRaw[i], st.readingTotal, st.cells.width, st.sigma);
  }
  st.tallestDensity = CellDensity(st.cells.largestCount, st.readingTotal, st.cells.width, st.sigma);
  const float mean = st.moments.mean;
  st.estimates = EstimateBeyondSpec(st.spec, mean, st.sigma);
  st.axis = ComputeAxisEnds(st.cells, st.spec, st.counts, mean, st.sigma, st.tallestDensity);
  if (set.DataKind == "CAP") set.SigmaMethod = "A";
  out = std::move(st);
  return StatsProblem::kNone;
}

StatsProblem StudyNormal(ChartDataSet& set, NormalStudy& out) {
  NormalStudy st;
  set.DefaultCells = kNormalCells;
  StatsProblem problem = StudyCoreFigures(set, st);
  if (problem != StatsProblem::kNone) return problem;
  const int d = set.DecimalDigits;
  st.span = MakeSpan(st.counts, st.spec, d);
  st.cells = MakeCells(st.span.range, st.span.low, kNormalCells, d);
  CountIntoCells(st.readings, st.cells);
  st.paper = PlaceOnPaper(st.cells, st.readingTotal, d);
  st.line = FitLine(st.paper);
  if (set.DataKind == "CAP") set.SigmaMethod = "A";
  out = std::move(st);
  return StatsProblem::kNone;
}

}  // namespace suite::capability
