/*
 * Writes a finished two-mean result as report lines and leaves the calculation to ComputeResults,
 * which has to run first. The hypothesis part needs only the relation and level, the results part
 * the numbers, critical texts and decision.
 */
#include "hypothesis/mean_two_report.h"

#include <string>

#include "hypothesis/presentation.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

void PrintHypothesisSection(ReportPrinter& out, const TwoMeansResult& r) {
  out.Line(6, std::string(70, '-'));
  out.Line(6, "HYPOTHESIS:  TEST MEAN 1 = TEST MEAN 2");
  // ReportRelation takes a text, so the single character is wrapped; character 216 becomes NOT
  // EQUAL and > stays as it is.
  const std::string relation = ReportRelation(std::string(1, r.relation), "NOT EQUAL");
  out.Line(6, "DECISION RULE:  REJECT WHEN TEST MEAN 1 " + relation + " TEST MEAN 2");
  out.Line(6, "SIGNIFICANCE LEVEL = " + r.levelText);
}

void PrintResultsSection(ReportPrinter& out, const TwoMeansResult& r) {
  // A stopped calculation ends the section here, before the values and the decision box.
  if (PrintResultsStart(out, r.stoppedSmallDeviation)) return;
  out.Line(6, "SAMPLE STD.DEV. 1: " + ShownValue(r.sd1));
  out.Line(6, "SAMPLE MEAN 1    : " + ShownValue(r.mean1));
  out.Line(6, "SAMPLE STD.DEV. 2: " + ShownValue(r.sd2));
  out.Line(6, "SAMPLE MEAN 2    : " + ShownValue(r.mean2));
  out.EmptyLines(1);
  out.Line(6, "TEST t' = " + ShownValue(r.tPrime));
  out.Line(6, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText));
  out.Line(6, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText));
  PrintDecisionBox(out, r.decisionText);
}

}  // namespace suite
