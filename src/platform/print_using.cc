// Print templates: parsing a template into fields and literals, and writing values through it.
#include "platform/print_using.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/number_text.h"

namespace suite {
namespace {

using number_detail::DecimalDigits;

// A parsed numeric field. int_positions leaves out the leading plus and one dollar sign, which the
// formatters add back as `room`: "$$###,.##" has 1 + 4 = 5 positions, 2 decimals and a room of 6,
// the characters before its point.
struct NumberField {
  bool lead_plus = false;
  char trail_sign = 0;  // '+', '-' or 0
  bool asterisk = false;
  bool dollar = false;
  bool comma = false;
  int int_positions = 0;  // positions before the point for digits (and commas, "**")
  bool point = false;
  int decimals = 0;
  int exponent_chars = 0;  // 0, 4 or 5
};

// In a template "!" is kFirstChar, "&" is kWholeText and a pair of backslashes is kFixedText.
enum class ItemKind { kLiteral, kNumber, kFirstChar, kWholeText, kFixedText };

struct Item {
  ItemKind kind = ItemKind::kLiteral;
  std::string literal;
  NumberField number;
  int width = 0;  // kFixedText
};

// A faulty template is a mistake in the calling code, so it throws logic_error and not one of the
// numbered run-time errors.
[[noreturn]] void DefinitionError(std::string_view tmpl, const std::string& what) {
  throw std::logic_error("print template \"" + std::string(tmpl) + "\": " + what);
}

// True when a numeric field begins at i. A point needs a "#" after it, and "*" or "$" must be
// doubled; otherwise they are literal text. A plus counts only before such a start, and only one:
// in "++#" the first is literal and the second opens the field.
bool StartsNumber(std::string_view t, size_t i, bool allow_plus = true) {
  if (i >= t.size()) return false;
  char c = t[i];
  if (c == '#') return true;
  if (c == '.') return i + 1 < t.size() && t[i + 1] == '#';
  if (c == '*' || c == '$') return i + 1 < t.size() && t[i + 1] == c;
  if (c == '+' && allow_plus) return StartsNumber(t, i + 1, false);
  return false;
}

std::vector<Item> ParseTemplate(std::string_view t) {
  std::vector<Item> items;
  // Neighbouring literal characters are gathered in one item.
  auto literal = [&](char c) {
    if (items.empty() || items.back().kind != ItemKind::kLiteral) items.push_back({});
    items.back().literal += c;
  };
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    // An underscore makes the next character literal; at the very end it stands for itself.
    if (c == '_') {
      literal(i + 1 < t.size() ? t[i + 1] : '_');
      i += 2;
    } else if (c == '!' || c == '&') {
      Item item;
      item.kind = c == '!' ? ItemKind::kFirstChar : ItemKind::kWholeText;
      items.push_back(item);
      ++i;
    } else if (c == '\\') {
      size_t j = i + 1;
      while (j < t.size() && t[j] == ' ') ++j;
      if (j < t.size() && t[j] == '\\') {
        Item item;
        item.kind = ItemKind::kFixedText;
        // The width counts both backslashes: two spaces between them give 4. Without a closing
        // backslash the first one is literal.
        item.width = static_cast<int>(j - i + 1);
        items.push_back(item);
        i = j + 1;
      } else {
        literal(c);
        ++i;
      }
    } else if (StartsNumber(t, i)) {
      Item item;
      item.kind = ItemKind::kNumber;
      NumberField& f = item.number;
      if (t[i] == '+') {
        f.lead_plus = true;
        ++i;
      }
      // The longest prefix is tried first; taking "**" alone would leave the "$" behind as literal
      // text.
      if (t.substr(i, 3) == "**$") {
        f.asterisk = f.dollar = true;
        f.int_positions += 2;
        i += 3;
      } else if (t.substr(i, 2) == "**") {
        f.asterisk = true;
        f.int_positions += 2;
        i += 2;
      } else if (t.substr(i, 2) == "$$") {
        f.dollar = true;
        f.int_positions += 1;
        i += 2;
      }
      while (i < t.size() && (t[i] == '#' || t[i] == ',')) {
        if (t[i] == ',') f.comma = true;
        ++f.int_positions;
        ++i;
      }
      if (i < t.size() && t[i] == '.') {
        f.point = true;
        ++i;
        while (i < t.size() && t[i] == '#') {
          ++f.decimals;
          ++i;
        }
      }
      // Five carets are tried before four, or the fifth would become a literal.
      if (t.substr(i, 5) == "^^^^^") {
        f.exponent_chars = 5;
        i += 5;
      } else if (t.substr(i, 4) == "^^^^") {
        f.exponent_chars = 4;
        i += 4;
      }
      // A field with a leading plus takes no trailing sign; the character after it then starts the
      // next item.
      if (!f.lead_plus && i < t.size() && (t[i] == '+' || t[i] == '-')) {
        f.trail_sign = t[i];
        ++i;
      }
      items.push_back(item);
    } else {
      literal(c);
      ++i;
    }
  }
  return items;
}

// `count` digits of d starting at index first_index of d.digits; indices before the first digit or
// past the last give zeros.
std::string DigitsAt(const DecimalDigits& d, int first_index, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) {
    int idx = first_index + k;
    out += (idx >= 0 && idx < static_cast<int>(d.digits.size())) ? d.digits[idx] : '0';
  }
  return out;
}

// A comma goes in wherever the digits still to come are a multiple of three: "1234567" gets one
// with 6 left and one with 3 left, giving "1,234,567".
std::string GroupThousands(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int k = 0; k < n; ++k) {
    if (k > 0 && (n - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

// A trailing "-" field shows a blank for positive values, so columns stay aligned.
std::string TrailingSign(const NumberField& f, bool negative) {
  if (f.trail_sign == '+') return negative ? "-" : "+";
  if (f.trail_sign == '-') return negative ? "-" : " ";
  return "";
}

// d.point is the number of digits before the decimal point. With "###.##", 123.5 has the digits
// 1235 and point 3: "123" goes to the left, and the fraction is filled with a zero to ".50".
// Rounding comes before the split, so that a carry can reach the integer digits.
std::string FormatFixed(const NumberField& f, float x) {
  DecimalDigits d = number_detail::ExactDecimal(x);
  bool negative = d.negative;  // a negative value that rounds to zero keeps its minus ("-0.00")
  number_detail::RoundDigits(d, d.point + f.decimals);
  std::string int_digits = d.point > 0 ? DigitsAt(d, 0, d.point) : "";
  if (f.comma) int_digits = GroupThousands(int_digits);
  std::string frac = f.point ? "." + DigitsAt(d, d.point, f.decimals) : "";

  std::string lead;
  if (f.lead_plus) {
    lead = negative ? "-" : "+";
  } else if (negative && f.trail_sign == 0) {
    lead = "-";
  }
  if (f.dollar) lead += '$';
  // The characters available left of the point. For -0.5, "##.##" has room for "-0" and gives
  // "-0.50", while "#.##" has room only for the sign and gives "-.50".
  int room = f.int_positions + (f.lead_plus ? 1 : 0) + (f.dollar ? 1 : 0);
  if (int_digits.empty()) {
    // A "#" before the point shows "0" when there is room, and always when nothing else shows.
    if (!f.point || static_cast<int>(lead.size()) + 1 <= room) int_digits = "0";
  }
  std::string left = lead + int_digits;
  std::string tail = frac + TrailingSign(f, negative);
  // A number too wide is never cut: it is written in full after a "%", so 123 in "##" gives
  // "%123".
  if (static_cast<int>(left.size()) > room) return "%" + left + tail;
  return std::string(room - left.size(), f.asterisk ? '*' : ' ') + left + tail;
}

// Without a sign in the template, one position before the point is kept for it. "##.##^^^^" thus
// has 1 leading digit and 3 significant ones: 1250 has the digits 125 and point 4, so the exponent
// is 4 - 1 = 3 and the text " 1.25E+03".
std::string FormatExponent(const NumberField& f, float x) {
  DecimalDigits d = number_detail::ExactDecimal(x);
  bool negative = d.negative;
  bool has_sign = f.lead_plus || f.trail_sign != 0;
  int lead_digits = f.int_positions - (has_sign ? 0 : 1);
  if (lead_digits < 0) lead_digits = 0;
  // In "#^^^^" the sign takes the only position; one digit is shown all the same, so 5 gives
  // "5E+00" and -5 overflows to "%-5E+00".
  if (lead_digits + f.decimals == 0) lead_digits = 1;
  int significant = lead_digits + f.decimals;
  number_detail::RoundDigits(d, significant);
  int exponent = 0;
  // A value without digits is zero, and its exponent stays 0.
  if (!d.digits.empty()) exponent = d.point - lead_digits;
  std::string mantissa = DigitsAt(d, 0, significant);

  std::string lead;
  if (f.lead_plus) {
    lead = negative ? "-" : "+";
  } else if (!has_sign) {
    lead = negative ? "-" : (f.int_positions > lead_digits ? " " : "");
  }
  if (f.dollar) lead += '$';
  std::string text = lead + mantissa.substr(0, lead_digits);
  if (f.point) text += "." + mantissa.substr(lead_digits);
  std::string exp = std::to_string(exponent < 0 ? -exponent : exponent);
  // The carets also cover the "E" and its sign, which leaves 2 or 3 digits.
  size_t exp_digits = f.exponent_chars - 2;
  if (exp.size() < exp_digits) exp.insert(0, exp_digits - exp.size(), '0');
  text += std::string("E") + (exponent < 0 ? '-' : '+') + exp;
  text += TrailingSign(f, negative);
  int room = f.int_positions + (f.lead_plus ? 1 : 0) + (f.dollar ? 1 : 0);
  int used = static_cast<int>(lead.size()) + lead_digits;
  bool too_wide = used > room || exp.size() > exp_digits;
  if (too_wide) return "%" + text;
  return std::string(room - used, f.asterisk ? '*' : ' ') + text;
}

std::string FormatNumber(const NumberField& f, float x) {
  // The old run-time stopped at the operation that produced an infinite value: error 6.
  if (!std::isfinite(x)) RaiseError(kErrOverflow, "print using");
  return f.exponent_chars != 0 ? FormatExponent(f, x) : FormatFixed(f, x);
}

// Text is cut or padded with blanks to the width of a kFixedText field. An empty text still fills
// a kFirstChar field with one blank.
std::string FormatText(const Item& item, const std::string& s) {
  switch (item.kind) {
    case ItemKind::kFirstChar:
      return s.empty() ? " " : s.substr(0, 1);
    case ItemKind::kWholeText:
      return s;
    default: {
      std::string out = s.substr(0, std::min<size_t>(s.size(), item.width));
      out.append(item.width - out.size(), ' ');
      return out;
    }
  }
}

}  // namespace

// Goes through the template as often as the values require: "## " with 1 and 2 gives " 1  2 ". A
// template without fields is refused, since it would use up no values and the loop could go on
// forever.
std::string FormatUsing(std::string_view tmpl, std::span<const TemplateValue> values) {
  std::vector<Item> items = ParseTemplate(tmpl);
  bool any_field = false;
  for (const Item& item : items) any_field = any_field || item.kind != ItemKind::kLiteral;
  if (!any_field) DefinitionError(tmpl, "no field for a value");
  std::string out;
  size_t next = 0;
  for (;;) {
    for (const Item& item : items) {
      if (item.kind == ItemKind::kLiteral) {
        out += item.literal;
        continue;
      }
      // Literals before the first unfilled field are still written: "A ## B ## C" with the single
      // value 1 gives "A  1 B ".
      if (next == values.size()) return out;
      // `next` has moved on by the time of the messages below, so they count values from 1.
      const TemplateValue& v = values[next++];
      if (item.kind == ItemKind::kNumber) {
        const float* x = std::get_if<float>(&v);
        if (x == nullptr) {
          DefinitionError(tmpl,
                          "value " + std::to_string(next) + " is a text, its field wants a number");
        }
        out += FormatNumber(item.number, *x);
      } else {
        const std::string* s = std::get_if<std::string>(&v);
        if (s == nullptr) {
          DefinitionError(tmpl,
                          "value " + std::to_string(next) + " is a number, its field wants a text");
        }
        out += FormatText(item, *s);
      }
    }
    // Stops here when the values end with the template; another round would repeat its leading
    // literals.
    if (next == values.size()) return out;
  }
}

}  // namespace suite
