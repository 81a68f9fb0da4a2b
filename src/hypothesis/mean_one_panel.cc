/*
 * Draws a computed single-mean result at fixed rows and columns of the terminal, doing no
 * statistics of its own. Sample numbers and the t value go through a template chosen from the
 * value itself, critical values through CriticalValueText. The colour is set first, ahead of both
 * the normal rows and the stopped messages.
 */
#include "hypothesis/mean_one_panel.h"

#include <string>

#include "hypothesis/presentation.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

void DrawResultPanel(Terminal& term, const SingleMeanResult& r,
                     const ExperimentRecord& experiment) {
  term.Colour(colour::kBrightWhite, colour::kLightBlue);
  // A stopped result has no t value, limits or decision, so two messages stand in place of all the
  // rows below.
  if (r.stoppedSmallDeviation) {
    term.PrintAt(12, 3, "CALCULATIONS TERMINATED");
    term.PrintAt(14, 3, "STD. DEV. TOO SMALL");
    return;
  }
  term.PrintAt(5, 3,
               FormatUsing("SAMPLE SIZE: ##", static_cast<float>(experiment.samples[0].count)));
  term.PrintAt(7, 56, experiment.process);
  term.PrintAt(6, 3,
               FormatUsing("HYPOTHESIS:  POP. MEAN = " + ChooseNumberTemplate(r.populationMean),
                           r.populationMean));
  term.PrintAt(7, 3, "DECISION RULE: REJECT WHEN " + r.relationText);
  term.PrintAt(8, 3, "SIGNIFICANCE LEVEL = " + r.levelText);

  term.PrintAt(10, 3, FormatUsing("SAMPLE MEAN    = " + ChooseNumberTemplate(r.mean), r.mean));
  term.PrintAt(11, 3, FormatUsing("SAMPLE STD.DEV.= " + ChooseNumberTemplate(r.sd), r.sd));

  term.PrintAt(13, 3, "SAMPLE CONFIDENCE LIMITS:");
  term.PrintAt(14, 6, LimitsText(r.lowLimit, " < MEAN < ", r.highLimit));

  term.PrintAt(16, 3, "RESULTS:");
  term.PrintAt(17, 7, FormatUsing("TEST t = " + ChooseNumberTemplate(r.tValue), r.tValue));
  // For a one-sided test one of these two texts is empty and its place stays blank.
  term.PrintAt(18, 7, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText));
  term.PrintAt(19, 7, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText));
  term.PrintAt(21, 8, "HYPOTHESIS " + r.decisionText);
}

}  // namespace suite
