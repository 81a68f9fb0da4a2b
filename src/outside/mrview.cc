// MRVIEW stand-in: accepts the shared block and returns to the report program with it.
#include "outside/standin.h"

int main() {
  return suite::RunProgram("MRVIEW", [](suite::Program& p) {
    auto block = suite::TakeSharedBlock();
    suite::outside::ShowStandIn(p.term, "MRVIEW", {"The report program for moving-range data."}, block);
    suite::outside::AnyKey(p.term);
    suite::outside::StartOrFallBack(p.term, "SPCVIEW", "QCHOME", block);
  });
}
