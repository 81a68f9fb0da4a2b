/*
 * Draws the outcome of the variance test at fixed screen positions, from a finished result and the
 * experiment's process name and sample sizes. A stopped calculation gets two lines and an early
 * return, because the table value and decision were never filled in.
 */
#include "hypothesis/var_two_panel.h"

#include <string>

#include "hypothesis/presentation.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

void DrawResultPanel(Terminal& term, const TwoVariancesResult& r,
                     const ExperimentRecord& experiment) {
  term.Colour(colour::kBrightWhite, colour::kLightBlue);
  if (r.stoppedSmallDeviation) {
    term.PrintAt(12, 3, "CALCULATIONS NOT COMPLETED");
    term.PrintAt(14, 3, "VARIANCE IS TOO SMALL  ");
    return;
  }
  term.PrintAt(7, 56, experiment.process);
  term.PrintAt(5, 3,
               FormatUsing("SAMPLE SIZE  1: ##", static_cast<float>(experiment.samples[0].count)));
  term.PrintAt(6, 3,
               FormatUsing("SAMPLE SIZE  2: ##", static_cast<float>(experiment.samples[1].count)));
  term.PrintAt(7, 3, "HYPOTHESIS:    TEST VARIANCES ARE EQUAL");
  term.PrintAt(8, 3, "DECISION RULE: REJECT WHEN");
  term.PrintAt(9, 19, DecisionRuleText("VARIANCE # > VARIANCE #", r));
  term.PrintAt(10, 3, "SIGNIFICANCE LEVEL = " + r.levelText);

  // The template is chosen from the value itself, so the decimals vary: 1 appears as 1.000000 and
  // 26.66666 with five decimals.
  term.PrintAt(
      13, 3, FormatUsing("VARIANCE SAMPLE  1 =" + ChooseNumberTemplate(r.variance1), r.variance1));
  term.PrintAt(
      14, 3, FormatUsing("VARIANCE SAMPLE  2 =" + ChooseNumberTemplate(r.variance2), r.variance2));

  term.PrintAt(16, 3, "RESULTS:");
  term.PrintAt(17, 7, FormatUsing("TEST  F VALUE =" + ChooseNumberTemplate(r.fValue), r.fValue));
  // Two fixed decimals here, while the decision used the unrounded value; a close F can look equal
  // to it.
  term.PrintAt(18, 7, FormatUsing("TABLE F VALUE = ####.##", r.fTable));
  term.PrintAt(20, 7, "HYPOTHESIS " + r.decisionText);
}

}  // namespace suite
