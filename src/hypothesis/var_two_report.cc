/*
 * Prints the variance test as two report sections, first the hypothesis with its rule and level,
 * then the variances, F values and boxed decision.
 */
#include "hypothesis/var_two_report.h"

#include <string>

#include "hypothesis/presentation.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

void PrintHypothesisSection(ReportPrinter& out, const TwoVariancesResult& r) {
  out.Line(6, std::string(70, '-'));
  out.Line(6, "HYPOTHESIS:    TEST VARIANCES ARE EQUAL");
  // Starts in column 1 because the template brings its own five blanks, which line the text up
  // with column 6.
  out.Line(1, DecisionRuleText("     DECISION RULE: REJECT WHEN VARIANCE # > VARIANCE #", r));
  out.Line(6, "SIGNIFICANCE LEVEL = " + r.levelText);
}

void PrintResultsSection(ReportPrinter& out, const TwoVariancesResult& r) {
  // A true return means the calculation was stopped, so no values or decision follow.
  if (PrintResultsStart(out, r.stoppedSmallDeviation)) return;
  out.Line(6, "VARIANCE SAMPLE  1: " + ShownValue(r.variance1));
  out.Line(6, "VARIANCE SAMPLE  2: " + ShownValue(r.variance2));
  out.EmptyLines(1);
  out.Line(6, "TEST F = " + ShownValue(r.fValue));
  out.Line(6, "TABLE F = " + FormatUsing("####.##", r.fTable));
  PrintDecisionBox(out, r.decisionText);
}

}  // namespace suite
