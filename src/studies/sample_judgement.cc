#include "studies/sample_judgement.h"

#include <algorithm>

#include "charts/attribute_chart.h"
#include "charts/chart_errors.h"
#include "charts/control_limits.h"
#include "charts/data_kind.h"
#include "platform/core/error.h"
#include "studies/study_load.h"

namespace suite::chartmgr {
namespace {

// Every finding of the charts a new subgroup is a point of, as the report programs find them: the
// Xbar and R charts for subgroups, the individuals and moving ranges for individual measurements,
// the standardized chart for attribute data.
std::vector<RuleFinding> ChartsFindings(const ChartDataSet& block, bool& insufficient) {
  const RuleSet set = RuleSetOf(block);
  const DataKind kind = DataKindOf(block);
  const bool suite = set == RuleSet::kSuite;
  if (IsAttributeKind(kind)) {
    const AttributeChart chart = AttributeChartOf(block);
    insufficient = suite && AttributeRunTestsInsufficient(chart);
    return AttributeFindings(set, chart);
  }
  if (InfoOf(kind).readings) return {};
  if (InfoOf(kind).individuals) {
    ChartDataSet work = block;
    ComputeIndividualsStatistics(work);
    const XbarRLimits limits = ApplyXbarRLimits(work);
    const RuleChart upper = UpperRuleChart(work, limits, true);
    const RuleChart lower = LowerRuleChart(work, limits, true);
    insufficient =
        suite && InsufficientForRunTests(
                     limits, static_cast<int>(std::min(upper.points.size(), lower.points.size())));
    return PairedFindings(set, limits, upper, &lower);
  }
  const XbarRLimits limits = ComputeXbarRLimits(block);
  const RuleChart upper = UpperRuleChart(block, limits), lower = LowerRuleChart(block, limits);
  insufficient =
      suite && InsufficientForRunTests(
                   limits, static_cast<int>(std::min(upper.points.size(), lower.points.size())));
  return PairedFindings(set, limits, upper, &lower);
}

}  // namespace

SampleJudgement JudgeLastSample(const Study& study, int number) {
  SampleJudgement j;
  const Characteristic& c = study.characteristics.at(static_cast<size_t>(number - 1));
  j.sampleNumber = c.sampleCount;
  j.block = LoadCharacteristic(study, number, 0);
  j.set = RuleSetOf(j.block);
  const int position = j.sampleNumber - j.block.FirstSampleNo + 1;
  std::vector<RuleFinding> all;
  bool insufficient = false;
  const int code = Trap([&] { all = ChartsFindings(j.block, insufficient); });
  if (code != 0) {
    j.note = IsDivisionError(code) ? "DIVISION BY ZERO" : std::string(ErrorText(code));
    return j;
  }
  // Too few points for the suite's run tests, as the chart says: the point is not judged.
  if (insufficient) {
    j.note = kInsufficientData;
    return j;
  }
  for (const RuleFinding& f : all)
    if (f.last == position) j.findings.push_back(f);
  return j;
}

std::string JudgementText(const SampleJudgement& j) {
  const std::string sample = "SAMPLE " + std::to_string(j.sampleNumber);
  if (!j.note.empty()) return sample + " SAVED (NOT JUDGED: " + j.note + ")";
  if (j.findings.empty()) return sample + " SAVED";
  const RuleFinding& f = j.findings.front();
  const std::string name = RuleName(j.set, f);
  // The chart screens' text names the rule already ("WECO 2: 2 OF 3 BEYOND 2 SIGMA"); the suite's
  // own tests are named by their message.
  if (f.text.rfind(name, 0) == 0) return sample + ": " + f.text;
  return sample + ": " + name + ": " + f.text;
}

}  // namespace suite::chartmgr
