// The printer of the reports.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/text_output.h"

namespace suite {

// The printer "LPT1:": SUITE_PRINTER names a file (appended) or "|command" (piped to a command
// run without a shell: the words split at blanks, the program found on PATH, its own output
// thrown away so that it cannot disturb the screen); default the file LPT1.PRN in the current
// folder. Text is sent as given (the report code writes CR LF and form feeds).
// A command that cannot be started raises 68; write failures raise 57 (61 for a full disk), all
// with the place kPrinterPlace. What failed to reach a printer file is taken back: the file is cut
// back to where this printer began, so that it never holds a report cut short (a command's output
// cannot be taken back).
class Printer : public TextOutput {
 public:
  Printer() = default;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer();  // closes without raising

  void Open();
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view text) override;
  void Close();  // raises 57 when the command failed or the file could not be written

 private:
  void Flush();
  void Release();   // closes the channel and waits for the command, raising nothing
  void TakeBack();  // a printer file back to its size at Open
  int fd_ = -1;
  bool pipe_ = false;
  int pid_ = -1;
  std::string pending_;
  long startSize_ = -1;  // a printer file's size at Open; -1 for a command or a device
};

inline constexpr std::string_view kPrinterPlace = "printer";

// The printer as the user knows it: the file SUITE_PRINTER names (LPT1.PRN by default), or the
// program its "|command" runs.
std::string PrinterName();

}  // namespace suite
