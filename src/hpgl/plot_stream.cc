#include "hpgl/plot_stream.h"

#include <vector>

#include "platform/core/number_text.h"

namespace suite::hpgl {

std::string LabelText(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) ch = ' ';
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
