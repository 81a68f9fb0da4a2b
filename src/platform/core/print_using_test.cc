/*
 * Checks FormatUsing in two ways: against tables of templates, values and exact expected texts,
 * and against printf for one exponent template. The table rows go through Format to the overload
 * that takes a list of values. The printf comparison walks the floats around chosen multiples of
 * each power of ten, then a fixed random sample, and works out exact ties separately because
 * printf may round them differently.
 */
#include "platform/core/print_using.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/number_text.h"

namespace suite {
namespace {

struct UsingCase {
  const char* tmpl;
  std::vector<TemplateValue> values;
  const char* out;
};

std::string Format(const UsingCase& c) {
  return FormatUsing(c.tmpl, c.values);
}

// "##,###" has 6 positions, comma included, and 1234567 groups to 9 characters, hence the "%".
// "#.##^^^^" holds its one position for the sign, so 234.56 has no lead digit and two significant
// ones: ".23E+03".
TEST(PrintUsingTest, Numbers) {
  const UsingCase cases[] = {
      {"##.##", {0.78f}, " 0.78"},
      {"#.##", {0.78f}, "0.78"},
      {"##.##", {-0.5f}, "-0.50"},
      {"#.##", {-0.5f}, "-.50"},
      {".##", {0.5f}, ".50"},
      {"##.##", {-0.001f}, "-0.00"},  // a negative value keeps its minus
      {"#", {0.0f}, "0"},
      {"##.", {3.0f}, " 3."},
      // Too wide: "%" and the whole number in the template's decimals.
      {"##.##", {111.22f}, "%111.22"},
      {".##", {0.999f}, "%1.00"},
      {"##.##", {100.0f}, "%100.00"},
      {"##.##", {99.995f}, "%100.00"},  // 99.99500274...
      {"#.##", {-1.5f}, "%-1.50"},
      {".##", {-0.5f}, "%-.50"},
      {"#", {-0.3f}, "%-0"},
      // Rounding on the binary value, exact halves away from zero.
      {"#.#", {0.25f}, "0.3"},
      {"##.#", {-0.25f}, "-0.3"},
      {"#", {2.5f}, "3"},
      {"#", {0.5f}, "1"},
      {"##.##", {1.005f}, " 1.00"},  // 1.00499999...
      // Sign characters, fill characters, commas.
      {"+##.##", {1.5f}, " +1.50"},
      {"+##.##", {-1.5f}, " -1.50"},
      {"##.##-", {-1.5f}, " 1.50-"},
      {"##.##-", {1.5f}, " 1.50 "},
      {"##.##+", {1.5f}, " 1.50+"},
      {"**##.##", {1.5f}, "***1.50"},
      {"**##.##", {-1.5f}, "**-1.50"},
      {"$$##.##", {1.5f}, "  $1.50"},
      {"**$##.##", {1.5f}, "***$1.50"},
      {"#,###.##", {1234.5f}, "1,234.50"},
      {"##,###", {1234567.0f}, "%1,234,567"},
      // Templates of the programs.
      {"##", {5.0f}, " 5"},
      {"##)  ", {3.0f}, " 3)  "},
      {"####.###", {3.14159f}, "   3.142"},
      {"###.###", {-12.3456f}, "-12.346"},
      {"####.##", {12.0f}, "  12.00"},
      {"TABLE F VALUE = ####.##", {4.28f}, "TABLE F VALUE =    4.28"},
      {"SAMPLE SIZE  1: ##", {10.0f}, "SAMPLE SIZE  1: 10"},
      {"VARIANCE # > VARIANCE #", {1.0f, 2.0f}, "VARIANCE 1 > VARIANCE 2"},
      {"Saving Sample ####", {1.0f}, "Saving Sample    1"},
      {"SAMPLE 1 MEAN    : ##.######", {12.5f}, "SAMPLE 1 MEAN    : 12.500000"},
      {"PA#.###_,#.###;", {1.5f, 2.25f}, "PA1.500,2.250;"},
      {"########", {1234567.0f}, " 1234567"},
      // ChooseNumberTemplate's examples show 7 significant digits.
      {"##.######", {0.5f}, " 0.500000"},
      {"##.######", {-0.5f}, "-0.500000"},
      {"##.######", {3.25f}, " 3.250000"},
      {"####.####", {123.456f}, " 123.4560"},
      {"########", {-9999999.0f}, "-9999999"},
      {"##.####^^^^", {12345678.0f}, " 1.2346E+07"},
      {"##.####^^^^", {0.00005f}, " 5.0000E-05"},
      // Exponent fields.
      {"##.##^^^^", {234.56f}, " 2.35E+02"},
      {"##.##^^^^", {-234.56f}, "-2.35E+02"},
      {"+##.##^^^^", {234.56f}, "+23.46E+01"},
      {"##.##^^^^-", {-234.56f}, "23.46E+01-"},
      {"##.##^^^^^", {234.56f}, " 2.35E+002"},
      {"###.##^^^^", {234.56f}, " 23.46E+01"},
      {"#.##^^^^", {234.56f}, " .23E+03"},
      {"##.####^^^^", {0.0f}, " 0.0000E+00"},
      {"##.####^^^^", {99999.995f}, " 1.0000E+05"},  // the rounding carries into the exponent
      {"##.####^^^^", {FLT_MAX}, " 3.4028E+38"},
      {"##.####^^^^", {-FLT_MAX}, "-3.4028E+38"},
      {"##.####^^^^", {std::bit_cast<float>(1u)}, " 1.4013E-45"},
      {"##.####^^^^", {-1E-40f}, "-9.9999E-41"},  // -9.99994610...E-41
  };
  // EXPECT lets the remaining rows run after a mismatch, and the quoted template tells which row
  // failed.
  for (const UsingCase& c : cases) EXPECT_EQ(Format(c), c.out) << '"' << c.tmpl << '"';
}

TEST(PrintUsingTest, TextsAndLiterals) {
  const UsingCase cases[] = {
      {"!", {std::string("Hello")}, "H"},
      {"!", {std::string("")}, " "},
      {"&", {std::string("Hello")}, "Hello"},
      {"\\  \\", {std::string("ABCDEFG")}, "ABCD"},
      {"\\  \\", {std::string("AB")}, "AB  "},
      {"\\\\", {std::string("ABC")}, "AB"},
      {"\\        \\:  \\        \\",
       {std::string("ALPHA"), std::string("BETA")},
       "ALPHA     :  BETA      "},
      {"    MEAN 1   !   MEAN 2 ", {std::string("|")}, "    MEAN 1   |   MEAN 2 "},
      {"_##", {5.0f}, "#5"},
  };
  for (const UsingCase& c : cases) EXPECT_EQ(Format(c), c.out) << '"' << c.tmpl << '"';
}

TEST(PrintUsingTest, ValueLists) {
  const UsingCase cases[] = {
      // The template restarts while values remain; literals after the last field are written
      // when the template ends there.
      {"## ", {1.0f, 2.0f, 3.0f}, " 1  2  3 "},
      {"(#)", {1.0f, 2.0f}, "(1)(2)"},
      // The output stops at the first field with no value left.
      {"# and #", {1.0f}, "1 and "},
      {"X=## Y=##", {1.0f, 2.0f, 3.0f}, "X= 1 Y= 2X= 3 Y="},
      {"X=##", {}, "X="},
  };
  for (const UsingCase& c : cases) EXPECT_EQ(Format(c), c.out) << '"' << c.tmpl << '"';
}

TEST(PrintUsingTest, DefinitionErrors) {
  EXPECT_THROW(FormatUsing("ABC", 1.0f), std::logic_error);
  // Every character here only resembles a field or an escape: the backslash has no partner, "+."
  // has no "#" behind it, and the last "_" has nothing to escape. All of it is literal, so there
  // is no field.
  EXPECT_THROW(FormatUsing("a\\b+.x_", "x"), std::logic_error);
  EXPECT_THROW(FormatUsing("##", "text"), std::logic_error);
  EXPECT_THROW(FormatUsing("&", 1.0f), std::logic_error);
  std::vector<TemplateValue> mixed = {1.0f, 2.0f};
  // The first value fits its field; the error comes from the second, a number that meets a text
  // field.
  EXPECT_THROW(FormatUsing("# \\ \\", mixed), std::logic_error);
  EXPECT_EQ(Trap([] { FormatUsing("##.##", INFINITY); }), kErrOverflow);
}

// "##.####^^^^", the programs' template for very small and very large values, over the whole
// single-precision range: the form " d.ddddE+dd" and the float rounded to 5 significant digits
// (compared with printf in double; an exact tie goes away from zero).
TEST(PrintUsingTest, ExponentTemplateOverTheRange) {
  auto has_form = [](const std::string& s) {  // [ -]d.ddddE[+-]dd
    const std::string shape = "sd.ddddEsdd";
    if (s.size() != shape.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
      bool ok = shape[i] == 'd'   ? (s[i] >= '0' && s[i] <= '9')
                : shape[i] == 's' ? (s[i] == ' ' || s[i] == '-' || (i > 0 && s[i] == '+'))
                                  : s[i] == shape[i];
      if (!ok) return false;
    }
    return true;
  };
  // A failed ASSERT leaves only this lambda, so the loops below go on to the next value.
  auto check = [&](float x) {
    std::string out = FormatUsing("##.####^^^^", x);
    ASSERT_TRUE(has_form(out)) << out << " of " << x;
    char exact[160];
    // A float has at most 112 significant decimal digits, so 120 decimals print its value exactly,
    // and the text fits the buffer.
    std::snprintf(exact, sizeof exact, "%.120e", std::fabs(static_cast<double>(x)));
    // Index 6 is the sixth significant digit, the first one dropped. The value is a tie when that
    // digit is 5 and only zeros follow, as in 1.23445E+05.
    bool tie = exact[6] == '5';
    for (const char* p = exact + 7; tie && *p != 'e'; ++p) tie = *p == '0';
    double v = std::fabs(static_cast<double>(x));
    // printf usually sends a tie to the even digit, giving 1.2344E+05 for 123445, where the
    // template gives 1.2345E+05. One double step upward breaks the tie and is far too small to
    // change anything else.
    if (tie) v = std::nextafter(v, INFINITY);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%c%.4E", x < 0 ? '-' : ' ', v);
    // Negative zero compares equal to zero, so it too is expected with a blank sign. The walk
    // below reaches it at the bottom of the range.
    if (x == 0) std::snprintf(expected, sizeof expected, " 0.0000E+00");
    ASSERT_EQ(out, expected) << x;
  };
  for (int p = -45; p <= 38; ++p) {
    float x = static_cast<float>(std::pow(10.0, p));
    // 9.99995 lies where rounding to 5 digits carries into the next power of ten, so its
    // neighbours test both exponents.
    for (float base : {x, 9.99995f * x, 1.23456f * x, 5.0f * x}) {
      float y = base;
      for (int k = 0; k < 10; ++k) y = std::nextafter(y, 0.0f);
      // Starts ten floats below the base and goes past it. At p = 38, five times x overflows to
      // infinity; stepping down brings y back to finite values, and the walk ends when it reaches
      // infinity again.
      for (int k = 0; k < 20 && std::isfinite(y); ++k, y = std::nextafter(y, INFINITY)) {
        check(y);
        check(-y);
      }
    }
  }
  // The fixed seed gives the same sample on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 50000; ++i) {
    float x = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    // Random bits can also form infinities and NaNs, which FormatUsing answers with an error
    // instead of text.
    if (std::isfinite(x)) check(x);
  }
}

}  // namespace
}  // namespace suite
