// Print templates: "##.##", "##.####^^^^", "\   \", "!", "&", "_", ... applied to a list of values.
//
// Number fields: an optional leading "+", then "**", "$$" or "**$", digit positions "#" (and ","
// before the point, which groups the integer digits by thousands and counts as a position), an
// optional "." with "#" after it, an optional "^^^^" (two exponent digits) or "^^^^^" (three), and
// without a leading "+" an optional trailing "+" or "-". A field starts at "#", at "." before "#",
// at "**" or "$$", or at "+" before one of these. Numbers are rounded on their exact binary value,
// exact halves away from zero, and right-aligned with blanks ("*" with "**"); a "#" before the
// point shows "0" for a zero integer part when there is room for it; without a sign character a
// minus takes one position before the digits. A number too wide is written with "%" in front, in
// the template's decimals, with as many integer digits as it needs and no padding. With "^^^^" the
// significant digits are left-aligned in the digit positions and, unless the template has a sign
// character, one position before the point is kept for the sign.
//
// Text fields: "!" the first character (a blank for an empty text), "&" the whole text,
// "\" blanks "\" as wide as both backslashes and the blanks between (padded with blanks or cut).
// "_" writes the next character literally; every other character is copied.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace suite {

using TemplateValue = std::variant<float, std::string>;

// Applies the template to the values: the template restarts while values remain and the output
// stops at the first field with no value left; literal text after the last field is written when
// the template ends there. A template with no field, or a value of the wrong kind for its field,
// is a definition error (std::logic_error with a clear message).
std::string FormatUsing(std::string_view tmpl, std::span<const TemplateValue> values);

inline std::string FormatUsing(std::string_view tmpl, float x) {
  TemplateValue v[] = {x};
  return FormatUsing(tmpl, v);
}
inline std::string FormatUsing(std::string_view tmpl, std::string_view text) {
  TemplateValue v[] = {std::string(text)};
  return FormatUsing(tmpl, v);
}

}  // namespace suite
