#include "hpgl/plot_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/error.h"

namespace suite::hpgl {
namespace {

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
