#include "workbench/number_template.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/number_text.h"

namespace suite {

std::string ChooseNumberTemplate(float x) {
  const float a = std::fabs(x);
  const bool fixedPoint = a < 1E-31f || (a >= 0.0001f && a <= 9999999.0f);
  if (!fixedPoint) return "##.####^^^^";
  if (a < 1.0f) return "##.######";
  // The digits before the point, read off the exponent of x scaled into exponent form: the text
  // always ends in a sign and two exponent digits, 20 more than the count of digits.
  const std::string scaled = NumberText(x * 1E21f);
  int digits = static_cast<int>(ReadNumber(scaled.substr(scaled.size() - 3))) - 20;
  digits = std::clamp(digits, 1, 7);  // a guard only: 1 <= a <= 9999999 gives 1 to 7
  std::string result(digits + 1, '#');
  if (digits < 7) result += "." + std::string(7 - digits, '#');
  return result;
}

}  // namespace suite
