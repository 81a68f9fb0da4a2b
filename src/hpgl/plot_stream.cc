#include "hpgl/plot_stream.h"

#include <vector>

#include "platform/core/number_text.h"

namespace suite::hpgl {

namespace {

// What the plotter writes for code-page-437 characters 128 to 255: its standard character set
// is ASCII, so a letter with a mark goes as its base letter (ä as a, É as E), a few signs as
// their usual ASCII spelling (± as +-, ² as 2, ß as ss); Φ and φ, which stand for Ø and ø on the
// screen, as O and o. Anything else is "?", never a sign that reads as something else.
constexpr const char* kPlotterText[128] = {
    "C", "u",  "e",  "a",  "a", "a", "a", "c", "e",   "e", "e", "i",   "i",   "i", "A",  "A",
    "E", "ae", "AE", "o",  "o", "o", "u", "u", "y",   "O", "U", "c",   "?",   "?", "?",  "f",
    "a", "i",  "o",  "u",  "n", "N", "a", "o", "?",   "?", "?", "1/2", "1/4", "!", "\"", "\"",
    "?", "?",  "?",  "?",  "?", "?", "?", "?", "?",   "?", "?", "?",   "?",   "?", "?",  "?",
    "?", "?",  "?",  "?",  "?", "?", "?", "?", "?",   "?", "?", "?",   "?",   "?", "?",  "?",
    "?", "?",  "?",  "?",  "?", "?", "?", "?", "?",   "?", "?", "?",   "?",   "?", "?",  "?",
    "?", "ss", "?",  "?",  "?", "?", "u", "?", "O",   "?", "?", "?",   "?",   "o", "?",  "?",
    "?", "+-", ">=", "<=", "?", "?", "/", "~", "deg", ".", ".", "?",   "n",   "2", "?",  " ",
};

}  // namespace

std::string LabelText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) {
      out += ' ';
    } else if (c < 128) {
      out += ch;
    } else {
      out += kPlotterText[c - 128];
    }
  }
  return out;
}

std::string Plain(float x) {
  return PrintedNumber(x);
}
std::string Plain(int n) {
  return PrintedNumber(static_cast<int16_t>(n));
}

std::string Using(std::string_view tmpl, std::initializer_list<TemplateValue> values) {
  std::vector<TemplateValue> list(values);
  return FormatUsing(tmpl, list);
}

void PlotStream::Step(std::string_view text, LineEnd end) {
  if (end == LineEnd::kNo) {
    sink_.Write(text);
    return;
  }
  // The step and its line end go to the device in one write, so that a retried write repeats
  // the whole step and nothing else.
  step_.assign(text);
  step_ += "\r\n";
  sink_.Write(step_);
}

void PlotStream::StepUsing(std::string_view tmpl, std::initializer_list<TemplateValue> values,
                           LineEnd end) {
  Step(Using(tmpl, values), end);
}

}  // namespace suite::hpgl
