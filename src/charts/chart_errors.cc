#include "charts/chart_errors.h"

#include <cstdint>
#include <string>

#include "platform/keys.h"
#include "platform/number_text.h"

namespace suite {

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
  for (;;) {
    Key k = t.WaitKey();
    if (IsExtended(k) && (k[1] == first || k[1] == second)) return k[1];
  }
}

void WriteRow25(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
                std::string_view text) {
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

void RetryStep(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
               const std::function<void()>& step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const RunError& e) {
      if (CorrectableErrorText(e.code()).empty()) throw;
      AwaitCorrection(t, colours, style, e.code());
    }
  }
}

bool IsDivisionError(int code) {
  return code == kErrDivisionByZero || code == kErrOverflow;
}

void AwaitDivisionByZero(Terminal& t) {
  t.PrintAt(22, 1, "DIVISION BY ZERO.  CHECK DATA ENTERED.");
  t.PrintAt(23, 1, "<F10> TO RESTART PROGRAM.");
  WaitForFunctionKey(t, scan::kF10, scan::kF10);
}

int PlaceLine(const RunError& error) {
  // FNV-1a over the place's name, folded into 100 .. 9999: the same place gives the same number
  // in every build, whatever else changes in the program.
  const std::string& place = error.place();
  if (place.empty()) return 0;
  uint32_t h = 2166136261u;
  for (unsigned char c : place) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(100 + h % 9900);
}

void ShowSystemError(Terminal& t, const ChartColours& colours, const ChartErrorStyle& style,
                     int code, int line) {
  std::string text = "SYSTEM ERROR # " + PrintedNumber(static_cast<int16_t>(code)) + " AT LINE # " +
                     PrintedNumber(static_cast<int16_t>(line)) + ".  PRESS ANY KEY TO EXIT.";
  WriteRow25(t, colours, style, text);
  t.WaitKey();
  EndProgram(1);
}

void HandleChartError(Program& program, const RunError& error, const ChartColours& colours,
                      const ChartErrorStyle& style,
                      const std::function<void()>& backToDataManager) {
  Terminal& t = program.term;
  if (backToDataManager && IsDivisionError(error.code())) {
    AwaitDivisionByZero(t);
    backToDataManager();
  }
  ShowSystemError(t, colours, style, error.code(), PlaceLine(error));
}

}  // namespace suite
