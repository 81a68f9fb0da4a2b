#include "hpgl/plot_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/error.h"

namespace suite::hpgl {
namespace {

// Labels reach the plotter in ASCII: control characters as blanks, marked letters as their base
// letter, a few signs spelt out, and nothing else but "?" (never a byte of 128 up, which the
// 7-bit line would turn into a control character).
TEST(PlotStreamTest, LabelTextIsPlotterAscii) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"L\x84nge", "Lange"},                        // Länge
      {"\x90\x8E\x99\x9A\x80\xA5", "EAOUCN"},       // É Ä Ö Ü Ç Ñ
      {"\x81\x94\x82\x8A\x85\x87\xA4", "uoeeacn"},  // ü ö é è à ç ñ
      {"\xE6m \xF8"
       "C \xF1 \xFD \xAB \xE1",
       "um degC +- 2 1/2 ss"},     // µ ° ± ² ½ ß
      {"\xE8 25 \xED", "O 25 o"},  // Ø and ø, as the screen shows them
      {"A\x03"
       "B\x1B\x0C\x07\x7F",
       "A B    "},                        // label end, ESC, FF, BEL, DEL
      {"\xC9\xCD\xE0\xE3\xD8", "?????"},  // frames and Greek letters
  };
  for (const auto& c : cases) EXPECT_EQ(LabelText(c.in), c.out) << c.in;
  for (int ch = 0; ch < 256; ++ch) {
    for (unsigned char out : LabelText(std::string(1, static_cast<char>(ch))))
      EXPECT_TRUE(out >= 32 && out < 127) << "character " << ch;
  }
}

TEST(PlotStreamTest, PiecesAsTheRunTimeWritesThem) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {Plain(10), " 10 "},
      {Plain(-4), "-4 "},
      {Plain(0), " 0 "},
      {Plain(38.1f), " 38.1 "},
      {Plain(0.f), " 0 "},
      {Plain(-2.5f), "-2.5 "},
      // "_," writes a comma that would otherwise group the digits of the field before it.
      {Using("PA##_,#.####", {5.f, 0.5f}), "PA 5,0.5000"},
      {Using("PA##_,#.####", {25.f, 1.f}), "PA25,1.0000"},
      {Using("LB###.##  &", {12.345f, kLabelEndText}), "LB 12.35  \x03"},
      // A value too wide for the template keeps all its digits behind "%".
      {Using("LB##.#   &", {123.4f, kLabelEndText}), "LB%123.4   \x03"},
      {Using("LB\\      \\  \\   \\    ## &",
             {std::string("12-23-26"), std::string("08:15"), 7.f, kLabelEndText}),
       "LB12-23-26  08:15     7 \x03"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(PlotStreamTest, StepsWithAndWithoutLineEnds) {
  StringOutput sink;
  PlotStream out(sink);
  out.Step("IN;VS" + Plain(0), LineEnd::kNo);
  out.Step("IP;SP1;");
  out.StepUsing("LB&&", {std::string("X"), kLabelEndText});
  out.StepUsing("PA##_,#.####;", {3.f, 0.25f}, LineEnd::kYes);
  EXPECT_EQ(sink.text(), "IN;VS 0 IP;SP1;\r\nLBX\x03PA 3,0.2500;\r\n");
}

// A sink that fails once: the stream hands each step to the device in one piece, so writing it
// again repeats exactly that step.
class FailingOnce : public TextOutput {
 public:
  void Write(std::string_view text) override {
    if (!failed_) {
      failed_ = true;
      RaiseError(kErrDeviceTimeout, "PRINT #1");
    }
    text_.append(text);
  }
  std::string text_;

 private:
  bool failed_ = false;
};

TEST(PlotStreamTest, AFailedStepCanBeWrittenAgainWhole) {
  FailingOnce sink;
  PlotStream out(sink);
  int code = Trap([&] { out.Step("SP0;"); });
  EXPECT_EQ(code, kErrDeviceTimeout);
  out.Step("SP0;");
  EXPECT_EQ(sink.text_, "SP0;\r\n");
}

}  // namespace
}  // namespace suite::hpgl
