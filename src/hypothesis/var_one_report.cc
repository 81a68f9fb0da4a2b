/*
 * Prints the single-variance test as two separate sections, each opened by its own rule of 70
 * dashes; both take their values from a result already computed and calculate nothing anew.
 */
#include "hypothesis/var_one_report.h"

#include <string>

#include "hypothesis/presentation.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

void PrintHypothesisSection(ReportPrinter& out, const SingleVarianceSpecification& spec,
                            const SingleVarianceResult& r) {
  out.Line(6, std::string(70, '-'));
  // The variance is printed as it was typed, so "0.5" stays "0.5" whatever form the test gives the
  // number.
  out.Line(6, "HYPOTHESIS:     POPULATION VARIANCE = " + spec.populationVarianceText);
  const std::string relation = ReportRelation(r.relationText, "NOT EQUAL ABOVE");
  out.Line(6, "DECISION RULE:  REJECT WHEN POPULATION VARIANCE " + relation);
  out.Line(6, "SIGNIFICANCE LEVEL = " + r.levelText);
}

void PrintResultsSection(ReportPrinter& out, const SingleVarianceResult& r) {
  // This test has no stopped outcome: with false just the rule is printed, and the return value
  // can be ignored.
  PrintResultsStart(out, false);
  out.Line(6, "SAMPLE VARIANCE: " + ShownValue(r.sampleVariance));
  out.EmptyLines(1);
  out.Line(6, "CONFIDENCE LIMITS:  " + LimitsText(r.lowLimit, " <  VARIANCE  < ", r.highLimit));
  out.Line(6, "(BASED ON TWO TAIL TEST)");
  out.EmptyLines(1);
  out.Line(6, FormatUsing("TEST CHI SQUARE = " + ChooseNumberTemplate(r.chiSquare), r.chiSquare));
  out.Line(6, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText, "###.###"));
  out.Line(6, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText, "###.###"));
  PrintDecisionBox(out, r.decisionText);
}

}  // namespace suite
