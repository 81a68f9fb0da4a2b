// QCHOME stand-in: the home of the control-chart half and the way out of the suite.
#include "outside/standin.h"

int main() {
  return suite::RunProgram("QCHOME", [](suite::Program& p) {
    suite::Terminal& t = p.term;
    auto block = suite::TakeSharedBlock();
    suite::outside::ShowStandIn(t, "QCHOME", {"Quality control home."}, block);
    t.PrintAt(12, 30, "1. Control charts");
    t.PrintAt(13, 30, "2. Designed experiments");
    t.PrintAt(15, 30, "<Esc> leaves the suite");
    t.ShowCursor(true);
    for (;;) {
      t.Locate(17, 30);
      suite::Key k = t.WaitKey();
      if (k == "1") suite::StartProgram(t.backend(), "CHARTMGR");
      if (k == "2") suite::StartProgram(t.backend(), "STATHUB");
      if (k.size() == 1 && k[0] == suite::kEsc) {
        t.Colour(7, 0);
        t.Cls();
        suite::EndProgram(0);
      }
    }
  });
}
