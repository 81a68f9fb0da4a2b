// The kinds of printer SUITE_PRINTER can name, and the sink that takes one job for each kind.
// The setting is read and its kind told in one place (ChoosePrinter); the Printer, the pages and
// the plots go through the choice.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace suite {

class PrintWatch;

enum class PrinterKind {
  kFile,     // a file, appended to: held locked for the job and cut back when the job fails
  kDevice,   // a path that is there and is neither a file nor a folder (a port, /dev/null)
  kCommand,  // "|command": a program the job is piped to
  kPdf,      // a path ending in ".pdf": one PDF of every page printed
};

struct PrinterChoice {
  PrinterKind kind = PrinterKind::kFile;
  std::string setting;  // SUITE_PRINTER, or LPT1.PRN when it is unset or empty
};

// The kind of printer a setting names.
PrinterKind PrinterKindOf(const std::string& setting);

// The printer SUITE_PRINTER names now.
PrinterChoice ChoosePrinter();

// One job on one printer: text written in order, then closed. A sink destroyed before Close gives
// the job up (a printer file loses it, a command is ended) and raises nothing.
class PrinterSink {
 public:
  virtual ~PrinterSink();  // out of line: one object holds it (printer.cc)
  // False once a failure has given the job up (a command that stopped reading, a stopped wait).
  virtual bool IsOpen() const = 0;
  virtual void Write(std::string_view text) = 0;
  // Ends the job and returns where it went (PrinterDestination, or the PDF's page). Raises what
  // failed; the sink is released either way.
  virtual std::string Close() = 0;
};

// Opens the sink of the chosen printer's kind. `watch` (may be null) is shown while a command
// runs or the job waits its turn at a printer file.
std::unique_ptr<PrinterSink> OpenPrinterSink(const PrinterChoice& choice, PrintWatch* watch);

// The sinks of each kind (a file and a device share one: the lock and the roll-back apply where
// the path opened is a plain file).
std::unique_ptr<PrinterSink> OpenFileSink(const std::string& path, PrintWatch* watch);
std::unique_ptr<PrinterSink> OpenCommandSink(std::string_view command, PrintWatch* watch);
std::unique_ptr<PrinterSink> OpenPdfSink(const std::string& path, PrintWatch* watch);

}  // namespace suite
