// QUALDESK stand-in: the quality desk; any key goes home.
#include "outside/standin.h"

int main() {
  return suite::RunProgram("QUALDESK", [](suite::Program& p) {
    auto block = suite::TakeSharedBlock();
    suite::outside::ShowStandIn(p.term, "QUALDESK", {"The quality desk."}, block);
    suite::outside::AnyKey(p.term);
    suite::StartProgram(p.term.backend(), "QCHOME");
  });
}
