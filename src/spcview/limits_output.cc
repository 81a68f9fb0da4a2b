/*
 * Writes the centre, limits and value of every counted chart point as CSV. LimitsCsvText picks the
 * way by data kind: attribute points bring their own limits, while the paired charts share one set
 * of limits over all their samples. WriteLimitsIfAsked hands it to the script runner along with
 * LimitsBlockProblem as the check on the block.
 */
#include "spcview/limits_output.h"

#include <charconv>

#include "charts/attribute_chart.h"
#include "charts/chart_errors.h"
#include "charts/control_limits.h"
#include "charts/data_kind.h"
#include "charts/run_rules.h"
#include "spcview/findings.h"
#include "spcview/spcview.h"

namespace suite {
namespace {

// The shortest text that reads back as the same float.
std::string Number(float v) {
  // The shortest form of a float fits easily in 32 characters, and to_chars ignores the locale, so
  // the decimal sign is always a point: 0.1f gives "0.1".
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

void AddLine(std::string& out, const std::string& chart, int sample, float centre, float lower,
             float upper, float value) {
  out += chart + "," + std::to_string(sample) + "," + Number(centre) + "," + Number(lower) + "," +
         Number(upper) + "," + Number(value) + "\n";
}

// The two charts of subgrouped or individual data: the upper chart's line of every counted
// sample, then the lower chart's.
void AddPairedLines(std::string& out, const ChartDataSet& block, const XbarRLimits& limits,
                    bool movingRanges) {
  const char* upper = movingRanges ? "IND" : "XBAR";
  const char* lower = movingRanges ? "MR" : "R";
  for (int s = 1; s <= SampleCountOf(block); ++s) {
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    AddLine(out, upper, StudySampleNumber(block, s), limits.CentreXbar, limits.LclXbar,
            limits.UclXbar, block.SampleAverage[s]);
  }
  // A moving range needs a reading before it, so the first counted sample, not simply sample 1,
  // gets no MR line. With sample 1 deleted and 2 and 3 counted, IND has lines for 2 and 3, MR only
  // for 3.
  bool first = true;
  for (int s = 1; s <= SampleCountOf(block); ++s) {
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    if (movingRanges && first) {
      first = false;
      continue;
    }
    AddLine(out, lower, StudySampleNumber(block, s), limits.CentreRange, 0, limits.UclRange,
            block.SampleRange[s]);
  }
}

}  // namespace

std::string LimitsCsvText(const ChartDataSet& block) {
  std::string out = "chart,sample,centre,lcl,ucl,value\n";
  const DataKindInfo& kind = InfoOf(block);
  if (kind.attribute) {
    const AttributeChart chart = AttributeChartOf(block);
    for (const AttributePoint& p : chart.points) {
      if (p.counted)
        AddLine(out, chart.chart, StudySampleNumber(block, p.sample), chart.centre, p.lower,
                p.upper, p.value);
    }
  } else if (kind.individuals) {
    // As the moving-range charts take them: the statistics worked out into a copy of the block.
    ChartDataSet work = block;
    // Must run before ApplyXbarRLimits, which takes its figures from the copy. AddPairedLines gets
    // the copy too, so that values and limits agree.
    ComputeIndividualsStatistics(work);
    const XbarRLimits limits = ApplyXbarRLimits(work);
    AddPairedLines(out, work, limits, true);
  } else {
    AddPairedLines(out, block, ComputeXbarRLimits(block), false);
  }
  return out;
}

// The first problem found is the answer. Readings are tested first so that a CAP block gets its
// own message rather than one from the general check.
std::string LimitsBlockProblem(const ChartDataSet& block) {
  if (InfoOf(block).readings) return "CAPABILITY READINGS (CAP) HAVE NO CONTROL CHART.";
  std::string problem = ChartBlockProblem(block);
  if (!problem.empty()) return problem;
  if (!ParseRuleSet(block.RuleSet)) return "THE RULE SET IS NONE OF SUITE, WECO AND NELSON.";
  return {};
}

std::optional<int> WriteLimitsIfAsked(int argc, char** argv) {
  return RunScriptOption(argc, argv, "--limits", LimitsBlockProblem,
                         RefusingDivisionByZero(LimitsCsvText));
}

}  // namespace suite
