/*
 * Draws the single-variance result panel at fixed rows and columns from three sources that must
 * belong together: the specification, the result computed from it, and the experiment whose first
 * sample was tested.
 */
#include "hypothesis/var_one_panel.h"

#include <string>

#include "hypothesis/presentation.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

void DrawResultPanel(Terminal& term, const SingleVarianceSpecification& spec,
                     const SingleVarianceResult& r, const ExperimentRecord& experiment) {
  term.Colour(colour::kBrightWhite, colour::kLightBlue);
  term.PrintAt(5, 3, "SAMPLE SIZE:  " + PrintedNumber(experiment.samples[0].count));
  // The process name shares row 7 with the decision rule, whose text ends at column 39.
  term.PrintAt(7, 56, experiment.process);
  term.PrintAt(6, 3, "HYPOTHESIS: POP. VARIANCE =  " + spec.populationVarianceText);
  term.PrintAt(7, 3, "DECISION RULE: REJECT WHEN POPULATION");
  term.PrintAt(8, 3, "               VARIANCE " + r.relationText);
  term.PrintAt(9, 3, "SIGNIFICANCE LEVEL = " + r.levelText);

  term.PrintAt(
      11, 3,
      FormatUsing("SAMPLE VARIANCE = " + ChooseNumberTemplate(r.sampleVariance), r.sampleVariance));

  term.PrintAt(13, 3, "SAMPLE CONFIDANCE LIMITS:");
  term.PrintAt(14, 5, LimitsText(r.lowLimit, " < VARIANCE < ", r.highLimit));

  term.PrintAt(16, 3, "RESULTS:");
  term.PrintAt(17, 7,
               FormatUsing("TEST CHI SQUARE = " + ChooseNumberTemplate(r.chiSquare), r.chiSquare));
  // A one-sided test fills just one critical text; the other label is still drawn, with nothing
  // after it: hypothesis 2 leaves LOWER blank, hypothesis 3 UPPER.
  term.PrintAt(18, 7, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText, "###.###"));
  term.PrintAt(19, 7, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText, "###.###"));
  term.PrintAt(21, 8, "HYPOTHESIS " + r.decisionText);
}

}  // namespace suite
