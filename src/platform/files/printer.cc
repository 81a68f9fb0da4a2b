/*
 * Turns the SUITE_PRINTER setting into a sink and runs print jobs through it. Opening a job reads
 * the setting afresh, sorts it into a kind and builds the matching sink; text then passes straight
 * to that sink, and closing it yields the destination. Two polling loops wait for a child process
 * or for a turn at a shared file, under one time limit and an optional watch.
 */
#include "platform/files/printer.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/error.h"
#include "platform/files/pdf_pages.h"
#include "platform/files/printer_wait.h"

namespace suite {

namespace {

// The exit status of a process that has ended: -1 when a signal ended it.
int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PrintStopped::PrintStopped() : RunError(kErrDeviceIo, std::string(kPrinterPlace)) {}

int PrintTimeoutMs() {
  const char* setting = std::getenv("SUITE_PRINT_TIMEOUT");
  if (setting != nullptr && *setting != '\0') {
    char* end = nullptr;
    long seconds = std::strtol(setting, &end, 10);
    // The whole string must be a number from 1 to 86400: "90" gives 90000 ms, while "90s", "0" and
    // "86401" fall back to 60000. The upper bound also keeps the product within an int.
    if (*end == '\0' && seconds > 0 && seconds <= 86400) return static_cast<int>(seconds * 1000);
  }
  return 60000;
}

PrinterSink::~PrinterSink() = default;

Printer::~Printer() = default;

int WaitForPrinterChild(int pid, PrintWatch* watch) {
  const long start = NowMs();
  bool watched = false;
  for (;;) {
    int status = 0;
    const int done = ::waitpid(pid, &status, WNOHANG);
    // An interrupted waitpid is not an end: it falls through to the limit check and is tried
    // again.
    if (done == pid || (done < 0 && errno != EINTR)) {
      if (watched) watch->End();
      return done == pid ? ExitStatus(status) : -1;
    }
    if (const WaitEnd end = CheckWait(watch, start, watched); end != WaitEnd::kNone) {
      // The child is ended and the watch with it before what ended the wait is raised.
      ::kill(pid, SIGKILL);
      int ignored = 0;
      // Reaps the killed child so that no zombie is left, retrying when a signal interrupts the
      // wait.
      while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
      }
      if (watched) watch->End();
      RaiseWaitEnd(end);
    }
    ::poll(nullptr, 0, 10);
  }
}

void WaitForPrinterTurn(const std::function<bool()>& ready, PrintWatch* watch) {
  const long start = NowMs();
  bool watched = false;
  // The condition is asked before the limit, so a turn that is free at once never touches the
  // watch.
  while (!ready()) {
    if (const WaitEnd end = CheckWait(watch, start, watched); end != WaitEnd::kNone) {
      if (watched) watch->End();
      RaiseWaitEnd(end);
    }
    ::poll(nullptr, 0, 10);
  }
  if (watched) watch->End();
}

std::string PrinterSetting() {
  const char* setting = std::getenv("SUITE_PRINTER");
  std::string value = setting != nullptr ? setting : "";
  return value.empty() ? "LPT1.PRN" : value;
}

PrinterKind PrinterKindOf(const std::string& setting) {
  if (IsPdfPrinter(setting)) return PrinterKind::kPdf;
  if (!setting.empty() && setting[0] == '|') return PrinterKind::kCommand;
  // A path that cannot be examined, such as a file not yet created, counts as a plain file.
  struct stat st {};
  if (::stat(setting.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return PrinterKind::kDevice;
  return PrinterKind::kFile;
}

PrinterChoice ChoosePrinter() {
  std::string setting = PrinterSetting();
  return {PrinterKindOf(setting), setting};
}

std::unique_ptr<PrinterSink> OpenPrinterSink(const PrinterChoice& choice, PrintWatch* watch) {
  switch (choice.kind) {
    case PrinterKind::kPdf:
      return OpenPdfSink(choice.setting, watch);
    case PrinterKind::kCommand:
      return OpenCommandSink(std::string_view(choice.setting).substr(1), watch);
    case PrinterKind::kFile:
    case PrinterKind::kDevice:
      break;
  }
  return OpenFileSink(choice.setting, watch);
}

std::string PrinterDestination() {
  std::string value = PrinterSetting();
  return value[0] == '|' ? "|" + PrinterName() : value;
}

std::string PrintTextJob(std::string_view text, PrintWatch* watch) {
  Printer printer(watch);
  printer.Open();
  printer.Write(text);
  printer.Close();
  return printer.Where();
}

std::string PrinterName() {
  std::string value = PrinterSetting();
  if (value[0] != '|') return value;
  size_t start = value.find_first_not_of(" \t", 1);
  if (start == std::string::npos) return "|";
  // For "|lp -d x" this gives "lp"; with no blank after the program, the oversized count makes
  // substr run to the end.
  return value.substr(start, value.find_first_of(" \t", start) - start);
}

void Printer::Open() {
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, kPrinterPlace);
  where_.clear();
  // A sink that closed itself after a failed write may still be held here; it is destroyed before
  // the next one opens.
  sink_.reset();
  sink_ = OpenPrinterSink(ChoosePrinter(), watch_);
}

void Printer::Write(std::string_view text) {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPrinterPlace);
  sink_->Write(text);
}

void Printer::Close() {
  if (!IsOpen()) return;
  // The sink is moved out first, so if its Close raises, this printer is already closed and the
  // destination stays empty.
  std::unique_ptr<PrinterSink> sink = std::move(sink_);
  where_ = sink->Close();
}

namespace {
struct FaultWords {
  int code = 0;
  std::string words;
};
FaultWords gFaultWords;
}  // namespace

void KeepPrinterFaultWords(int code, std::string words) {
  gFaultWords = {code, std::move(words)};
}

std::string TakePrinterFaultWords(int code) {
  // The words are cleared before the codes are compared, so asking with another number discards
  // them too.
  FaultWords kept = std::move(gFaultWords);
  gFaultWords = {};
  return kept.code == code ? kept.words : std::string();
}

}  // namespace suite
