// Numbers as text: the run-time's number texts, reading numbers, rounding. Pure; no I/O.
//
// Number texts: a positive number or zero gets a leading blank, a negative one a minus
// sign; at most 7 significant digits (the exact binary value rounded to 7 digits, an exact decimal
// tie rounded away from zero), trailing zeros and a bare point dropped, no "0" before the point
// (" .5"). Fixed notation while the first digit's decimal exponent e is at most 6 and at most 7
// digits follow the point; otherwise exponent form " 1.234568E+07", " 1E-08".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace suite {

// A single-precision number turned into text: " 2.5", "-.5", " 1E-08", " 1.234568E+07".
// An infinite or NaN value raises error 6 (overflow), as an arithmetic overflow would have at the
// operation that produced it.
std::string NumberText(float x);
// A 16-bit integer turned into text: " 5", "-5".
std::string NumberText(int16_t n);
// A number written without a template: NumberText followed by one blank.
std::string PrintedNumber(float x);
std::string PrintedNumber(int16_t n);

// The number a text holds: leading blanks skipped, blanks inside skipped, the longest leading part
// that forms a number (sign, digits, point, exponent E or D, either case) taken; 0 when there is
// none. Read in double precision and rounded to single precision once. A number beyond the
// single-precision range raises error 6 (overflow).
float ReadNumber(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour; outside -32768..32767 (or NaN)
// raises error 6 (overflow).
int16_t RoundToInt(float x);

// The value as the test programs decide on it: turned into text with 7 significant digits and
// read back.
float RoundTrip(float x);

namespace number_detail {

// The exact decimal value of a finite float: |x| = 0.digits × 10^point. digits has no leading or
// trailing zeros and is empty for zero.
struct DecimalDigits {
  std::string digits;
  int point = 0;
  bool negative = false;
};
DecimalDigits ExactDecimal(float x);

// Rounds to the first `keep` digits (keep may be <= 0: rounding to the unit 10^(point - keep)),
// exact halves away from zero; trailing zeros are dropped afterwards.
void RoundDigits(DecimalDigits& d, int keep);

}  // namespace number_detail

// The number text without a leading "+" (which std::from_chars does not take), unless a second
// sign follows it ("+-1" and "++1" stay wrong).
inline std::string_view WithoutLeadingPlus(std::string_view v) {
  if (v.size() >= 2 && v[0] == '+' && v[1] != '-' && v[1] != '+') v.remove_prefix(1);
  return v;
}

}  // namespace suite
