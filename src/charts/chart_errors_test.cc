/*
 * Runs the chart error handler against a scripted keyboard and checks what the user sees and how
 * often the failing step runs. Keys are queued in a fake backend before the call. WatchingBackend
 * samples row 25 at the first wait, because the handler restores or redraws the row before it
 * returns. FlakyStep supplies failures that stop after a set number of calls, so its call count
 * tells a retry from a give-up. Paths that end the program are seen as a ProgramExit exception.
 */
#include "charts/chart_errors.h"

#include <gtest/gtest.h>

#include "platform/files/printer.h"
#include "platform/terminal/fake_backend.h"

namespace suite {
namespace {

// Keeps row 25 as it stood when the program first waited for a key.
struct WatchingBackend : FakeBackend {
  // Stays empty until the first wait and is not overwritten by later ones, so an empty value also
  // proves that no key was asked for.
  std::string row25AtWait;
  Key WaitKey(const TextScreen& screen) override {
    if (row25AtWait.empty()) row25AtWait = screen.RowText(25);
    return FakeBackend::WaitKey(screen);
  }
};

// The order of the members matters: term is built on backend, so backend must be declared, and so
// constructed, first.
struct Screen {
  WatchingBackend backend;
  Terminal term{backend};
  ChartColours colours;
  std::string Row25() const { return term.screen().RowText(25); }
};

// An empty text marks a number that RetryStep passes on, so a number moved into or out of this
// table changes which failures can be retried.
TEST(CorrectableErrorTextTest, SortsTheNumbers) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{69, "COMMUNICATION ERROR,"},
               {24, "DEVICE ERROR,"},
               {25, "DEVICE ERROR,"},
               {57, "DEVICE ERROR,"},
               {68, "DEVICE ERROR,"},
               {70, "DISK ERROR,"},
               {71, "DISK ERROR,"},
               {72, "DISK ERROR,"},
               {27, "OUT OF PAPER,"},
               {53, ""},
               {11, ""},
               {61, ""}};
  for (const auto& c : cases) EXPECT_EQ(CorrectableErrorText(c.code), c.text) << c.code;
}

// A step that fails with `code` the first `failures` times.
struct FlakyStep {
  // calls counts the failed runs too: with failures = 1 the first call raises, the second
  // succeeds, and calls ends at 2.
  int code, failures, calls = 0;
  void operator()() {
    if (calls++ < failures) RaiseError(code, "printer");
  }
};

TEST(RetryStepTest, ReportStyleWaitsForF10AndRunsTheStepAgain) {
  Screen s;
  // The report style offers no exit, so F2 must be ignored just like x. Only F10 ends the wait.
  s.backend.Type({CharKey('x'), FunctionKey(2), FunctionKey(10)});
  FlakyStep step{kErrOutOfPaper, 1};
  // Fills all 80 columns with the double line, so that any column the handler leaves alone can be
  // recognised afterwards.
  s.term.PrintAt(25, 1, std::string(80, '\xCD'));
  RetryStep(s.term, s.colours, kReportErrorStyle, [&] { step(); });
  const std::string& shown = s.backend.row25AtWait;
  EXPECT_EQ(step.calls, 2);
  // The text takes 37 places. The blanks up to 63 show that the message also covers the old
  // content behind it.
  EXPECT_EQ(shown.substr(0, 63), "OUT OF PAPER, CORRECT AND PRESS <F10>                          ");
  // 79 blanks over row 25 afterwards; column 80 stays.
  EXPECT_EQ(s.Row25(), std::string(79, ' ') + "\xCD");
  EXPECT_EQ(s.backend.KeysLeft(), 0u);
}

TEST(RetryStepTest, PlotStyleRedrawsTheFrameLineInFrameColours) {
  Screen s;
  s.backend.Type({CharKey('y'), FunctionKey(10)});
  FlakyStep step{kErrDeviceTimeout, 1};
  RetryStep(s.term, s.colours, kPlotErrorStyle, [&] { step(); });
  const std::string& shown = s.backend.row25AtWait;
  // The style's column 3 accounts for the two blanks in front of the text.
  EXPECT_EQ(shown.substr(0, 60), "  DEVICE ERROR, CORRECT AND PRESS <F10> RETRY  OR <F2> EXIT ");
  // Offset 2 and length 77 are columns 3 to 79, the part of the bottom line that the message had
  // covered.
  EXPECT_EQ(s.Row25().substr(2, 77), std::string(77, '\xCD'));
  // The redrawn line has the frame's colour 10, while the current colours end at 15 on 9, so later
  // output does not take on the frame's colours.
  EXPECT_EQ(s.term.screen().At(25, 3).fg, 10);
  EXPECT_EQ(s.term.screen().Foreground(), 15);
  EXPECT_EQ(s.term.screen().Background(), 9);
}

TEST(RetryStepTest, PlotStyleF2EndsTheProgram) {
  Screen s;
  s.backend.Type(FunctionKey(2));
  // Five failures are more than the test uses up, so a wrong retry would show as a second call and
  // not pass as a success.
  FlakyStep step{kErrDiskNotReady, 5};
  try {
    RetryStep(s.term, s.colours, kPlotErrorStyle, [&] { step(); });
    FAIL() << "returned";
  } catch (const ProgramExit& e) {
    // Giving up with F2 ends with status 0, unlike a system error, which ends with 1.
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(step.calls, 1);
}

TEST(RetryStepTest, OtherErrorsGoOnToTheHandler) {
  Screen s;
  FlakyStep step{kErrFileNotFound, 1};
  // Trap gives back the number of the error that came through. No key is queued, as RetryStep must
  // not wait for one here.
  EXPECT_EQ(Trap([&] { RetryStep(s.term, s.colours, kReportErrorStyle, [&] { step(); }); }), 53);
  EXPECT_EQ(step.calls, 1);
}

TEST(PrintStepTest, EveryFailureOffersRetryAndGivingUp) {
  const struct {
    int code;
    const char* text;
  } faults[] = {{kErrPathNotFound, "DISK ERROR,"},    {kErrPathFileAccess, "DISK ERROR,"},
                {kErrDiskFull, "DISK ERROR,"},        {kErrDeviceIo, "DEVICE ERROR,"},
                {kErrDeviceTimeout, "DEVICE ERROR,"}, {kErrIllegalFunctionCall, "DEVICE ERROR,"},
                {kErrOutOfPaper, "OUT OF PAPER,"}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.code);
    EXPECT_EQ(PrintFaultText(f.code), f.text);
    // F10 runs the step again; F2 gives up, with row 25 as it was.
    Screen s;
    // x is ignored, F10 runs the step a second time, and F2 answers that second failure, hence two
    // calls in all.
    s.backend.Type({CharKey('x'), FunctionKey(10), FunctionKey(2)});
    s.term.PrintAt(25, 1, "<P> PRINT");
    FlakyStep step{f.code, 5};
    EXPECT_FALSE(PrintStep(s.term, s.colours, kReportErrorStyle, [&] { step(); }));
    EXPECT_EQ(step.calls, 2);
    // The fixed part has 50 characters and the longest fault text 13, together 63. For "DISK
    // ERROR," with 11 the expected line gets two blanks more.
    EXPECT_EQ(s.backend.row25AtWait.substr(0, 63),
              std::string(f.text) + " CORRECT AND PRESS <F10> RETRY  <F2> NOT PRINTED  " +
                  std::string(13 - std::string(f.text).size(), ' '));
    // Unlike RetryStep in the report style, which leaves blanks, PrintStep puts the earlier
    // content of the row back.
    EXPECT_EQ(s.Row25().substr(0, 9), "<P> PRINT");
  }
  // A printout stopped while its command ran is not printed, and nothing is asked.
  Screen s;
  EXPECT_FALSE(PrintStep(s.term, s.colours, kReportErrorStyle, [] { throw PrintStopped(); }));
  EXPECT_EQ(s.backend.row25AtWait, "");
}

TEST(ChartHandlerTest, SystemErrorOnRow25ThenAnyKeyEnds) {
  for (const ChartErrorStyle* style : {&kReportErrorStyle, &kPlotErrorStyle}) {
    Screen s;
    s.backend.Type(CharKey('q'));
    Program p{"SPCVIEW", s.term};
    RunError e(kErrBadRecordNumber, "corrective-action codes");
    try {
      // A bad record number is not a division error, so the way back must stay unused even though
      // one is given.
      HandleChartError(p, e, s.colours, *style, [] { FAIL() << "not a division"; });
    } catch (const ProgramExit& x) {
      EXPECT_EQ(x.status, 1);
    }
    const std::string text = SystemErrorText(e);
    EXPECT_EQ(text.substr(0, 20), "SYSTEM ERROR #  63  ");
    // Columns count from 1 and string offsets from 0: the text is looked for at offset 0 in the
    // report style and 2 in the plot style.
    EXPECT_EQ(s.Row25().substr(style->column - 1, text.size()), text);
    EXPECT_EQ(s.backend.KeysLeft(), 0u);
  }
}

TEST(ChartHandlerTest, DivisionGoesBackToTheDataManagerAfterF10) {
  for (int code : {kErrDivisionByZero, kErrOverflow}) {
    Screen s;
    s.backend.Type({CharKey('a'), FunctionKey(2), FunctionKey(10)});
    Program p{"SPCVIEW", s.term};
    bool back = false;
    try {
      HandleChartError(p, RunError(code, "limits"), s.colours, kReportErrorStyle, [&] {
        // Set before EndProgram, which leaves by an exception. The flag is what tells this exit
        // from one by way of a system error.
        back = true;
        EndProgram(0);
      });
    } catch (const ProgramExit&) {
    }
    EXPECT_TRUE(back);
    EXPECT_EQ(s.term.screen().RowText(22).substr(0, 38), "DIVISION BY ZERO.  CHECK DATA ENTERED.");
    EXPECT_EQ(s.term.screen().RowText(23).substr(0, 25), "<F10> TO RESTART PROGRAM.");
    EXPECT_EQ(s.backend.KeysLeft(), 0u);
  }
  // Without a way back (the plot program) division is a system error.
  Screen s;
  s.backend.Type(CharKey('a'));
  Program p{"PENCHART", s.term};
  EXPECT_THROW(HandleChartError(p, RunError(kErrDivisionByZero, "x"), s.colours, kPlotErrorStyle),
               ProgramExit);
  EXPECT_EQ(s.Row25().substr(0, 17), "  SYSTEM ERROR # ");
}

}  // namespace
}  // namespace suite
