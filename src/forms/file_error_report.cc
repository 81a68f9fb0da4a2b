// The error report of the programs with form pages.
#include "forms/file_error_report.h"

#include "platform/core/number_text.h"

namespace suite {

bool IsFileProblem(int code) {
  return code == 53 || code == 57 || code == 66 || (code >= 71 && code <= 76);
}

void FileErrorReport(Program& program, const RunError& error) {
  Terminal& term = program.term;
  // The adapter goes back to plain 80-column text: on this screen clearing is all there is to do.
  term.Cls();
  if (!IsFileProblem(error.code())) return;
  term.PrintAt(10, 1,
               "There is a problem finding a file on the disk.   Error code=" +
                   NumberText(static_cast<int16_t>(error.code())));
  term.PrintAt(11, 1, "(HINT:Check disk for .SCR file)");
  term.PrintLine("");
  term.PrintLine("");
}

}  // namespace suite
