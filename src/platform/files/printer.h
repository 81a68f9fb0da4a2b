// The printer of the reports.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/files/printer_sink.h"
#include "platform/files/text_output.h"

namespace suite {

// The printer "LPT1:": SUITE_PRINTER names a file (appended) or "|command" (piped to a command
// run without a shell: the words split at blanks, the program found on PATH, its own output
// thrown away so that it cannot disturb the screen); default the file LPT1.PRN in the current
// folder. Text is sent as given (the report code writes CR LF and form feeds). A file whose name
// ends in ".pdf" is a PDF printer (platform/pdf_pages.h): each job becomes its pages.
// A command that cannot be started raises 68; write failures raise 57 (61 for a full disk), all
// with the place kPrinterPlace. What failed to reach a printer file is taken back: the file is cut
// back to where this printer began, so that it never holds a report cut short (a command's output
// cannot be taken back). A printer file is held locked (flock) from Open to Close, so sessions
// printing into one file take turns and a roll-back never reaches another session's job.
//
// A command is watched while it runs (the PrintWatch the printer is given, if any): the
// watch shows that printing goes on and may stop it, which ends the command and raises
// PrintStopped; a command still running PrintTimeoutMs() after it started is ended and raises 24
// (device timeout).
class Printer : public TextOutput {
 public:
  // `watch`, when given, watches the printer's commands and turns (the program's, which must
  // outlive the printer).
  explicit Printer(PrintWatch* watch = nullptr) : watch_(watch) {}
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer();  // gives an unfinished job up without raising

  void Open();  // the sink of the printer SUITE_PRINTER names (ChoosePrinter)
  bool IsOpen() const { return sink_ != nullptr && sink_->IsOpen(); }
  void Write(std::string_view text) override;
  void Close();  // raises 57 when the command failed or the file could not be written
  // Where the text went, once closed (PrinterDestination; for a PDF printer "NAME.pdf, PAGE 12").
  const std::string& Where() const { return where_; }

 private:
  PrintWatch* watch_ = nullptr;
  std::unique_ptr<PrinterSink> sink_;
  std::string where_;
};

// A printout that the user stopped while the printer command ran (Esc): nothing counts as
// printed. An error 57 for handlers that do not tell it apart.
class PrintStopped : public RunError {
 public:
  PrintStopped();
};

// What the user sees and can do while a printer command keeps the program waiting.
class PrintWatch {
 public:
  virtual ~PrintWatch() = default;
  virtual void Begin() = 0;      // the command has started
  virtual bool StopAsked() = 0;  // true when the user asked to stop waiting
  virtual void End() = 0;        // the command is over, one way or the other
};

// How long a printer command may run: SUITE_PRINT_TIMEOUT seconds (a positive whole number),
// else 60 s.
int PrintTimeoutMs();

// Waits for a process that does the printer's work for the program (the PDF writer), watched as
// a printer command is: the watch begins when it runs on, Esc ends it and raises PrintStopped, and
// one still running PrintTimeoutMs() after it started is ended and raises 24. Returns its exit
// status, -1 when a signal ended it or it could not be waited for. `watch` may be null (the time
// limit still holds).
int WaitForPrinterChild(int pid, PrintWatch* watch);

// Waits, watched in the same way, until `ready` (asked every 10 ms) returns true: the turn of a
// program printing into a file another program is printing into.
void WaitForPrinterTurn(const std::function<bool()>& ready, PrintWatch* watch);

inline constexpr std::string_view kPrinterPlace = "printer";

// The words a printer program (PDFPRINT) wrote about the failure it ended with: kept for the
// program's error line instead of reaching the screen, which the program draws alone. Taken
// once, and only for the error number they came with ("" otherwise).
void KeepPrinterFaultWords(int code, std::string words);
std::string TakePrinterFaultWords(int code);

// The printer as the user knows it: the file SUITE_PRINTER names (LPT1.PRN by default), or the
// program its "|command" runs.
std::string PrinterName();

// The setting of the printer: SUITE_PRINTER, or LPT1.PRN when it is unset or empty.
std::string PrinterSetting();

// Where a printout went, as the notes say it: the printer file ("LPT1.PRN") or "|command".
std::string PrinterDestination();

// Sends text to the printer as one job and returns where it went (PrinterDestination). Raises as
// the Printer does; `watch` as the Printer's.
std::string PrintTextJob(std::string_view text, PrintWatch* watch = nullptr);

}  // namespace suite
