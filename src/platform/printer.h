// The printer of the reports.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_output.h"

namespace suite {

// The printer "LPT1:": SUITE_PRINTER names a file (appended) or "|command" (piped to a command
// run without a shell: the words split at blanks, the program found on PATH, its own output
// thrown away so that it cannot disturb the screen); default the file LPT1.PRN in the current
// folder. Text is sent as given (the report code writes CR LF and form feeds).
// A command that cannot be started raises 68; write failures raise 57 (61 for a full disk).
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
  void Release();  // closes the channel and waits for the command, raising nothing
  int fd_ = -1;
  bool pipe_ = false;
  int pid_ = -1;
  std::string pending_;
};

}  // namespace suite
