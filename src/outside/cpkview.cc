// CPKVIEW stand-in: accepts the shared block and returns to the report program with it.
#include "outside/standin.h"

int main() {
  return suite::RunProgram("CPKVIEW", [](suite::Program& p) {
    auto block = suite::TakeSharedBlock();
    suite::outside::ShowStandIn(p.term, "CPKVIEW", {"The capability reporting module."}, block);
    suite::outside::AnyKey(p.term);
    suite::outside::StartOrFallBack(p.term, "SPCVIEW", "QCHOME", block);
  });
}
