// DIFLOAD: the translation of DIF spreadsheet tables into sample files.
#include "dif/dif_load.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/runtime.h"

int main(int argc, char** argv) {
  if (auto status =
          suite::CheckCommandLine(argc, argv, {"DIFLOAD", "", 0, 0, {}, "The command line"}))
    return *status;
  // A failure the program does not handle itself (a full disk while writing) ends it at once,
  // without a message; the old sample file then stays as it was.
  return suite::RunProgram("DIFLOAD", suite::DifLoadMain,
                           [](suite::Program&, const suite::RunError&) { suite::EndProgram(1); });
}
