// DIFLOAD: the translation of DIF spreadsheet tables into sample files.
#include "dif/dif_load.h"
#include "platform/runtime/runtime.h"

int main() {
  // A failure the program does not handle itself (a full disk while writing) ends it at once,
  // without a message; the old sample file then stays as it was.
  return suite::RunProgram("DIFLOAD", suite::DifLoadMain,
                           [](suite::Program&, const suite::RunError&) { suite::EndProgram(1); });
}
