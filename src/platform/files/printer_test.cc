#include "platform/files/printer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/test_support.h"

extern char** environ;

namespace suite {
namespace {

using test_support::ScopedChdir;
using test_support::ScopedEnv;
using test_support::TempFolder;

class PrinterTest : public ::testing::Test {
 protected:
  TempFolder dir_{"printer-test"};
};

TEST_F(PrinterTest, DefaultsToAFileInTheCurrentFolder) {
  ScopedEnv env("SUITE_PRINTER", std::nullopt);
  ScopedChdir chdir(dir_.path());
  for (const char* text : {"page 1\r\n\f", "page 2\r\n\f"}) {
    Printer printer;
    printer.Open();
    printer.Write(text);
    printer.Close();
  }
  EXPECT_EQ(dir_.Read("LPT1.PRN"), "page 1\r\n\fpage 2\r\n\f");
}

TEST_F(PrinterTest, ToANamedFile) {
  ScopedEnv env("SUITE_PRINTER", dir_.Path("out.prn"));
  dir_.Write("out.prn", "earlier\r\n");
  Printer printer;
  printer.Open();
  printer.Write("REPORT\r\n");
  printer.Close();
  EXPECT_EQ(dir_.Read("out.prn"), "earlier\r\nREPORT\r\n");

  ScopedEnv missing("SUITE_PRINTER", dir_.Path("nofolder/out.prn"));
  EXPECT_EQ(Trap([&] { printer.Open(); }), kErrPathNotFound);

  ScopedEnv full("SUITE_PRINTER", "/dev/full");
  printer.Open();
  printer.Write("x");
  EXPECT_EQ(Trap([&] { printer.Close(); }), kErrDiskFull);
}

// The kind each setting names, told once for the printer, the pages and the plots alike: a
// command, a PDF by its name, a device (a path there that is neither a file nor a folder), else a
// file.
TEST_F(PrinterTest, EachSettingNamesOneKind) {
  struct Case {
    std::string setting;
    PrinterKind kind;
  } cases[] = {
      {"LPT1.PRN", PrinterKind::kFile},         {dir_.Path("out.prn"), PrinterKind::kFile},
      {dir_.path(), PrinterKind::kFile},  // a folder: refused when opened, as a file is
      {"|lp -d office", PrinterKind::kCommand}, {"|", PrinterKind::kCommand},
      {"REPORT.PDF", PrinterKind::kPdf},        {"|lpr x.pdf", PrinterKind::kCommand},
      {"/dev/null", PrinterKind::kDevice},      {"/dev/full", PrinterKind::kDevice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(PrinterKindOf(c.setting), c.kind);
    ScopedEnv env("SUITE_PRINTER", c.setting);
    const PrinterChoice choice = ChoosePrinter();
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.setting, c.setting);
  }
  ScopedEnv unset("SUITE_PRINTER", "");
  EXPECT_EQ(ChoosePrinter().setting, "LPT1.PRN");
}

TEST_F(PrinterTest, ToACommand) {
  // The words are split at blanks and no shell sees them: the quote and ';' stay literal. The
  // command runs in the test's own folder, so its files land there and nowhere else.
  ScopedChdir chdir(dir_.path());
  ScopedEnv env("SUITE_PRINTER", "|tee   -a out ;'");
  const std::string text = "line 1\r\n" + std::string(100000, 'x') + "\f";
  Printer printer;
  printer.Open();
  printer.Write(text.substr(0, 8));
  printer.Write(text.substr(8));
  printer.Close();
  EXPECT_TRUE(dir_.Read("out") == text);
  EXPECT_TRUE(dir_.Read(";'") == text);
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{";'", "out"}));
}

TEST_F(PrinterTest, CommandFailures) {
  {
    ScopedEnv env("SUITE_PRINTER", "|false");
    Printer printer;
    EXPECT_EQ(Trap([&] {
                printer.Open();
                printer.Write("short\r\n");
                printer.Close();
              }),
              kErrDeviceIo);
    // A long report to a command that does not read fails without ending the program.
    EXPECT_EQ(Trap([&] {
                printer.Open();
                for (int i = 0; i < 100; ++i) printer.Write(std::string(10000, 'x'));
                printer.Close();
              }),
              kErrDeviceIo);
  }
  for (const char* setting : {"|no-such-printer-command-here", "|", "|   "}) {
    ScopedEnv env("SUITE_PRINTER", setting);
    Printer printer;
    EXPECT_EQ(Trap([&] { printer.Open(); }), kErrDeviceUnavailable) << setting;
    EXPECT_FALSE(printer.IsOpen());
  }
}

// A command that never ends, with a job the pipe holds (the wait for the command) or one it
// cannot (the writes): the watch sees it begin and end, Esc stops it at once, and without Esc
// the time limit ends it with a device timeout.
struct CountingWatch : PrintWatch {
  int begun = 0, ended = 0, polls = 0;
  int stopAfter = -1;  // polls before the user asks to stop; -1 never
  void Begin() override { ++begun; }
  bool StopAsked() override { return stopAfter >= 0 && ++polls > stopAfter; }
  void End() override { ++ended; }
};

TEST_F(PrinterTest, AHangingCommandIsStoppedOrTimedOut) {
  ScopedEnv timeout("SUITE_PRINT_TIMEOUT", "1");
  const struct {
    size_t bytes;
    int stopAfter;
    int code;
  } cases[] = {{100, 2, kErrDeviceIo},
               {200000, 2, kErrDeviceIo},
               {100, -1, kErrDeviceTimeout},
               {200000, -1, kErrDeviceTimeout}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, stop after " + std::to_string(c.stopAfter));
    ScopedEnv env("SUITE_PRINTER", "|sleep 600");
    CountingWatch watch;
    watch.stopAfter = c.stopAfter;
    bool stopped = false;
    int code = 0;
    try {
      Printer printer(&watch);
      printer.Open();
      printer.Write(std::string(c.bytes, 'x'));
      printer.Close();
    } catch (const PrintStopped& e) {
      stopped = true;
      code = e.code();
    } catch (const RunError& e) {
      code = e.code();
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(stopped, c.stopAfter >= 0);
    EXPECT_EQ(watch.begun, 1);
    EXPECT_EQ(watch.ended, 1);
  }
  EXPECT_EQ(PrintTimeoutMs(), 1000);

  // A process doing the printer's work (the PDF writer) is watched the same way; one that ends
  // at once gives its status and no watch.
  const struct {
    std::vector<std::string> argv;
    int stopAfter;
    int status;  // or the error raised
    int begun;
  } children[] = {{{"true"}, -1, 0, 0},
                  {{"false"}, -1, 1, 0},
                  {{"sleep", "600"}, 2, kErrDeviceIo, 1},
                  {{"sleep", "600"}, -1, kErrDeviceTimeout, 1}};
  for (const auto& c : children) {
    SCOPED_TRACE(c.argv[0] + ", stop after " + std::to_string(c.stopAfter));
    std::vector<std::string> words = c.argv;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    CountingWatch watch;
    watch.stopAfter = c.stopAfter;
    int got = 0;
    try {
      got = WaitForPrinterChild(pid, &watch);
    } catch (const RunError& e) {
      got = e.code();
    }
    EXPECT_EQ(got, c.status);
    EXPECT_EQ(watch.begun, c.begun);
    EXPECT_EQ(watch.ended, c.begun);
    EXPECT_EQ(::kill(pid, 0), -1);  // ended and waited for
  }
  ScopedEnv unset("SUITE_PRINT_TIMEOUT", "0");
  EXPECT_EQ(PrintTimeoutMs(), 60000);
}

// Two sessions print into one file: a job that fails after part of it reached the file is cut
// back to where it began, and a report another session sent meanwhile waits for its turn instead
// of being cut away with it.
TEST_F(PrinterTest, ARollBackLeavesAnotherSessionsJob) {
  ScopedEnv env("SUITE_PRINTER", dir_.Path("LPT1.PRN"));
  dir_.Write("LPT1.PRN", "before\r\n");
  const std::string other = "MEANTWO's report\r\n\f";
  pid_t session = -1;
  {
    Printer failing;
    failing.Open();
    failing.Write(std::string(20000, 'x'));  // more than one buffer: part of it is in the file
    session = ::fork();
    ASSERT_GE(session, 0);
    if (session == 0) {
      // A session of its own: nothing of the failing job's file is shared with it.
      for (int fd = 3; fd < 256; ++fd) ::close(fd);
      _exit(Trap([&] { PrintTextJob(other); }));
    }
    ::poll(nullptr, 0, 300);  // the other session is under way meanwhile
    // The failing job goes away unfinished and rolls back.
  }
  int status = 0;
  ASSERT_EQ(::waitpid(session, &status, 0), session);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir_.Read("LPT1.PRN"), "before\r\n" + other);
}

}  // namespace
}  // namespace suite
