// Printed text built by print columns, as the printer takes it: lines ended with CR LF.
#pragma once

#include <string>
#include <string_view>

namespace suite {

// Builds printer text by print columns (from 1). Write(c, text) writes "at column c": it
// continues the current line at column c or, when the line is already past c, starts a new line
// and goes to column c.
//
// With a line width (130 for condensed print), a text that does not fit in the rest of the line
// starts a new line, and a text longer than a whole line is broken at the width. Without one
// (width 0, the default) lines are as long as their texts.
class ReportPrinter {
 public:
  explicit ReportPrinter(int lineWidth = 0) : width_(lineWidth < 0 ? 0 : lineWidth) {}

  // Writes at column c.
  void Write(int column, std::string_view text);
  // Continues the current line.
  void Write(std::string_view text);
  // Printer control bytes (condensed print on and off, ...): sent as they are, taking no column.
  void Control(std::string_view bytes);
  // Ends the current line (CR LF); on a line with nothing on it, an empty line.
  void EndLine();
  // Write(column, text) and EndLine().
  void Line(int column, std::string_view text);
  // n line ends: the first one ends a line in progress.
  void EmptyLines(int n);
  void FormFeed();  // character 12, no line end

  // The width from here on (0: none).
  void SetLineWidth(int lineWidth) { width_ = lineWidth < 0 ? 0 : lineWidth; }
  int LineWidth() const { return width_; }
  // The column the next character goes to.
  int Column() const { return column_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int column_ = 1;
  int width_ = 0;
};

}  // namespace suite
