/*
 * Turns the run errors of the chart programs into messages and decides what follows: another try,
 * giving up the print, or the end of the program. RetryStep repeats a step only for the codes
 * CorrectableErrorText knows, while PrintStep offers a retry for any RunError and words it through
 * PrintFaultLine. HandleChartError takes an error that ends the normal run: it goes back to the
 * data manager after a division error, if it was given a way, and otherwise shows the system error
 * and ends.
 */
#include "charts/chart_errors.h"

#include <string>

#include "platform/files/printer.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/print_watch.h"

namespace suite {

// An empty result means that the user cannot put the error right. RetryStep tests for just that,
// so a code added here also becomes one it retries. The texts end in a comma because the callers
// append the key instructions.
std::string_view CorrectableErrorText(int code) {
  switch (code) {
    case kErrCommBufferOverflow:
      return "COMMUNICATION ERROR,";
    case kErrDeviceTimeout:
    case kErrDeviceFault:
    case kErrDeviceIo:
    case kErrDeviceUnavailable:
      return "DEVICE ERROR,";
    case kErrPermissionDenied:
    case kErrDiskNotReady:
    case kErrDiskMedia:
      return "DISK ERROR,";
    case kErrOutOfPaper:
      return "OUT OF PAPER,";
    default:
      return {};
  }
}

namespace {

// Waits for one of the two function keys; returns its scan character.
char WaitForFunctionKey(Terminal& t, char first, char second) {
  // Other keys are read and dropped. Passing the same scan character twice waits for a single key.
  for (;;) {
    Key k = t.WaitKey();
    if (IsExtended(k) && (k[1] == first || k[1] == second)) return k[1];
  }
}

void WriteRow25(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
                std::string_view text) {
  // The frame colours stay set after the call; callers put back what they need.
  if (style.frameColours) UseFrameColours(t, colours);
  t.PrintAt(25, style.column, text);
}

}  // namespace

void AwaitCorrection(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
                     int code) {
  std::string text(CorrectableErrorText(code));
  text += style.offerExit ? " CORRECT AND PRESS <F10> RETRY  OR <F2> EXIT "
                          : " CORRECT AND PRESS <F10>                          ";
  WriteRow25(t, colours, style, text);
  // Without an exit on offer both choices are F10, so F2 is ignored and the branch below is not
  // reached.
  char key = WaitForFunctionKey(t, scan::kF10, style.offerExit ? scan::kF2 : scan::kF10);
  if (key == scan::kF2) {
    t.Cls();
    EndProgram(0);
  }
  if (style.offerExit) {
    // The frame's bottom line comes back under the message.
    WriteRow25(t, colours, style, std::string(80 - style.column, '\xCD'));
    UseNormalColours(t, colours);
  } else {
    t.PrintAt(25, style.column, std::string(79, ' '));
  }
}

// Unlike CorrectableErrorText this has a text for any code, since PrintStep offers a retry
// whatever the fault.
std::string_view PrintFaultText(int code) {
  std::string_view text = CorrectableErrorText(code);
  if (!text.empty()) return text;
  switch (code) {
    case kErrFileNotFound:
    case kErrFileAlreadyExists:
    case kErrDiskFull:
    case kErrBadFileName:
    case kErrTooManyFiles:
    case kErrRenameAcrossDisks:
    case kErrPathFileAccess:
    case kErrPathNotFound:
      return "DISK ERROR,";
    default:
      return "DEVICE ERROR,";
  }
}

std::string PrintFaultLine(const RunError& e, const ChartErrorStyle& style) {
  std::string fault(PrintFaultText(e.code()));
  // A printer file the system or the suite refuses (another user's link, a read-only file
  // system) is named, as the test programs name it: "Permission denied: LPT1.PRN".
  const bool printer = e.place() == kPrinterPlace || e.place() == kPlotPrinterPlace;
  const std::string setting = PrinterSetting();
  // Only a setting that does not begin with "|" is named as a file. Indexing an empty string at 0
  // is defined and gives NUL.
  if (printer && e.code() == kErrPermissionDenied && setting[0] != '|')
    fault = FileErrorText(e.code(), setting) + ": " + setting;
  // What the PDF writer said about its failure, in its own words.
  if (printer) {
    // Words found here replace the text chosen above, the permission message included.
    if (std::string words = TakePrinterFaultWords(e.code()); !words.empty()) fault = words + ",";
  }
  std::string line = style.offerExit ? " CORRECT AND PRESS <F10> RETRY  OR <F2> EXIT "
                                     : " CORRECT AND PRESS <F10> RETRY  <F2> NOT PRINTED  ";
  // The line fits row 25: its closing blanks go first, then the end of the fault's text.
  const size_t room = static_cast<size_t>(81 - style.column);
  while (fault.size() + line.size() > room && line.back() == ' ') line.pop_back();
  // At column 1 there is room for 80 characters. The NOT PRINTED line has 50, or 48 without its
  // closing blanks, so a fault of up to 30 characters fits untouched and a longer one is cut to
  // 32. The subtraction is unsigned: the column must leave room for the line itself.
  if (fault.size() + line.size() > room) fault.resize(room - line.size());
  return fault + line;
}

bool PrintStep(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
               const std::function<void()>& step) {
  for (;;) {
    try {
      // F10 runs the whole step again from its start, so a step must bear being repeated after a
      // partial run.
      step();
      return true;
    } catch (const PrintStopped&) {
      return false;
    } catch (const RunError& e) {
      const std::string text = PrintFaultLine(e, style);
      // Must be made before WriteRow25 overwrites the row it saves.
      SavedBottomRow under(t);
      // WriteRow25 may switch to the frame colours; the pair kept here goes back so that a
      // repeated step draws as before.
      const int fg = t.screen().Foreground(), bg = t.screen().Background();
      WriteRow25(t, colours, style, text);
      char key = WaitForFunctionKey(t, scan::kF10, scan::kF2);
      under.Restore();
      t.Colour(fg, bg);
      if (key == scan::kF2) return false;
    }
  }
}

bool PrintWithNote(Terminal& t, const ChartColours& colours,
                   const std::function<std::string()>& step, std::string* where) {
  std::string went;
  // PrintStep takes a step without a result, so the lambda carries the destination out through
  // went.
  const bool printed = PrintStep(t, colours, kReportErrorStyle, [&] { went = step(); });
  t.ShowNote(printed ? "PRINTED: " + went : std::string(kNotPrintedNote), !printed);
  // After a print that was given up, where keeps its old value.
  if (printed && where != nullptr) *where = went;
  return printed;
}

void RetryStep(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
               const std::function<void()>& step) {
  // This calls the overload that takes a handler. The handler answers false for an error the user
  // cannot correct, and true once F10 is pressed; F2, where offered, ends the program inside
  // AwaitCorrection.
  RetryStep(step, [&](const RunError& e) {
    if (CorrectableErrorText(e.code()).empty()) return false;
    AwaitCorrection(t, colours, style, e.code());
    return true;
  });
}

// Overflow counts as a division error, so it leads to the same DIVISION BY ZERO message.
bool IsDivisionError(int code) {
  return code == kErrDivisionByZero || code == kErrOverflow;
}

void AwaitDivisionByZero(Terminal& t) {
  t.PrintAt(22, 1, "DIVISION BY ZERO.  CHECK DATA ENTERED.");
  t.PrintAt(23, 1, "<F10> TO RESTART PROGRAM.");
  WaitForFunctionKey(t, scan::kF10, scan::kF10);
}

void ShowSystemError(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
                     const RunError& error) {
  WriteRow25(t, colours, style, SystemErrorText(error));
  t.WaitKey();
  EndProgram(1);
}

void HandleChartError(Program& program, const RunError& error, const ChartColours& colours,
                      const ChartErrorStyle& style,
                      const std::function<void()>& backToDataManager) {
  Terminal& t = program.term;
  // An empty function tests false, so a caller without a way back gets the system error even for a
  // division error.
  if (backToDataManager && IsDivisionError(error.code())) {
    AwaitDivisionByZero(t);
    // Should this call return, control goes on to ShowSystemError below.
    backToDataManager();
  }
  ShowSystemError(t, colours, style, error);
}

}  // namespace suite
