/*
 * Turns a finished single-mean result into report lines, one part for the hypothesis and one for
 * the numbers and decision. Both only read the result, so ComputeResults has to run first.
 */
#include "hypothesis/mean_one_report.h"

#include <string>

#include "hypothesis/presentation.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

void PrintHypothesisSection(ReportPrinter& out, const SingleMeanSpecification& spec,
                            const SingleMeanResult& r) {
  out.Line(6, std::string(70, '-'));
  // The mean is printed as entered, not as the number used: an entry abc is printed as abc though
  // it is tested as 0.
  out.Line(6, "HYPOTHESIS:    TEST MEAN = " + spec.populationMeanText);
  // The report spells out the not-equal character; > and < go through unchanged.
  const std::string relation = ReportRelation(r.relationText, "NOT EQUAL ABOVE");
  out.Line(6, "DECISION RULE: REJECT WHEN POPULATION MEAN " + relation);
  out.Line(6, "SIGNIFICANCE LEVEL = " + r.levelText);
}

void PrintResultsSection(ReportPrinter& out, const SingleMeanResult& r) {
  // True for a stopped calculation, which has no values to print.
  if (PrintResultsStart(out, r.stoppedSmallDeviation)) return;
  out.Line(6, "SAMPLE MEAN:    " + ShownValue(r.mean));
  out.Line(6, "SAMPLE STD.DEV: " + ShownValue(r.sd));
  out.EmptyLines(1);
  out.Line(6, "CONFIDENCE LIMITS:  " + LimitsText(r.lowLimit, " <  MEAN  < ", r.highLimit));
  out.Line(6, "(BASED ON TWO TAIL TEST)");
  out.EmptyLines(1);
  // Written without a template, as a number is printed: a sign place before, a blank after.
  out.Line(6, "TEST t = " + PrintedNumber(r.tValue));
  out.Line(6, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText));
  out.Line(6, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText));
  PrintDecisionBox(out, r.decisionText);
}

}  // namespace suite
