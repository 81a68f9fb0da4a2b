// GXMONO stand-in: prints PLOT.PLT on the monochrome graphics adapter; reports whether it is there.
#include "outside/standin.h"
#include "platform/files.h"

int main() {
  return suite::RunProgram("GXMONO", [](suite::Program& p) {
    auto block = suite::TakeSharedBlock();
    bool plot = suite::FileExists("PLOT.PLT");
    suite::outside::ShowStandIn(
        p.term, "GXMONO",
        {"The plot printer for the monochrome graphics adapter.",
         plot ? "PLOT.PLT is in the working folder." : "PLOT.PLT is not in the working folder."},
        block);
    suite::outside::AnyKey(p.term);
    suite::StartProgram(p.term.backend(), "QCHOME");
  });
}
