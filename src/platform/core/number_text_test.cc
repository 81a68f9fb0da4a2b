/*
 * Checks number texts, number reading and integer rounding, first with tables of boundary cases
 * and then by sweeps over many floats. The sweeps send a float through RoundTrip, which writes and
 * rereads it, and compare the result with one built from snprintf and strtod, so the expected
 * value does not come from the code under test. PrintfDigits first moves exact ties off the
 * midpoint, because the two sides round those differently. Results are compared for exact
 * equality, without a tolerance.
 */
#include "platform/core/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/core/error.h"

namespace suite {
namespace {

struct TextCase {
  float x;
  const char* text;
};

// The cases sit on both sides of each switch in form: 9999999 against 1E7 for the largest
// exponent, 1E-7 against 1E-8 for the digits after the point.
TEST(NumberTextTest, Cases) {
  const TextCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {2.5f, " 2.5"},
      {2.50f, " 2.5"},
      {100.0f, " 100"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {0.1f, " .1"},
      {1.0f / 3.0f, " .3333333"},
      {-1234.5f, "-1234.5"},
      {123456.7f, " 123456.7"},
      {0.0001f, " .0001"},
      {1E-7f, " .0000001"},
      {1E-8f, " 1E-08"},
      {0.012345678f, " 1.234568E-02"},
      {0.01234567f, " 1.234567E-02"},  // its binary value is .0123456697...
      {0.1234567f, " .1234567"},
      {9999999.0f, " 9999999"},
      {1234567.8f, " 1234568"},
      {1E7f, " 1E+07"},
      {-1E7f, "-1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {0.99999994f, " .9999999"},
      {1.9999999f, " 2"},  // 1.99999988...: the rounding carries
      {1E38f, " 1E+38"},
      {FLT_MAX, " 3.402823E+38"},
      {-FLT_MAX, "-3.402823E+38"},
      {std::bit_cast<float>(1u), " 1.401298E-45"},
      {FLT_MIN, " 1.175494E-38"},
      // Exact decimal ties in the eighth digit round away from zero.
      {1234567.5f, " 1234568"},
      {1234568.5f, " 1234569"},
      {-1234568.5f, "-1234569"},
      {0.00048828125f, " 4.882813E-04"},  // 2^-11 = .00048828125
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(NumberText(c.x), c.text) << c.x;
  }
  EXPECT_EQ(PrintedNumber(2.5f), " 2.5 ");
  EXPECT_EQ(PrintedNumber(-0.5f), "-.5 ");
}

TEST(NumberTextTest, Integers) {
  const struct {
    int16_t n;
    const char* text;
  } cases[] = {{5, " 5"}, {-5, "-5"}, {0, " 0"}, {32767, " 32767"}, {-32768, "-32768"}};
  // -32768 is the case whose magnitude has no int16_t form.
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.n), c.text) << c.n;
  EXPECT_EQ(PrintedNumber(int16_t{5}), " 5 ");
}

TEST(NumberTextTest, NonFiniteIsOverflow) {
  EXPECT_EQ(Trap([] { NumberText(INFINITY); }), kErrOverflow);
  EXPECT_EQ(Trap([] { NumberText(NAN); }), kErrOverflow);
}

TEST(ReadNumberTest, Cases) {
  const struct {
    const char* text;
    float x;
  } cases[] = {
      {"", 0.0f},
      {"abc", 0.0f},
      {" 1 2.5", 12.5f},
      {"1E", 1.0f},
      {"1E+", 1.0f},
      {"-", 0.0f},
      {".", 0.0f},
      {".5", 0.5f},
      {"+3", 3.0f},
      {"1.5E+3x", 1500.0f},
      {"1D2", 100.0f},
      {"2.5e-1", 0.25f},
      {"  -7", -7.0f},
      {"- 7", -7.0f},
      {"12abc", 12.0f},
      {"1.2.3", 1.2f},
      {"0.1", 0.1f},
      {"00012", 12.0f},
      {".0000001", 1E-7f},
      {"1E-50", 0.0f},
      {"3.402823E+38", 3.402823E+38f},
      {"1.401298E-45", std::bit_cast<float>(1u)},
      {"000.000", 0.0f},
      {"1 E 2", 100.0f},
      {"--1", 0.0f},
      {"9999999", 9999999.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadNumber(c.text), c.x) << '"' << c.text << '"';
  // 1E39 still fits a double and fails only when narrowed to float.
  EXPECT_EQ(Trap([] { ReadNumber("1E39"); }), kErrOverflow);
  // This one is stopped by the limit on the decimal exponent, before conversion; the sign makes no
  // difference.
  EXPECT_EQ(Trap([] { ReadNumber("-1E99999"); }), kErrOverflow);
}

TEST(RoundToIntTest, Cases) {
  const struct {
    float x;
    int16_t n;
  } cases[] = {
      {0.5f, 0},         {1.5f, 2},         {2.5f, 2},           {-2.5f, -2},
      {-0.5f, 0},        {3.7f, 4},         {-3.7f, -4},         {0.49999997f, 0},
      {32767.0f, 32767}, {32767.4f, 32767}, {-32768.0f, -32768}, {-32768.5f, -32768},
      {1E-30f, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.n) << c.x;
  // 32767.5 is a half above an odd number and rounds up to 32768, just out of range; -32768.6
  // rounds to -32769. The infinities and NaN must raise too instead of reaching the cast.
  for (float bad : {32767.5f, 32768.0f, -32768.6f, -32769.0f, 1E10f, INFINITY, -INFINITY, NAN}) {
    EXPECT_EQ(Trap([&] { RoundToInt(bad); }), kErrOverflow) << bad;
  }
}

// The float rounded to `digits` significant digits, computed independently with printf in double;
// an exact decimal tie is rounded away from zero (printf would round it to even).
std::string PrintfDigits(float x, int digits) {
  // Sign, first digit, point, 120 decimals, exponent and terminator take 128 characters at the
  // longest.
  char exact[160];
  // A float has at most 112 significant decimal digits, so 120 decimals show its exact value and
  // the tie test below sees no rounded tail.
  std::snprintf(exact, sizeof exact, "%.*e", 120, static_cast<double>(x));
  // exact = "d.ddd...e±xx": the digits after the kept ones are a tie when they read 5000...
  const char* tail = exact + (x < 0 ? 2 : 1) + digits;  // first dropped digit (after sign, point)
  bool tie = *tail == '5';
  // One nonzero digit before the exponent means the value is not halfway, and printf then rounds
  // it correctly by itself.
  for (const char* p = tail + 1; tie && *p != 'e'; ++p) tie = *p == '0';
  double v = x;
  // One double step away from zero breaks the tie without disturbing the kept digits: 1234568.5
  // would go to the even 1234568 but now gives 1234569.
  if (tie) v = std::nextafter(v, v < 0 ? -INFINITY : INFINITY);
  char out[64];
  // The precision of %e counts digits after the point, hence one less than the significant digits.
  std::snprintf(out, sizeof out, "%.*e", digits - 1, v);
  return out;
}

void CheckRoundTrip(float x) {
  // Goes through double and then to float, the same two steps ReadNumber takes, so both sides
  // round alike.
  float expected = static_cast<float>(std::strtod(PrintfDigits(x, 7).c_str(), nullptr));
  // A failed ASSERT returns from this helper only; the calling loops go on with the next value.
  ASSERT_EQ(RoundTrip(x), expected) << NumberText(x) << " of " << PrintfDigits(x, 30);
}

TEST(NumberTextTest, RoundTripOfRandomFloats) {
  // The fixed seed gives the same floats on each run, so a failure can be repeated.
  std::mt19937 rng(20240611);
  for (int i = 0; i < 200000; ++i) {
    // Random bits spread over all exponents, with subnormals and both signs; about one pattern in
    // 256 is infinite or NaN and is skipped.
    float x = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isfinite(x)) CheckRoundTrip(x);
  }
}

TEST(NumberTextTest, RoundTripAroundPowersOfTen) {
  // The powers span the float range, from the smallest subnormal to just below the maximum.
  for (int p = -45; p <= 38; ++p) {
    float x = static_cast<float>(std::pow(10.0, p));
    // At the top power 5 * x is infinite; stepping back from it starts at the largest finite
    // float, so that edge is covered as well.
    for (float base : {x, -x, 9.9999995f * x / 10, 5.0f * x}) {
      float y = base;
      for (int k = 0; k < 40; ++k) y = std::nextafter(y, 0.0f);
      // Starts 40 floats nearer zero than base and walks outward past it. The target 2 * base has
      // the sign of base, so negative values also move away from zero, and the walk ends early on
      // reaching infinity.
      for (int k = 0; k < 80 && std::isfinite(y); ++k, y = std::nextafter(y, 2 * base)) {
        CheckRoundTrip(y);
      }
    }
  }
}

}  // namespace
}  // namespace suite
