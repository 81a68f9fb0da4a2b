// Where text goes: a file being written, a file being replaced, the printer, a serial port.
#pragma once

#include <string_view>

namespace suite {

// The common face of the text outputs. Write sends the text as it is; the line forms add CR LF.
// Failures raise the output's RunError (see each output for its numbers).
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void Write(std::string_view text) = 0;
  // The text and CR LF.
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
  }
  // One quoted text as a line: WriteQuotedLine("SAMPLE") -> "\"SAMPLE\"\r\n". The text is written
  // as it is (a quote inside it is not doubled: the file form has no way to hold one).
  void WriteQuotedLine(std::string_view text) {
    Write("\"");
    Write(text);
    Write("\"\r\n");
  }
};

}  // namespace suite
