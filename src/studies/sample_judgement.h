// Judging a sample just added to a study: the characteristic loaded as the chart loads it (the
// block of the last 100 samples), its limits in force (a base period's, specified or computed,
// through the charts' own functions) and its rule set run over the charts; what counts is the
// findings that end on the new point.
#pragma once

#include <string>
#include <vector>

#include "charts/chart_data_set.h"
#include "charts/run_rules.h"
#include "studies/study_file.h"

namespace suite::chartmgr {

struct SampleJudgement {
  int sampleNumber = 0;  // study-wide
  ChartDataSet block;
  RuleSet set = RuleSet::kSuite;
  std::vector<RuleFinding> findings;  // those ending on the new point, in the charts' order
  // Why the point could not be judged (the charts cannot be drawn: "DIVISION BY ZERO"), or empty.
  std::string note;
};

// Judges the last sample of characteristic `number` (from 1) of the study (read with that
// characteristic's samples).
SampleJudgement JudgeLastSample(const Study& study, int number);

// What the screen says after a save: "SAMPLE 41 SAVED", or the first finding, "SAMPLE 41: WECO 2:
// 2 OF 3 BEYOND 2 SIGMA".
std::string JudgementText(const SampleJudgement& j);

}  // namespace suite::chartmgr
