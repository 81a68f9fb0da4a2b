// The report program's state for one run: the block it was started with (and changes before it
// hands on), the colours and templates chosen at start-up, the menu state and the lists it keeps
// beside the block.
#pragma once

#include <string>
#include <vector>

#include "charts/action_codes.h"
#include "charts/cell_options.h"
#include "charts/chart_data_set.h"
#include "charts/chart_screen.h"
#include "charts/run_rules.h"
#include "platform/files/files.h"
#include "platform/terminal/terminal.h"
#include "spcview/data_table.h"

namespace suite {

struct SpcviewState {
  ChartDataSet block;
  ChartColours colours;
  // DisplayFlags from its second character on, taken at start-up ("N": no corrective-action
  // codes are kept); the block keeps the first character only.
  std::string codeFlags;
  std::string valueTemplate, fineTemplate;
  // Pixel size of a character cell on the chart screen: 8 x 8 on the colour adapter, 9 x 14 on
  // the monochrome graphics adapter.
  int cellWidth = 8, cellHeight = 8;
  // "SAMPLES" or "MEAS.".
  std::string sampleLabel;

  int selection = 0;
  int lastScan = 0;  // the scan character (scan::kF2, ...) of the key that ended a screen, or 0
  bool enhancedUnavailable = false;

  ActionCodes codes;
  // The code file stays open from one load to the next.
  RandomFile codeFile;
  CellSettings cells;
  // The chart scales: 0 (as automatic) until the user picks 1 automatic or 2 user selected.
  int scaleOption = 0;
  // The findings of the rule set on the chart last drawn, for its FINDINGS page, and what the
  // page says when there are none (the run tests' message, when they did not run).
  std::vector<RuleFinding> findings;
  std::string findingsNote;

  bool ColourAdapter() const { return colours.colourAdapter; }
  // The corrective-action codes are loaded unless the flags say the study keeps none.
  bool KeepsCodes() const { return codeFlags != "N"; }
};

// Loads the corrective-action codes of the characteristic into s.codes, unless the study keeps
// none. Before the Xbar and R charts and the data table. A disk error on the code file is shown
// on row 25 and the load tried again after F10.
void LoadCodes(Terminal& t, SpcviewState& s);

}  // namespace suite
