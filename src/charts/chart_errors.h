// The error handler of the control-chart programs.
//
// Three kinds of failure:
// - device, disk and paper errors, which the user can correct: a text on row 25, a wait for F10
//   and the failing step run again (RetryStep);
// - division by zero and overflow (report program only): "DIVISION BY ZERO.  CHECK DATA
//   ENTERED.", a wait for F10, then the program's own way back to the data manager;
// - anything else: "SYSTEM ERROR # n AT LINE # m.  PRESS ANY KEY TO EXIT." and the end of the
//   program. The line number is the failing place's stable number (ErrorLine).
//
// The report program and the plot program show the correctable errors slightly differently;
// ChartErrorStyle holds the differences.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "charts/chart_screen.h"
#include "platform/core/error.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/terminal.h"

namespace suite {

struct ChartErrorStyle {
  // Row 25 is written from this column.
  int column = 1;
  // The texts go in the frame colours (colour adapter only), over the frame's bottom line.
  bool frameColours = false;
  // F2 ends the program in place of a retry; F10 then redraws the frame's bottom line.
  bool offerExit = false;
};

// The report program: row 25 from column 1, F10 retries, 79 blanks afterwards.
inline constexpr ChartErrorStyle kReportErrorStyle{1, false, false};
// The plot program: row 25 from column 3 in the frame colours, F10 retries or F2 ends.
inline constexpr ChartErrorStyle kPlotErrorStyle{3, true, true};

// "DEVICE ERROR," and the like for the errors a user can correct; empty for every other number.
std::string_view CorrectableErrorText(int code);

// Shows the text of a correctable error on row 25 and waits: F10 restores row 25 and returns
// (the caller runs the step again); with offerExit, F2 clears the screen and ends the program.
// Other keys are ignored.
void AwaitCorrection(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
                     int code);

// The text of a failure to print or to write the plot file: every one is a fault the user can put
// right or give up ("DISK ERROR," for the file and disk numbers, the correctable text where the
// number has one, "DEVICE ERROR," for all else).
std::string_view PrintFaultText(int code);

// The place of the failures of a printout that a helper program made (GX's status).
inline constexpr std::string_view kPlotPrinterPlace = "plot printer";

// The row-25 line of a failed printout: the fault (PrintFaultText; a printer file refused for its
// permissions or a read-only file system by name, "Permission denied: LPT1.PRN") and the retry
// line of the style, cut to fit the row.
std::string PrintFaultLine(const RunError& e, const ChartErrorStyle& style);

// Runs a printout (or the writing of the plot file) until it succeeds or the user gives it up.
// Every failure shows its PrintFaultText on row 25 with the retry line, which also offers F2:
// the report style says "<F10> RETRY  <F2> NOT PRINTED", the plot style "<F10> RETRY  OR <F2>
// EXIT". F10 runs the step again; F2 puts row 25 back and returns false. A printout stopped with
// Esc while its command ran (PrintStopped) returns false at once. True when the step succeeded.
bool PrintStep(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
               const std::function<void()>& step);

// A printout on a report program's page: PrintStep with the report style, then the note of
// where it went ("PRINTED: LPT1-0017.png", `where` the step's answer) or "NOT PRINTED" after F2
// or Esc, taken away by the next key. True when it was printed; `where` (when given) then holds
// where it went.
bool PrintWithNote(Terminal& t, const ChartColours& colours,
                   const std::function<std::string()>& step, std::string* where = nullptr);

inline constexpr std::string_view kNotPrintedNote = "NOT PRINTED";

// Runs a step that may fail on a device or disk; a correctable error is shown, and after F10
// the same step runs again. Every other error goes on to the program's handler.
void RetryStep(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
               const std::function<void()>& step);

// True for the errors the report program shows as division by zero (11 and 6).
bool IsDivisionError(int code);

// Writes "DIVISION BY ZERO.  CHECK DATA ENTERED." (row 22) and "<F10> TO RESTART PROGRAM."
// (row 23) and waits for F10.
void AwaitDivisionByZero(Terminal& t);

// Writes "SYSTEM ERROR # n AT LINE # m.  PRESS ANY KEY TO EXIT." on row 25, waits for any key
// and ends the program with status 1.
[[noreturn]] void ShowSystemError(Terminal& t, const ChartColours& colours,
                                  const ChartErrorStyle& style, const RunError& error);

// The whole handler for RunProgram. A correctable error that reaches it outside RetryStep has
// no step left to run again and is a system error like any other. Division errors call
// backToDataManager when one is given (the report program: restore the display, show the loading
// notice and start the data manager); without one (the plot program) they are system errors.
[[noreturn]] void HandleChartError(Program& program, const RunError& error,
                                   const ChartColours& colours, const ChartErrorStyle& style,
                                   const std::function<void()>& backToDataManager = nullptr);

}  // namespace suite
