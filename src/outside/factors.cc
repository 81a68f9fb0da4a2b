// FACTORS stand-in: the analysis-of-variance program is not part of this suite.
#include "outside/standin.h"

int main() {
  return suite::RunProgram("FACTORS", [](suite::Program& p) {
    auto block = suite::TakeSharedBlock();
    suite::outside::ShowStandIn(
        p.term, "FACTORS", {"Designed experiments (factors) are not part of this suite."}, block);
    suite::outside::AnyKey(p.term, "Press any key to return to the main menu");
    suite::StartProgram(p.term.backend(), "STATHUB");
  });
}
