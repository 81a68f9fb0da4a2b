#include "platform/files/report_printer.h"

#include <gtest/gtest.h>

#include <string>

namespace suite {
namespace {

TEST(ReportPrinter, WritesAtColumnsAndStartsANewLineWhenPast) {
  ReportPrinter out;
  out.Write(6, "ABC");  // columns 6-8
  out.Write(9, "D");    // exactly at the next column: same line
  out.Write(9, "E");    // past column 9: a new line
  out.EndLine();
  out.EmptyLines(1);
  out.FormFeed();
  EXPECT_EQ(out.Text(), "     ABCD\r\n        E\r\n\r\n\f");
}

TEST(ReportPrinter, WithoutAWidthLinesAreAsLongAsTheirTexts) {
  ReportPrinter out;
  out.Line(100, "X");
  EXPECT_EQ(out.Text(), std::string(99, ' ') + "X\r\n");
}

TEST(ReportPrinter, ACondensedLineHolds130ColumnsAndNoMore) {
  ReportPrinter out(130);
  out.Control("\x0f");
  out.Line(1, std::string(130, '-'));  // exactly one line: no extra line end
  out.Write(100, "AVERAGE");
  out.Write(118, "RANGE");  // fits: columns 118-122
  out.Write(128, "LONG");   // would reach column 131: after the move, a new line
  out.EndLine();
  out.Write(1, std::string(140, '='));  // longer than a line: broken at the width
  out.EndLine();
  out.Control("\f\x12");
  EXPECT_EQ(out.Text(), "\x0f" + std::string(130, '-') + "\r\n" + std::string(99, ' ') + "AVERAGE" +
                            std::string(11, ' ') + "RANGE" + std::string(5, ' ') + "\r\nLONG\r\n" +
                            std::string(130, '=') + "\r\n" + std::string(10, '=') + "\r\n\f\x12");
  EXPECT_EQ(out.Column(), 1);  // control bytes take no column
}

}  // namespace
}  // namespace suite
