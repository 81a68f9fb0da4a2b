// Numbers as text: exact decimal expansion of floats, the run-time's number texts, reading numbers.
#include "platform/core/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/error.h"

namespace suite {
namespace number_detail {
namespace {

// A natural number in base 1e9, least significant limb first.
class BigNatural {
 public:
  // Two limbs hold any 32-bit value: 4294967295 becomes 294967295 and 4. A smaller value leaves a
  // zero on top, which Trim removes so that Digits starts with a significant digit.
  explicit BigNatural(uint32_t v) {
    limbs_.push_back(v % kBase), limbs_.push_back(v / kBase);
    Trim();
  }

  // Works in place from the lowest limb up. A limb below 1e9 times a 32-bit factor plus the carry
  // fits in 64 bits.
  void MultiplyBy(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs_) {
      uint64_t p = static_cast<uint64_t>(limb) * factor + carry;
      limb = static_cast<uint32_t>(p % kBase);
      carry = p / kBase;
    }
    // The last carry can itself exceed one limb when the factor is large, hence a loop.
    while (carry != 0) {
      limbs_.push_back(static_cast<uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  std::string Digits() const {
    std::string out = std::to_string(limbs_.back());
    for (size_t i = limbs_.size() - 1; i-- > 0;) {
      std::string part = std::to_string(limbs_[i]);
      // Limbs below the top one need their leading zeros: limbs 5 and 1, lowest first, read
      // 1000000005, not 15.
      out.append(9 - part.size(), '0');
      out += part;
    }
    return out;
  }

 private:
  static constexpr uint32_t kBase = 1000000000;
  // Keeps at least one limb, so zero is a single 0 and back() stays valid.
  void Trim() {
    while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<uint32_t> limbs_;
};

// Zeros at the end of 0.digits do not change the value, so point stays, except that an empty
// number gets the one form with point 0.
void DropTrailingZeros(DecimalDigits& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

}  // namespace

// Takes the float apart by its bits and scales with whole numbers only, so no rounding occurs. The
// caller must pass a finite value: the exponent field 255 is not treated specially here.
DecimalDigits ExactDecimal(float x) {
  DecimalDigits d;
  uint32_t bits = std::bit_cast<uint32_t>(x);
  d.negative = (bits >> 31) != 0;
  uint32_t biased = (bits >> 23) & 0xFF;
  uint32_t mantissa = bits & 0x7FFFFF;
  int exponent;  // |x| = mantissa × 2^exponent
  if (biased == 0) {
    // Zero and subnormals have no implied leading bit and share the exponent of the smallest
    // normal floats.
    exponent = -149;
  } else {
    mantissa |= 0x800000;
    // 150 is the exponent bias 127 plus the 23 fraction bits, since the mantissa is taken as a
    // whole number.
    exponent = static_cast<int>(biased) - 150;
  }
  if (mantissa == 0) {
    // Minus zero loses its sign here, which is why its text is " 0".
    d.negative = false;
    return d;
  }
  BigNatural n(mantissa);
  int fracDigits = 0;  // |x| = n / 10^fracDigits
  if (exponent >= 0) {
    for (int i = 0; i < exponent; ++i) n.MultiplyBy(2);
  } else {
    // m × 2^-k = m × 5^k / 10^k
    for (int i = 0; i < -exponent; ++i) n.MultiplyBy(5);
    fracDigits = -exponent;
  }
  d.digits = n.Digits();
  // For 2.5 the product is 25 followed by 21 zeros, 23 digits, with 22 of them fractional; point
  // is 1, and 0.25 × 10^1 is left after the zeros go.
  d.point = static_cast<int>(d.digits.size()) - fracDigits;
  DropTrailingZeros(d);
  return d;
}

void RoundDigits(DecimalDigits& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The value is below a tenth of the rounding unit, so it can only become zero.
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  bool up = d.digits[keep] >= '5';  // any 5 or more: a tie (5 then zeros) goes away from zero
  d.digits.resize(keep);
  if (up) {
    // The carry runs left through nines: 1999999 becomes 2000000. If all kept digits are nines, or
    // none is kept, a new leading 1 appears and point grows by one.
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  DropTrailingZeros(d);
}

}  // namespace number_detail

using number_detail::DecimalDigits;

std::string NumberText(float x) {
  if (!std::isfinite(x)) RaiseError(kErrOverflow, "number text");
  DecimalDigits d = number_detail::ExactDecimal(x);
  number_detail::RoundDigits(d, 7);
  std::string out(1, d.negative ? '-' : ' ');
  if (d.digits.empty()) return out + "0";
  int count = static_cast<int>(d.digits.size());
  int e = d.point - 1;  // decimal exponent of the first digit
  // count - 1 - e is the number of digits after the point. For .1234567 it is 7 and the notation
  // stays fixed; for .012345678, rounded to seven digits, it is 8 and the exponent form is used.
  if (e <= 6 && count - 1 - e <= 7) {
    if (d.point > 0) {
      if (count <= d.point) {
        out += d.digits;
        // Restores the zeros dropped earlier: 100 is held as digit 1 with point 3.
        out.append(d.point - count, '0');
      } else {
        out.append(d.digits, 0, d.point);
        out += '.';
        out.append(d.digits, d.point);
      }
    } else {
      out += '.';
      out.append(-d.point, '0');
      out += d.digits;
    }
    return out;
  }
  out += d.digits[0];
  if (count > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += 'E';
  out += e < 0 ? '-' : '+';
  std::string exp = std::to_string(e < 0 ? -e : e);
  if (exp.size() < 2) exp.insert(0, "0");
  return out + exp;
}

std::string NumberText(int16_t n) {
  // The sign is removed in int because 32768 does not fit in int16_t.
  std::string digits = std::to_string(n < 0 ? -static_cast<int>(n) : static_cast<int>(n));
  return (n < 0 ? "-" : " ") + digits;
}

std::string PrintedNumber(float x) {
  return NumberText(x) + " ";
}
std::string PrintedNumber(int16_t n) {
  return NumberText(n) + " ";
}

float ReadNumber(std::string_view text) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  };
  auto isDigit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  skipBlanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
    skipBlanks();
  }
  std::string digits;   // significant digits without leading zeros
  long long point = 0;  // value = 0.digits × 10^point
  bool anyDigit = false;
  bool seenPoint = false;
  for (;; ++i) {
    skipBlanks();
    if (isDigit(i)) {
      anyDigit = true;
      char c = text[i];
      // Leading zeros are not stored, but after the point each one shifts the value down: .05
      // gives digits 5 and point -1.
      if (digits.empty() && c == '0') {
        if (seenPoint) --point;
      } else {
        digits += c;
        if (!seenPoint) ++point;
      }
    } else if (!seenPoint && i < text.size() && text[i] == '.') {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0.0f;
  // Exponent: E or D, an optional sign and digits; without digits the letter is not taken.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    auto skip = [&] {
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\n')) ++j;
    };
    skip();
    bool expNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    long long exp = 0;
    for (;; ++j) {
      skip();
      if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
        // The cap keeps exp below 1000000 however long the exponent is; the later digits are still
        // consumed.
        if (exp < 100000) exp = exp * 10 + (text[j] - '0');
      } else {
        break;
      }
    }
    point += expNegative ? -exp : exp;
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Zero leaves before the range checks, so a huge exponent after it does not raise.
  if (digits.empty()) return 0.0f;
  if (point > 400) RaiseError(kErrOverflow, "number");
  if (point < -400) return 0.0f;
  std::string normal = "0." + digits + "e" + std::to_string(point);
  double value = 0;
  auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // The sign of point tells the two range failures apart: large is an error, tiny is zero.
  if (result.ec == std::errc::result_out_of_range) {
    if (point > 0) RaiseError(kErrOverflow, "number");
    value = 0;
  }
  float f = static_cast<float>(value);
  if (std::isinf(f)) RaiseError(kErrOverflow, "number");
  return negative ? -f : f;
}

int16_t RoundToInt(float x) {
  // NaN needs its own test, as it would pass both comparisons of the range check below.
  if (std::isnan(x)) RaiseError(kErrOverflow, "rounding");
  double v = x;
  double low = std::floor(v);
  double diff = v - low;
  double r = low;
  // A half goes up only from an odd floor: 2.5 stays at 2, while -2.5 has floor -3 and goes to -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(low, 2.0) != 0.0)) r = low + 1;
  // Checked after rounding, so 32767.4 and -32768.5 are accepted but 32767.5 is not.
  if (r < -32768.0 || r > 32767.0) RaiseError(kErrOverflow, "rounding");
  return static_cast<int16_t>(r);
}

float RoundTrip(float x) {
  return ReadNumber(NumberText(x));
}

}  // namespace suite
