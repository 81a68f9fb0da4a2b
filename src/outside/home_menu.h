// The home menu of the suite, under the two names the programs use for it (QCHOME, which the
// designed-experiments menu returns to, and QUALDESK, the quick exit of the control-chart
// programs): designed experiments, statistical process control, or the end of the suite.
#pragma once

#include <string>

#include "platform/runtime/launcher.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/menu_frame.h"

namespace suite::outside {

inline void RunHomeMenu(Program& p) {
  Terminal& t = p.term;
  TakeSharedBlock();  // nothing passes to the home menu; a block left for it is dropped
  DrawMenuFrame(t, "Quality Control      HOME MENU");
  t.PrintAt(10, 26, "1. Designed experiments");
  t.PrintAt(11, 26, "2. Statistical process control");
  t.PrintAt(8, 22, "Enter Selection: ");
  t.ShowCursor(true);
  t.CursorShape(1, 13);
  for (;;) {
    t.Locate(8, 39);
    Key k = t.WaitKey();
    if (k == "1") {
      t.Cls();
      t.PrintAt(10, 34, "PLEASE WAIT");
      StartProgram(t.backend(), "STATHUB");
    }
    if (k == "2") {
      t.Cls();
      t.PrintAt(10, 34, "PLEASE WAIT");
      StartProgram(t.backend(), "CHARTMGR");
    }
    if (k.size() == 1 && k[0] == kEsc) {
      t.Colour(7, 0);
      t.Cls();
      EndProgram(0);
    }
  }
}

}  // namespace suite::outside
