// Print templates: parsing a template into fields and literals, and writing values through it.
#include "platform/core/print_using.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/number_text.h"

namespace suite {
namespace {

using number_detail::DecimalDigits;

// Splits a print template into literals and fields and writes values through them. FormatUsing has
// ParseTemplate build the item list, then walks it, taking one value per field and starting over
// while values remain. Number fields go through FormatNumber, which picks the fixed or the
// exponent layout; both layouts round the exact decimal digits first and then measure the text
// against the positions counted while parsing. Text fields go through FormatText, and no state is
// kept between calls.
struct NumberField {
  bool leadPlus = false;
  char trailSign = 0;  // '+', '-' or 0
  bool asterisk = false;
  bool dollar = false;
  bool comma = false;
  int intPositions = 0;  // positions before the point for digits (and commas, "**")
  bool point = false;
  int decimals = 0;
  int exponentChars = 0;  // 0, 4 or 5
};

enum class ItemKind { kLiteral, kNumber, kFirstChar, kWholeText, kFixedText };

struct Item {
  ItemKind kind = ItemKind::kLiteral;
  std::string literal;
  NumberField number;
  int width = 0;  // kFixedText
};

[[noreturn]] void DefinitionError(std::string_view tmpl, const std::string& what) {
  throw std::logic_error("print template \"" + std::string(tmpl) + "\": " + what);
}

// Looks ahead without consuming, so a lone '.', '*', '$' or '+' stays literal. The recursive call
// refuses a second plus: in "++#" the first is copied and the second opens the field.
bool StartsNumber(std::string_view t, size_t i, bool allowPlus = true) {
  if (i >= t.size()) return false;
  char c = t[i];
  if (c == '#') return true;
  if (c == '.') return i + 1 < t.size() && t[i + 1] == '#';
  if (c == '*' || c == '$') return i + 1 < t.size() && t[i + 1] == c;
  if (c == '+' && allowPlus) return StartsNumber(t, i + 1, false);
  return false;
}

std::vector<Item> ParseTemplate(std::string_view t) {
  std::vector<Item> items;
  auto literal = [&](char c) {
    if (items.empty() || items.back().kind != ItemKind::kLiteral) items.push_back({});
    items.back().literal += c;
  };
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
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
      // Only blanks may stand between the backslashes; otherwise this one is plain text. Two
      // blanks between them make j - i 3 and the width 4.
      if (j < t.size() && t[j] == '\\') {
        Item item;
        item.kind = ItemKind::kFixedText;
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
        f.leadPlus = true;
        ++i;
      }
      // The longest prefix is tested first: taking just "**" from "**$##" would end the field at
      // the '$'.
      if (t.substr(i, 3) == "**$") {
        f.asterisk = f.dollar = true;
        f.intPositions += 2;
        i += 3;
      } else if (t.substr(i, 2) == "**") {
        f.asterisk = true;
        f.intPositions += 2;
        i += 2;
      } else if (t.substr(i, 2) == "$$") {
        f.dollar = true;
        // One '$' is the printed sign, for which the formatters add a position themselves, so just
        // the other counts here.
        f.intPositions += 1;
        i += 2;
      }
      while (i < t.size() && (t[i] == '#' || t[i] == ',')) {
        if (t[i] == ',') f.comma = true;
        ++f.intPositions;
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
      if (t.substr(i, 5) == "^^^^^") {
        f.exponentChars = 5;
        i += 5;
      } else if (t.substr(i, 4) == "^^^^") {
        f.exponentChars = 4;
        i += 4;
      }
      // A sign right behind a field belongs to it even when another field follows: "#-#" gives the
      // first field a trailing minus, while "#_-#" keeps the minus literal.
      if (!f.leadPlus && i < t.size() && (t[i] == '+' || t[i] == '-')) {
        f.trailSign = t[i];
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

// `count` digits of d starting at index firstIndex of d.digits; indices before the first digit or
// past the last give zeros.
std::string DigitsAt(const DecimalDigits& d, int firstIndex, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) {
    int idx = firstIndex + k;
    out += (idx >= 0 && idx < static_cast<int>(d.digits.size())) ? d.digits[idx] : '0';
  }
  return out;
}

std::string GroupThousands(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int k = 0; k < n; ++k) {
    // n - k digits are still to come, so "1234" gets its comma at k = 1. Testing k > 0 keeps "123"
    // from starting with one.
    if (k > 0 && (n - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

std::string TrailingSign(const NumberField& f, bool negative) {
  if (f.trailSign == '+') return negative ? "-" : "+";
  if (f.trailSign == '-') return negative ? "-" : " ";
  return "";
}

std::string FormatFixed(const NumberField& f, float x) {
  DecimalDigits d = number_detail::ExactDecimal(x);
  bool negative = d.negative;  // a negative value that rounds to zero keeps its minus ("-0.00")
  // Rounding comes before the digits are split at the point, because a carry can move it: 99.995f
  // to two decimals becomes 100.00, with three integer digits instead of two.
  number_detail::RoundDigits(d, d.point + f.decimals);
  std::string intDigits = d.point > 0 ? DigitsAt(d, 0, d.point) : "";
  if (f.comma) intDigits = GroupThousands(intDigits);
  std::string frac = f.point ? "." + DigitsAt(d, d.point, f.decimals) : "";

  std::string lead;
  if (f.leadPlus) {
    lead = negative ? "-" : "+";
  } else if (negative && f.trailSign == 0) {
    lead = "-";
  }
  if (f.dollar) lead += '$';
  int room = f.intPositions + (f.leadPlus ? 1 : 0) + (f.dollar ? 1 : 0);
  if (intDigits.empty()) {
    // A "#" before the point shows "0" when there is room, and always when nothing else shows.
    if (!f.point || static_cast<int>(lead.size()) + 1 <= room) intDigits = "0";
  }
  std::string left = lead + intDigits;
  std::string tail = frac + TrailingSign(f, negative);
  // Decimals and trailing sign have a fixed length, so only the left part can be too wide.
  // "$$##.##" with 1.5 has room 4 and left "$1", which leaves two blanks.
  if (static_cast<int>(left.size()) > room) return "%" + left + tail;
  return std::string(room - left.size(), f.asterisk ? '*' : ' ') + left + tail;
}

std::string FormatExponent(const NumberField& f, float x) {
  DecimalDigits d = number_detail::ExactDecimal(x);
  bool negative = d.negative;
  bool hasSign = f.leadPlus || f.trailSign != 0;
  // Without a sign character one position is held back for a minus: "##.##^^^^" keeps one digit
  // before the point, "+##.##^^^^" keeps two.
  int leadDigits = f.intPositions - (hasSign ? 0 : 1);
  if (leadDigits < 0) leadDigits = 0;
  // "#^^^^" would otherwise show no digit. Its only position now goes to the digit, so a minus
  // makes the field too wide.
  if (leadDigits + f.decimals == 0) leadDigits = 1;
  int significant = leadDigits + f.decimals;
  number_detail::RoundDigits(d, significant);
  int exponent = 0;
  // Taken after rounding so that a carry is included. In "##.##^^^^", 234.56 rounds to "235" with
  // point 3, and one lead digit gives exponent 2.
  if (!d.digits.empty()) exponent = d.point - leadDigits;
  std::string mantissa = DigitsAt(d, 0, significant);

  std::string lead;
  if (f.leadPlus) {
    lead = negative ? "-" : "+";
  } else if (!hasSign) {
    lead = negative ? "-" : (f.intPositions > leadDigits ? " " : "");
  }
  if (f.dollar) lead += '$';
  std::string text = lead + mantissa.substr(0, leadDigits);
  if (f.point) text += "." + mantissa.substr(leadDigits);
  std::string exp = std::to_string(exponent < 0 ? -exponent : exponent);
  size_t expDigits = f.exponentChars - 2;
  if (exp.size() < expDigits) exp.insert(0, expDigits - exp.size(), '0');
  text += std::string("E") + (exponent < 0 ? '-' : '+') + exp;
  text += TrailingSign(f, negative);
  int room = f.intPositions + (f.leadPlus ? 1 : 0) + (f.dollar ? 1 : 0);
  int used = static_cast<int>(lead.size()) + leadDigits;
  bool tooWide = used > room || exp.size() > expDigits;
  if (tooWide) return "%" + text;
  return std::string(room - used, f.asterisk ? '*' : ' ') + text;
}

// NaN is turned away as well, so both layouts get finite values only.
std::string FormatNumber(const NumberField& f, float x) {
  // An infinite value stands for an arithmetic overflow earlier on: error 6.
  if (!std::isfinite(x)) RaiseError(kErrOverflow, "print using");
  return f.exponentChars != 0 ? FormatExponent(f, x) : FormatFixed(f, x);
}

std::string FormatText(const Item& item, const std::string& s) {
  switch (item.kind) {
    case ItemKind::kFirstChar:
      return s.empty() ? " " : s.substr(0, 1);
    case ItemKind::kWholeText:
      return s;
    default: {
      std::string out = s.substr(0, std::min<size_t>(s.size(), item.width));
      // Cutting first keeps the unsigned padding count below from wrapping around.
      out.append(item.width - out.size(), ' ');
      return out;
    }
  }
}

}  // namespace

std::string FormatUsing(std::string_view tmpl, std::span<const TemplateValue> values) {
  std::vector<Item> items = ParseTemplate(tmpl);
  bool anyField = false;
  for (const Item& item : items) anyField = anyField || item.kind != ItemKind::kLiteral;
  // Without a field no value would ever be used up, and the loop below could run forever.
  if (!anyField) DefinitionError(tmpl, "no field for a value");
  std::string out;
  size_t next = 0;
  for (;;) {
    for (const Item& item : items) {
      if (item.kind == ItemKind::kLiteral) {
        out += item.literal;
        continue;
      }
      if (next == values.size()) return out;
      // The index moves on before the kind checks, so their messages count values from 1.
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
    // Checked after a whole pass, so "(#)" still writes its ")". Without it the next pass would
    // add another "(" before stopping at the field.
    if (next == values.size()) return out;
  }
}

}  // namespace suite
