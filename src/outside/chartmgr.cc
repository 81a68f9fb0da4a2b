// CHARTMGR stand-in: the control-chart data manager. Until the report program is there it returns
// home; with a block it goes back to the report program along the usual path.
#include "outside/standin.h"

int main() {
  return suite::RunProgram("CHARTMGR", [](suite::Program& p) {
    auto block = suite::TakeSharedBlock();
    suite::outside::ShowStandIn(p.term, "CHARTMGR", {"The control-chart data manager."}, block);
    suite::outside::AnyKey(p.term);
    if (block) suite::outside::StartOrFallBack(p.term, "SPCVIEW", "QCHOME", block);
    suite::StartProgram(p.term.backend(), "QCHOME");
  });
}
