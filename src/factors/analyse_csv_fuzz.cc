// libFuzzer target for FACTORS --analyse: any bytes as the CSV of an experiment. The reading and
// the design detection must either refuse with a reason or give a table whose degrees of freedom
// add up to the total's and whose sums of squares are not negative; never crash or hang.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "factors/analyse_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  suite::factors::CsvExperiment experiment;
  std::string reason;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!suite::factors::ParseExperimentCsv(text, experiment, reason)) {
    if (reason.empty()) std::abort();
    return 0;
  }
  const suite::factors::AnovaTable t = suite::factors::AnalyseExperiment(experiment);
  if (!t.problem.empty()) {
    if (!t.rows.empty()) std::abort();
    return 0;
  }
  if (t.rows.empty() || t.rows.back().kind != suite::factors::RowKind::kTotal) std::abort();
  int df = 0;
  for (size_t i = 0; i + 1 < t.rows.size(); ++i) {
    df += t.rows[i].df;
    if (t.rows[i].ss < -1e-6 * (1 + std::fabs(t.rows.back().ss))) std::abort();
  }
  if (df != t.rows.back().df) std::abort();
  return 0;
}
