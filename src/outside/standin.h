// Stand-ins for the programs outside the suite: a framed screen with the program's name and what
// it received, then the hand-off along the suite's usual path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "platform/core/number_text.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/menu_frame.h"

namespace suite::outside {

// Draws the stand-in screen: title, the lines of what it is, and what was handed over.
inline void ShowStandIn(Terminal& t, const std::string& name, const std::vector<std::string>& lines,
                        const std::optional<SharedBlock>& block) {
  DrawMenuFrame(t, name + "      OUTSIDE PROGRAM");
  int row = 7;
  for (const auto& l : lines) t.PrintAt(row++, 6, l);
  ++row;
  if (block) {
    t.PrintAt(row++, 6,
              "Started with the shared block:" +
                  NumberText(static_cast<int16_t>(block->size() > 32767 ? 32767 : block->size())) +
                  " bytes");
    ChartDataSet set;
    std::string message;
    if (ReadChartBlock(std::string(block->begin(), block->end()), set, message)) {
      t.PrintAt(row++, 6, "HandOffCode:" + NumberText(set.HandOffCode));
    }
  } else {
    t.PrintAt(row++, 6, "Started fresh: nothing was handed over.");
  }
  t.ShowCursor(false);
}

// Waits for any key.
inline void AnyKey(Terminal& t, const std::string& prompt = "Press any key to continue") {
  t.PrintAt(20, CentreColumn(40, static_cast<int>(prompt.size())), prompt);
  t.WaitKey();
}

// Starts a program if it is in the program folder, otherwise the fallback.
inline void StartOrFallBack(Terminal& t, const std::string& name, const std::string& fallback,
                            const std::optional<SharedBlock>& block) {
  if (ProgramExists(name)) StartProgram(t.backend(), name, block);
  StartProgram(t.backend(), fallback);
}

}  // namespace suite::outside
