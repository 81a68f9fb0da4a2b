// Stand-ins for the outside programs that take the chart block (the capability module and the
// moving-range report): they take the block as every control-chart program does (the shared
// block or --block FILE), show what they received and hand it on unchanged to the report program;
// during batch reporting (codes 210 and 200) they hand it to the data manager with 200 instead.
#pragma once

#include <string>

#include "charts/chart_hand_off.h"
#include "outside/standin.h"

namespace suite::outside {

inline void RunChartStandIn(Program& p, int argc, char** argv, const std::string& name,
                            const std::string& what) {
  Terminal& t = p.term;
  IncomingChartBlock in = LoadIncomingChartBlock(argc, argv);
  DrawMenuFrame(t, name + "      OUTSIDE PROGRAM");
  t.PrintAt(7, 6, what);
  if (in.Loaded()) {
    const ChartDataSet& b = in.set;
    t.PrintAt(9, 6,
              "Started with the chart block: " + b.DataKind + " data, characteristic " +
                  std::to_string(b.CharacteristicNo) + " of " +
                  std::to_string(b.CharacteristicCount));
    t.PrintAt(10, 6, "HandOffCode:" + NumberText(b.HandOffCode));
    t.PrintAt(
        11, 6,
        "ReportCode: \"" + b.ReportCode + "\", " + std::to_string(b.SampleCount) + " samples");
  } else if (in.state == IncomingChartBlock::State::kRefused) {
    t.PrintAt(9, 6, "The chart block cannot be used:");
    t.PrintAt(10, 6, in.message.substr(0, 72));
  } else {
    t.PrintAt(9, 6, "Started fresh: nothing was handed over.");
  }
  t.ShowCursor(false);
  AnyKey(t);
  if (in.Loaded() && (in.set.HandOffCode == 210 || in.set.HandOffCode == 200)) {
    // Batch reporting carries on through the data manager, which loads the next characteristic
    // and starts the report program with 200 (or says that the batch is complete).
    ChartDataSet next = in.set;
    next.HandOffCode = 200;
    StartWithChartBlock(t.backend(), "CHARTMGR", next);
  }
  if (in.Loaded() && ProgramExists("SPCVIEW")) StartWithChartBlock(t.backend(), "SPCVIEW", in.set);
  StartProgram(t.backend(), "CHARTMGR");
}

}  // namespace suite::outside
