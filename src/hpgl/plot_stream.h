// The HP-GL stream a chart is written to: steps of instructions, each written with a line end
// (carriage return and line feed) or running on into the next step, to a plot file or to the
// serial port of a pen plotter.
//
// Pieces of a step are plain texts, plain numbers as the run-time writes a number without a
// template (a blank or minus sign before the digits, one blank after: " 10 ", "-4 "), and values
// written through print templates ("PA##_,#.####" with a sample number and a position; "_," writes
// a comma). Every label ("LB") ends with the label end, character 3.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/print_using.h"
#include "platform/files/text_output.h"

namespace suite::hpgl {

// The character that ends every HP-GL label.
inline constexpr char kLabelEnd = '\x03';
inline const std::string kLabelEndText(1, kLabelEnd);

// A text of the block as it may stand inside a label: every control character (the label end
// among them, which would end the label early and run the rest as instructions) becomes a blank;
// the characters from 128 up, which the plotter's ASCII character set lacks (and which the 7-bit
// serial line would turn into control characters), become their base letter or ASCII spelling
// (ä as a, É as E, ± as +-), else "?".
std::string LabelText(std::string_view text);

// A text output that keeps what it is given (tests, benchmarks, the chart fixtures).
class StringOutput : public TextOutput {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A number written without a template: " 10 ", "-4 ", " 38.1 ".
std::string Plain(float x);
std::string Plain(int n);

// Values through a print template, as one piece of a step.
std::string Using(std::string_view tmpl, std::initializer_list<TemplateValue> values);

enum class LineEnd { kYes, kNo };

class PlotStream {
 public:
  // The plot file or the serial port. Each step reaches it in one Write, so a failed write can be
  // retried as a whole step.
  explicit PlotStream(TextOutput& sink) : sink_(sink) {}

  // One step: the text, then a line end unless told otherwise.
  void Step(std::string_view text, LineEnd end = LineEnd::kYes);
  // One step written through a print template; these steps most often run on (no line end).
  void StepUsing(std::string_view tmpl, std::initializer_list<TemplateValue> values,
                 LineEnd end = LineEnd::kNo);

 private:
  TextOutput& sink_;
  std::string step_;
};

}  // namespace suite::hpgl
