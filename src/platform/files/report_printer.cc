/*
 * Lays text out in one buffer while column_ tracks the next free column; the column form of Write
 * pads, then leaves wrapping to the plain form.
 */
#include "platform/files/report_printer.h"

namespace suite {

void ReportPrinter::Write(int column, std::string_view text) {
  if (column < 1) column = 1;
  if (width_ > 0 && column > width_) column = width_;
  if (column_ > column) EndLine();
  text_.append(column - column_, ' ');
  column_ = column;
  Write(text);
}

void ReportPrinter::Write(std::string_view text) {
  if (width_ > 0) {
    const int length = static_cast<int>(text.size());
    // At width 130, four characters at column 128 need 127 + 4 = 131, so they move down whole.
    if (column_ > 1 && column_ - 1 + length > width_) EndLine();
    // From column 1, 140 characters split into 130 and 10; exactly 130 skip the loop, adding no
    // line end.
    while (static_cast<int>(text.size()) > width_ - column_ + 1) {
      size_t room = static_cast<size_t>(width_ - column_ + 1);
      text_ += text.substr(0, room);
      text.remove_prefix(room);
      EndLine();
    }
  }
  text_ += text;
  column_ += static_cast<int>(text.size());
}

void ReportPrinter::Control(std::string_view bytes) {
  text_ += bytes;
}

void ReportPrinter::EndLine() {
  text_ += "\r\n";
  column_ = 1;
}

void ReportPrinter::Line(int column, std::string_view text) {
  Write(column, text);
  EndLine();
}

void ReportPrinter::EmptyLines(int n) {
  for (int i = 0; i < n; ++i) EndLine();
}

void ReportPrinter::FormFeed() {
  Write("\f");
}

}  // namespace suite
