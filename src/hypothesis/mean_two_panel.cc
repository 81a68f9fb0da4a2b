/*
 * Draws a computed two-mean result at fixed places on the terminal: sizes and hypothesis at the
 * top, deviations and means in the middle, then the statistic, its critical values and the
 * decision. The values come ready from ComputeResults; only their formatting happens here. The
 * colour is set once, before the first print, and serves the stopped messages too.
 */
#include "hypothesis/mean_two_panel.h"

#include <string>

#include "hypothesis/presentation.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "workbench/number_template.h"

namespace suite {

void DrawResultPanel(Terminal& term, const TwoMeansResult& r, const ExperimentRecord& experiment) {
  term.Colour(colour::kBrightWhite, colour::kLightBlue);
  // After a stop mean2, sd2 and tPrime still hold 0, so drawing them would show figures that were
  // not computed.
  if (r.stoppedSmallDeviation) {
    term.PrintAt(12, 3, "CALCULATIONS TERMINATED");
    term.PrintAt(14, 3, "STD. DEV. TOO SMALL");
    return;
  }
  term.PrintAt(7, 56, experiment.process);
  term.PrintAt(5, 3,
               FormatUsing("SAMPLE SIZE  1: ##", static_cast<float>(experiment.samples[0].count)));
  term.PrintAt(6, 3,
               FormatUsing("SAMPLE SIZE  2: ##", static_cast<float>(experiment.samples[1].count)));
  term.PrintAt(7, 3, "HYPOTHESIS:  MEAN 1 = MEAN 2");
  term.PrintAt(8, 3, "DECISION RULE: REJECT WHEN");
  // The ! takes one character, here the relation, so the line keeps its width for either sign.
  term.PrintAt(9, 3, FormatUsing("    MEAN 1   !   MEAN 2 ", std::string(1, r.relation)));
  term.PrintAt(10, 3, "SIGNIFICANCE LEVEL = " + r.levelText);

  const struct {
    const char* label;
    float value;
  } values[] = {{"SAMPLE 1 STD.DEV.: ", r.sd1},
                {"SAMPLE 1 MEAN    : ", r.mean1},
                {"SAMPLE 2 STD.DEV.: ", r.sd2},
                {"SAMPLE 2 MEAN    : ", r.mean2}};
  int row = 12;
  // The four values fill rows 12 to 15; a sixth would run into RESULTS on row 17.
  for (const auto& v : values) {
    term.PrintAt(row++, 3, FormatUsing(v.label + ChooseNumberTemplate(v.value), v.value));
  }

  term.PrintAt(17, 3, "RESULTS:");
  term.PrintAt(18, 7, FormatUsing("TEST  t VALUE = " + ChooseNumberTemplate(r.tPrime), r.tPrime));
  term.PrintAt(19, 7, "CRITICAL VALUE (UPPER) = " + CriticalValueText(r.upperText));
  term.PrintAt(20, 7, "CRITICAL VALUE (LOWER) = " + CriticalValueText(r.lowerText));
  term.PrintAt(22, 7, "HYPOTHESIS " + r.decisionText);
}

}  // namespace suite
