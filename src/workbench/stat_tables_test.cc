/*
 * Checks the table files and the three lookups from two sides: the stored cells are compared with
 * quantiles computed here, and the lookups are compared with those cells, with printed values and
 * with the same quantiles. The reference path runs from an upper-tail function through Invert to a
 * quantile such as TQuantile, and the lists of degrees and tails say which quantile belongs in
 * which cell. The tests share a fixture that copies the tables into a folder of its own and works
 * from there, so a test may cut, overwrite or delete them without touching the source data.
 */
#include "workbench/stat_tables.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/test_support.h"
#include "platform/files/files.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Reference distributions, computed here from the regularized incomplete beta and gamma functions
// (continued fractions and series as in Press et al., Numerical Recipes, 6.2 and 6.4) and
// inverted by bisection, independently of the generator.

double BetaContinuedFraction(double a, double b, double x) {
  // Evaluated by the modified Lentz method: c and d carry the ratios of successive numerators and
  // denominators, and h is multiplied by d * c at each step. Either ratio can come out as zero, so
  // it is lifted to tiny before anything is divided by it.
  const double tiny = 1e-300;
  double c = 1.0;
  double d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 1000; ++m) {
    const double m2 = 2.0 * m;
    // Each pass takes two terms of the fraction, the even one here and the odd one below. The
    // convergence test looks at the factor of the second alone.
    double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double del = d * c;
    h *= del;
    // Doubles next to 1 lie further than 1e-16 from it, so this stops once the factor is exactly 1
    // and h no longer changes. If that does not happen within 1000 passes, h is returned as it
    // stands.
    if (std::fabs(del - 1.0) < 1e-16) break;
  }
  return h;
}

// I_x(a, b).
double IncompleteBeta(double a, double b, double x) {
  // The two ends are answered here because the logarithms below would be infinite at x = 0 and x =
  // 1.
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  // Formed from logarithms because the gamma function itself overflows a double above about 171,
  // while 499 degrees of freedom already ask for it near 250.
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                a * std::log(x) + b * std::log1p(-x));
  // The fraction converges fast on this side of (a + 1) / (a + b + 2). Beyond it the identity
  // I_x(a, b) = 1 - I_(1-x)(b, a) swaps the arguments. For a = 5 and b = 0.5, which is t with 10
  // degrees, the switch lies at 6 / 7.5 = 0.8.
  if (x < (a + 1.0) / (a + b + 2.0)) return front * BetaContinuedFraction(a, b, x) / a;
  return 1.0 - front * BetaContinuedFraction(b, a, 1.0 - x) / b;
}

// Q(a, x) = 1 - P(a, x).
double UpperIncompleteGamma(double a, double x) {
  if (x <= 0.0) return 1.0;
  const double front = std::exp(-x + a * std::log(x) - std::lgamma(a));
  // Below a + 1 the series for P converges quickly and Q is its complement. From a + 1 on the
  // continued fraction gives Q directly, so a small tail does not lose its digits in 1 - P.
  if (x < a + 1.0) {
    double term = 1.0 / a;
    double sum = term;
    // Ends when a term is too small to alter the sum. For a = 1 and x = 1 the terms 1 + 1/2 + 1/6
    // + ... add up to e - 1, the front factor is 1/e, and the result is 1 - (e - 1)/e = 1/e.
    for (int n = 1; n < 10000 && std::fabs(term) > std::fabs(sum) * 1e-17; ++n) {
      term *= x / (a + n);
      sum += term;
    }
    return 1.0 - front * sum;
  }
  const double tiny = 1e-300;
  double b = x + 1.0 - a;
  // c starts huge so that an / c vanishes in the first pass and c becomes b. The rest is the same
  // Lentz scheme as in BetaContinuedFraction.
  double c = 1.0 / tiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i <= 10000; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1.0) < 1e-16) break;
  }
  return front * h;
}

// Uses erfc and not 1 - erf, so that small tails keep their digits.
double NormalUpperTail(double z) {
  return 0.5 * std::erfc(z / std::sqrt(2.0));
}
// Half of the two-sided probability, which is the incomplete beta function at v / (v + t^2). For v
// = 1 and t = 1 that point is 0.5, the beta value is 0.5 and the tail is 0.25.
double TUpperTail(double v, double t) {
  return t <= 0.0 ? 1.0 : 0.5 * IncompleteBeta(v / 2.0, 0.5, v / (v + t * t));
}
// The denominator's degrees come first, so the point n / (n + m f) falls from 1 towards 0 as f
// grows and the beta value is the upper tail itself. With m = n and f = 1 both the point and the
// tail are 0.5.
double FUpperTail(double m, double n, double f) {
  return f <= 0.0 ? 1.0 : IncompleteBeta(n / 2.0, m / 2.0, n / (n + m * f));
}
// Chi-square with k degrees is a gamma distribution of shape k / 2 and scale 2, hence both halves.
// For k = 2 the tail is exp(-x / 2).
double ChiSquareUpperTail(double k, double x) {
  return UpperIncompleteGamma(k / 2.0, x / 2.0);
}

// The x >= 0 where a falling upper-tail function equals p.
double Invert(const std::function<double(double)>& upperTail, double p) {
  // low stays at 0 while high doubles, so the bracket also holds an answer below 1. For the normal
  // tail and p = 0.05 the tail is 0.159 at 1 and 0.023 at 2, so the search starts between 0 and 2.
  // p must be above 0, or high has no proper place to stop.
  double low = 0.0;
  double high = 1.0;
  while (upperTail(high) > p) high *= 2.0;
  // The width is measured relative to high, so small quantiles get as many correct digits as large
  // ones. The cap of 200 halvings ends the loop if rounding keeps the width above the limit.
  for (int i = 0; i < 200 && high - low > 1e-15 * high; ++i) {
    // The function falls, so a tail still above p means that mid is too small and low moves up;
    // otherwise high comes down. The answer stays between the two.
    const double mid = 0.5 * (low + high);
    (upperTail(mid) > p ? low : high) = mid;
  }
  return 0.5 * (low + high);
}

// p is the one-sided upper tail, so a two-sided 5 % value is asked for with 0.025. Infinite
// degrees need the normal distribution, because v / (v + t^2) would be infinity over infinity.
double TQuantile(double v, double p) {
  if (std::isinf(v)) return Invert(NormalUpperTail, p);
  return Invert([v](double t) { return TUpperTail(v, t); }, p);
}
// p is again the upper tail: the lower 5 % point is asked for with 0.95.
double ChiSquareQuantile(double k, double p) {
  return Invert([k](double x) { return ChiSquareUpperTail(k, x); }, p);
}
// The case with both degrees infinite must come first, since either of the single limits would
// pass the other infinity on to ChiSquareQuantile.
double FQuantile(double m, double n, double p) {
  // Limits: F(m, inf) = chi2(m) / m, F(inf, n) = n / chi2(n), F(inf, inf) = 1.
  if (std::isinf(m) && std::isinf(n)) return 1.0;
  if (std::isinf(n)) return ChiSquareQuantile(m, p) / m;
  // F tends to n / chi2(n) here, which is large where chi-square is small, so the upper tail p of
  // F becomes the lower tail p of chi-square. For n = 10 and p = 0.05 the lower point is 3.940 and
  // F is 10 / 3.940 = 2.54.
  if (std::isinf(m)) return n / ChiSquareQuantile(n, 1.0 - p);
  return Invert([m, n](double f) { return FUpperTail(m, n, f); }, p);
}

// ---------------------------------------------------------------------------------------------

constexpr double kInf = std::numeric_limits<double>::infinity();
// Degrees of freedom by record of Z-TABLE: records 1 to 30 hold their own number, record 31 holds
// 40 and record 38 the normal limit.
const std::vector<double> kTDegrees = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11,  12,  13,
                                       14, 15, 16, 17, 18, 19, 20, 21, 22,  23,  24,  25,  26,
                                       27, 28, 29, 30, 40, 50, 60, 80, 100, 200, 500, kInf};
// One-sided upper-tail probabilities by column of Z-TABLE. A two-sided level uses the column of
// half its value.
const std::vector<double> kTTails = {0.20, 0.10, 0.05, 0.025, 0.01, 0.005};
// Serves both directions of an F block: the numerator by column and the denominator by record. The
// 16 entries fix the block at 16 by 16.
const std::vector<double> kFDegrees = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 30, 60, 120, kInf};
// One probability per block of F-TABLE, in file order. This runs opposite to levelChoice, where 1
// stands for 0.1 %.
const std::vector<double> kFTails = {0.25, 0.10, 0.05, 0.01, 0.001};
// Upper-tail probabilities by column of XX-TABLE. The first six columns give upper critical values
// and the last six lower ones, 0.95 being the lower 5 % point.
const std::vector<double> kChiTails = {0.005, 0.01, 0.025, 0.05,  0.10, 0.20,
                                       0.80,  0.90, 0.95,  0.975, 0.99, 0.995};

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that can't
// be opened gives an empty string, which Cell then rejects through at().
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cell (record, column), both from 1, of a table file of `width` numbers a record.
float Cell(const std::string& bytes, int width, int record, int column) {
  // Records follow each other without separators, four bytes a number. Record 39, column 10 of
  // F-TABLE starts at (38 * 16 + 9) * 4 = 2468.
  const size_t at = (static_cast<size_t>(record - 1) * width + (column - 1)) * 4;
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    // The number is put together with its lowest byte first, whatever the byte order of the
    // machine. The cast through unsigned char stops bytes from 0x80 up from being sign-extended
    // into the higher bits.
    bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
  }
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void ExpectCell(float actual, double expected, const std::string& where) {
  // The reference is rounded to single precision first, as the file holds floats. The tolerance is
  // relative because the cells range from far below 1 to above 400000, and it needs a positive
  // reference.
  const double rounded = static_cast<float>(expected);
  EXPECT_NEAR(actual, rounded, 1e-6 * rounded) << where << ": reference " << expected;
}

// Runs in a fresh temporary folder holding copies of the generated tables.
class StatTablesTest : public ::testing::Test {
 protected:
  // The copies are made before the change of folder, so a relative SUITE_DATA_DIR is still
  // resolved from where the test program was started.
  void SetUp() override {
    for (const char* name : {"Z-TABLE", "F-TABLE", "XX-TABLE"}) {
      fs::copy_file(fs::path(SUITE_DATA_DIR) / name, folder_ / name);
    }
    inFolder_.emplace(temp_.path());
  }
  // Leaves the folder while temp_ still exists; the members are destroyed after TearDown.
  void TearDown() override { inFolder_.reset(); }

  std::string Table(const char* name) { return ReadWhole(folder_ / name); }
  // Keeps the first `records` records of `width` numbers and cuts off the rest.
  void Truncate(const char* name, int records, int width) {
    fs::resize_file(folder_ / name, static_cast<uintmax_t>(records) * width * 4);
  }

  // The order of these members matters: folder_ is initialised from temp_, and inFolder_ is
  // optional so that SetUp can fill it after the copying.
  test_support::TempFolder temp_{"stat-tables"};
  fs::path folder_ = temp_.path();
  std::optional<test_support::ScopedChdir> inFolder_;
};

// Returns 0 when the call raises nothing, and `place` is then left as it was. Exceptions other
// than RunError pass through and fail the test.
int ErrorOf(const std::function<void()>& call, std::string* place = nullptr) {
  try {
    call();
  } catch (const RunError& e) {
    if (place != nullptr) *place = e.place();
    return e.code();
  }
  return 0;
}

TEST_F(StatTablesTest, FilesHaveTheirLayout) {
  // 38 records of 6 numbers make 912 bytes. F-TABLE has 5 blocks of 16 records, hence 80.
  EXPECT_EQ(Table("Z-TABLE").size(), 38u * 6 * 4);
  EXPECT_EQ(Table("F-TABLE").size(), 80u * 16 * 4);
  EXPECT_EQ(Table("XX-TABLE").size(), 30u * 12 * 4);
}

TEST_F(StatTablesTest, EveryTCellMatchesReference) {
  const std::string bytes = Table("Z-TABLE");
  for (int r = 1; r <= 38; ++r) {
    for (int c = 1; c <= 6; ++c) {
      ExpectCell(Cell(bytes, 6, r, c), TQuantile(kTDegrees[r - 1], kTTails[c - 1]),
                 "Z-TABLE " + std::to_string(r) + "," + std::to_string(c));
    }
  }
}

TEST_F(StatTablesTest, EveryFCellMatchesReference) {
  const std::string bytes = Table("F-TABLE");
  for (int b = 1; b <= 5; ++b) {
    for (int r = 1; r <= 16; ++r) {
      for (int c = 1; c <= 16; ++c) {
        // Blocks lie one after the other: block 3, denominator entry 7 is record 16 * 2 + 7 = 39.
        const int record = 16 * (b - 1) + r;
        ExpectCell(Cell(bytes, 16, record, c),
                   FQuantile(kFDegrees[c - 1], kFDegrees[r - 1], kFTails[b - 1]),
                   "F-TABLE " + std::to_string(record) + "," + std::to_string(c));
      }
    }
  }
}

TEST_F(StatTablesTest, EveryChiSquareCellMatchesReference) {
  const std::string bytes = Table("XX-TABLE");
  for (int r = 1; r <= 30; ++r) {
    for (int c = 1; c <= 12; ++c) {
      ExpectCell(Cell(bytes, 12, r, c), ChiSquareQuantile(r, kChiTails[c - 1]),
                 "XX-TABLE " + std::to_string(r) + "," + std::to_string(c));
    }
  }
}

// Published values to their printed precision (standard printed tables of Student's t, F and
// chi-square critical values, e.g. the NIST/SEMATECH e-Handbook of Statistical Methods 1.3.6.7).
TEST_F(StatTablesTest, ExactPlacesGivePublishedValues) {
  // halfUnit is half a unit of the last printed digit, so a value passes if it would round to the
  // printed one: 1.812 allows 0.0005 and 2.28 allows 0.005.
  struct Case {
    const char* what;
    float value;
    double published;
    double halfUnit;
  };
  const Case cases[] = {
      {"t(10) one-sided 5 %", LookUpT(10, 1, 2), 1.812, 0.0005},
      {"t(10) two-sided 5 %", LookUpT(10, 2, 2), 2.228, 0.0005},
      {"t(10) one-sided 20 %", LookUpT(10, 1, 4), 0.879, 0.0005},
      {"t(10) two-sided 1 %", LookUpT(10, 2, 1), 3.169, 0.0005},
      {"t(1) two-sided 1 %", LookUpT(1, 2, 1), 63.657, 0.0005},
      {"t(inf) two-sided 5 %", LookUpT(600, 2, 2), 1.960, 0.0005},
      {"t(inf) one-sided 1 %", LookUpT(1E6f, 1, 1), 2.326, 0.0005},
      {"F(10,10) 5 %", LookUpF(10, 10, 3), 2.978, 0.0005},
      {"F(1,1) 0.1 %", LookUpF(1, 1, 1), 405284, 0.5},
      {"F(2,3) 25 %", LookUpF(2, 3, 5), 2.28, 0.005},
      {"F(120,60) 1 %", LookUpF(120, 60, 2), 1.73, 0.005},
      {"F(inf,10) 5 %", LookUpF(200, 10, 3), 2.54, 0.005},
      {"F(10,inf) 5 %", LookUpF(10, 1000, 3), 1.83, 0.005},
      {"F(inf,inf) 10 %", LookUpF(500, 500, 4), 1.00, 0.005},
      {"chi2(10) upper 5 %", LookUpChiSquare(10, 1, 2), 18.307, 0.0005},
      {"chi2(10) upper 1 %", LookUpChiSquare(10, 1, 1), 23.209, 0.0005},
      {"chi2(10) lower 5 %", LookUpChiSquare(10, 3, 2), 3.940, 0.0005},
      {"chi2(1) upper 0.5 %", LookUpChiSquare(1, 2, 1), 7.879, 0.0005},
      {"chi2(30) lower 0.5 %", LookUpChiSquare(30, 4, 1), 13.787, 0.0005},
      {"chi2(20) upper 20 %", LookUpChiSquare(20, 1, 4), 25.038, 0.0005},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.value, c.published, c.halfUnit) << c.what;
}

TEST_F(StatTablesTest, TChoosesColumnAndRecord) {
  const std::string z = Table("Z-TABLE");
  // Columns by tails and level.
  const int columns[2][4] = {{5, 3, 2, 1}, {6, 4, 3, 2}};
  // The expected columns follow from kTTails: one-sided 1 % is 0.01 in column 5, two-sided 1 % is
  // 0.005 in column 6.
  for (int tails = 1; tails <= 2; ++tails) {
    for (int level = 1; level <= 4; ++level) {
      // Compared for equality, not nearness: at tabulated degrees the stored number must come back
      // without a detour through logarithm and exponential.
      EXPECT_EQ(LookUpT(7, tails, level), Cell(z, 6, 7, columns[tails - 1][level - 1]))
          << tails << " tails, level " << level;
    }
  }
  // The edges of the record choice: 30 is the last record equal to its degrees, 40 is already
  // record 31, and anything above 500 takes the infinite record with no interpolation.
  EXPECT_EQ(LookUpT(30, 2, 2), Cell(z, 6, 30, 4));
  EXPECT_EQ(LookUpT(40, 2, 2), Cell(z, 6, 31, 4));
  EXPECT_EQ(LookUpT(500, 2, 2), Cell(z, 6, 37, 4));
  EXPECT_EQ(LookUpT(501, 2, 2), Cell(z, 6, 38, 4));
  EXPECT_EQ(LookUpT(600, 2, 2), Cell(z, 6, 38, 4));
}

// Between rows the logarithm of the value is interpolated linearly in 1 / degrees.
double LogHarmonic(double low, double high, double d, double dLow, double dHigh) {
  // w is 0 at dLow and 1 at dHigh. For 35 between 30 and 40 it is (1/35 - 1/30) / (1/40 - 1/30) =
  // 0.571, where a scale linear in the degrees would give 0.5.
  const double w = (1 / d - 1 / dLow) / (1 / dHigh - 1 / dLow);
  return std::exp(std::log(low) + (std::log(high) - std::log(low)) * w);
}

TEST_F(StatTablesTest, TInterpolatesInOneOverTheDegrees) {
  const std::string z = Table("Z-TABLE");
  // 35 lies between record 30 (30) and record 31 (40), 150 between 100 and 200 (records 35, 36).
  EXPECT_NEAR(LookUpT(35, 2, 2), LogHarmonic(Cell(z, 6, 30, 4), Cell(z, 6, 31, 4), 35, 30, 40),
              1e-6);
  EXPECT_NEAR(LookUpT(150, 1, 1), LogHarmonic(Cell(z, 6, 35, 5), Cell(z, 6, 36, 5), 150, 100, 200),
              1e-6);
  // Against the distribution itself, every degree of freedom of every gap from 31 to 499 and
  // every column: within 0.05 % (the table's own rounding included); linear interpolation in the
  // degrees erred by up to 0.17 %.
  const double tails[2][4] = {{0.01, 0.05, 0.10, 0.20}, {0.005, 0.025, 0.05, 0.10}};
  // The tails above are indexed by sides and level; the two-sided row holds half of each level
  // because TQuantile takes one tail.
  for (int d = 31; d < 500; ++d) {
    for (int t = 1; t <= 2; ++t) {
      for (int level = 1; level <= 4; ++level) {
        const double exact = TQuantile(d, tails[t - 1][level - 1]);
        EXPECT_NEAR(LookUpT(static_cast<float>(d), t, level), exact, 5e-4 * exact)
            << d << " " << t << " " << level;
      }
    }
  }
}

TEST_F(StatTablesTest, FChoosesBlockAndInterpolates) {
  const std::string f = Table("F-TABLE");
  // Block 6 - levelChoice; numerator by column, denominator by record within the block.
  for (int choice = 1; choice <= 5; ++choice) {
    // Choice 3 reads block 3, so denominator 8 is record 16 * 2 + 8 = 40 and numerator 3 is column
    // 3.
    EXPECT_EQ(LookUpF(3, 8, choice), Cell(f, 16, 16 * (5 - choice) + 8, 3)) << choice;
  }
  // Numerator 12 between 10 and 15, denominator 7 exact: record 32 + 7 = 39 of block 3.
  const float v10 = Cell(f, 16, 39, 10);
  const float v15 = Cell(f, 16, 39, 11);
  EXPECT_NEAR(LookUpF(12, 7, 3), LogHarmonic(v10, v15, 12, 10, 15), 1e-6);
  // Beyond 120 the infinite column, with no interpolation from 120.
  EXPECT_EQ(LookUpF(200, 7, 3), Cell(f, 16, 39, 16));
  // 120 itself is still tabulated and must give column 15; the jump to the infinite column starts
  // just above it.
  EXPECT_EQ(LookUpF(120, 7, 3), Cell(f, 16, 39, 15));
  // Numerator exact, denominator 25 between 20 (entry 12) and 30 (entry 13).
  EXPECT_NEAR(LookUpF(5, 25, 3), LogHarmonic(Cell(f, 16, 44, 5), Cell(f, 16, 45, 5), 25, 20, 30),
              1e-5);
  // Both between: along the numerator in records 44 and 45, then along the denominator.
  const auto row = [&](int record) {
    // Value at numerator 12 within one record, from columns 10 and 11, which hold 10 and 15
    // degrees.
    return LogHarmonic(Cell(f, 16, record, 10), Cell(f, 16, record, 11), 12, 10, 15);
  };
  // For 25 between 20 and 30 the weight is 0.6. Both steps are linear in the logarithm, so taking
  // the denominator first would give the same value apart from rounding.
  EXPECT_NEAR(LookUpF(12, 25, 3), LogHarmonic(row(44), row(45), 25, 20, 30), 1e-5);
  // 10 and 12 degrees at 0.1 %: 7.292 published (linear interpolation in the degrees gave 7.68).
  EXPECT_NEAR(LookUpF(10, 12, 1), 7.292, 0.01);
  // Against the distribution, every gap between 10 and 120 on either side at every level: within
  // 0.7 % (linear interpolation in the degrees erred by up to 6.5 %).
  const double tails[] = {0.001, 0.01, 0.05, 0.10, 0.25};
  // Each of these degrees is tabulated, so a check below interpolates on one side at most and the
  // 0.7 % covers a single interpolation.
  const int known[] = {1, 2, 5, 10, 15, 20, 30, 60, 120};
  for (int choice = 1; choice <= 5; ++choice) {
    for (int m : known) {
      for (int d = 11; d < 120; d += 3) {
        // The first check of a pair interpolates along the denominator, the second, with the
        // arguments exchanged, along the numerator.
        const double across = FQuantile(m, d, tails[choice - 1]);
        EXPECT_NEAR(LookUpF(static_cast<float>(m), static_cast<float>(d), choice), across,
                    7e-3 * across)
            << m << " " << d << " " << choice;
        const double along = FQuantile(d, m, tails[choice - 1]);
        EXPECT_NEAR(LookUpF(static_cast<float>(d), static_cast<float>(m), choice), along,
                    7e-3 * along)
            << d << " " << m << " " << choice;
      }
    }
  }
  // Denominator beyond 120: the infinite record.
  EXPECT_EQ(LookUpF(4, 121, 1), Cell(f, 16, 64 + 16, 4));
}

TEST_F(StatTablesTest, ChiSquareChoosesColumnAndRecord) {
  const std::string x = Table("XX-TABLE");
  // Follows from kChiTails: the upper one-sided 1 % is 0.01 in column 2, the lower one-sided 1 %
  // is 0.99 in column 11, and the two-sided codes take half the level, 0.005 in column 1 and 0.995
  // in column 12.
  const int columns[4][4] = {{2, 4, 5, 6}, {1, 3, 4, 5}, {11, 9, 8, 7}, {12, 10, 9, 8}};
  for (int code = 1; code <= 4; ++code) {
    for (int level = 1; level <= 4; ++level) {
      EXPECT_EQ(LookUpChiSquare(17, code, level), Cell(x, 12, 17, columns[code - 1][level - 1]))
          << "tail code " << code << ", level " << level;
    }
  }
  EXPECT_EQ(LookUpChiSquare(1, 1, 2), Cell(x, 12, 1, 4));
  EXPECT_EQ(LookUpChiSquare(30, 3, 2), Cell(x, 12, 30, 9));
}

// Above 30 degrees of freedom the exact quantile, without the file: 39 degrees at 1 % upper is
// 62.428 (the normal approximation 1/2 (z + sqrt(2 d - 1))^2 gave 61.660).
TEST_F(StatTablesTest, ChiSquareAbove30IsTheExactQuantileWithoutFile) {
  fs::remove(folder_ / "XX-TABLE");
  EXPECT_NEAR(LookUpChiSquare(39, 1, 1), 62.428, 5e-4);
  EXPECT_NEAR(LookUpChiSquare(31, 1, 2), ChiSquareQuantile(31, 0.05), 1e-4);
  EXPECT_NEAR(LookUpChiSquare(31, 3, 2), ChiSquareQuantile(31, 0.95), 1e-4);
  // Two-sided 1 %: upper-tail probabilities 0.005 and 0.995.
  EXPECT_NEAR(LookUpChiSquare(49, 2, 1), ChiSquareQuantile(49, 0.005), 1e-4);
  EXPECT_NEAR(LookUpChiSquare(49, 4, 1), ChiSquareQuantile(49, 0.995), 1e-4);
  // Shows that the file really is gone and that 30 degrees still belong to the table, so the
  // values above can't have come from it.
  EXPECT_EQ(ErrorOf([] { LookUpChiSquare(30, 1, 1); }), kErrFileNotFound);
}

TEST_F(StatTablesTest, MissingFileRaises53NamingIt) {
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"Z-TABLE", [] { LookUpT(5, 1, 1); }},
      {"F-TABLE", [] { LookUpF(5, 5, 1); }},
      {"XX-TABLE", [] { LookUpChiSquare(5, 1, 1); }},
  };
  for (const Case& c : cases) {
    // The files go one after the other and are not put back, so each call must name its own table
    // and not one removed earlier.
    fs::remove(folder_ / c.name);
    std::string place;
    EXPECT_EQ(ErrorOf(c.call, &place), kErrFileNotFound) << c.name;
    EXPECT_EQ(place, c.name);
  }
}

TEST_F(StatTablesTest, ShortFileRaises62NamingIt) {
  // Leaves 30 of 38, 40 of 80 and 10 of 30 records. The cut in F-TABLE falls inside block 3, after
  // its denominator entry 8.
  Truncate("Z-TABLE", 30, 6);
  Truncate("F-TABLE", 40, 16);
  Truncate("XX-TABLE", 10, 12);
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      // A short table is refused even where the records a lookup needs are there.
      {"Z-TABLE", [] { LookUpT(30, 1, 1); }},
      {"F-TABLE", [] { LookUpF(5, 5, 5); }},
      {"XX-TABLE", [] { LookUpChiSquare(10, 1, 1); }},
      {"Z-TABLE", [] { LookUpT(35, 2, 2); }},  // needs records 30 and 31
      {"Z-TABLE", [] { LookUpT(600, 2, 2); }},
      {"F-TABLE", [] { LookUpF(5, 5, 1); }},  // block 5
      {"F-TABLE", [] { LookUpF(5, 9, 3); }},  // block 3, record 41
      {"XX-TABLE", [] { LookUpChiSquare(11, 1, 1); }},
  };
  for (const Case& c : cases) {
    std::string place;
    EXPECT_EQ(ErrorOf(c.call, &place), kErrInputPastEnd) << c.name;
    EXPECT_EQ(place, c.name);
  }
  // A file cut inside a record: the partial record does not count.
  fs::resize_file(folder_ / "XX-TABLE", 10 * 48 + 20);
  EXPECT_EQ(ErrorOf([] { LookUpChiSquare(11, 1, 1); }), kErrInputPastEnd);
}

// The bytes of `values` single-precision numbers v.
std::string TableBytes(size_t values, float v) {
  // Writes the lowest byte first, the order in which Cell reads.
  std::string bytes;
  uint32_t u;
  std::memcpy(&u, &v, 4);
  for (size_t i = 0; i < values; ++i)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
  return bytes;
}

TEST_F(StatTablesTest, CorruptTablesAreRefusedNamingTheFile) {
  struct File {
    const char* name;
    size_t records, columns;
    std::function<void()> call;
  } files[] = {
      {"Z-TABLE", 38, 6, [] { LookUpT(5, 2, 2); }},
      {"F-TABLE", 80, 16, [] { LookUpF(5, 5, 3); }},
      {"XX-TABLE", 30, 12, [] { LookUpChiSquare(5, 1, 2); }},
  };
  for (const File& f : files) {
    std::string good;
    {
      // The inner scope closes the reader before the same file is rewritten below.
      std::ifstream in(folder_ / f.name, std::ios::binary);
      good.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t values = f.records * f.columns, record = f.columns * 4;
    // The first value of record 2 made bad.
    auto cell = [&](float v) {
      // The lookups under test ask for 5 degrees and don't need record 2, so a refusal shows that
      // the whole table is checked and not just the cells in use.
      std::string bytes = good;
      bytes.replace(record, 4, TableBytes(1, v));
      return bytes;
    };
    // Each number stays finite and positive here, so the order of the records is all that can give
    // this table away. The table filled with 3.4E38 likewise fails only for want of a rising or
    // falling order.
    std::string swapped = good;  // records 1 and 2 the other way round
    swapped.replace(0, record, good.substr(record, record));
    swapped.replace(record, record, good.substr(0, record));
    struct Case {
      const char* what;
      std::string bytes;
    } cases[] = {
        {"zeros", std::string(good.size(), '\0')},
        {"all 3.4E38", TableBytes(values, 3.4E38f)},
        {"negative", TableBytes(values, -1.0f)},
        {"denormal", TableBytes(values, 1E-40f)},
        {"text", std::string(good.size(), 'A')},
        {"garbage", std::string(good.size(), '\xFF')},
        {"one zero", cell(0.0f)},
        {"one infinity", cell(std::numeric_limits<float>::infinity())},
        {"one NaN", cell(std::numeric_limits<float>::quiet_NaN())},
        {"records out of order", swapped},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.name) + ": " + c.what);
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before the lookup opens it.
      std::ofstream(folder_ / f.name, std::ios::binary | std::ios::trunc) << c.bytes;
      std::string place;
      EXPECT_EQ(ErrorOf(f.call, &place), kErrInputPastEnd);
      EXPECT_EQ(place, f.name);
    }
    std::ofstream(folder_ / f.name, std::ios::binary | std::ios::trunc) << good;
    EXPECT_EQ(ErrorOf(f.call), 0) << f.name;  // the shipped table passes
  }
}

// The tables are in place here, so error 5 can't be confused with a missing file. The case with 40
// degrees and level 5 makes sure that the level is also checked where no file is read.
TEST_F(StatTablesTest, BadArgumentsRaise5) {
  // Comparisons with NaN are false, so a test of the form degrees < 1 would let it through; the
  // lookups must refuse it all the same.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::function<void()> calls[] = {
      [] { LookUpT(10, 0, 1); },         [] { LookUpT(10, 3, 1); },
      [] { LookUpT(10, 1, 0); },         [] { LookUpT(10, 2, 5); },
      [] { LookUpT(0, 1, 1); },          [=] { LookUpT(nan, 1, 1); },
      [] { LookUpF(5, 5, 0); },          [] { LookUpF(5, 5, 6); },
      [] { LookUpF(0.5f, 5, 3); },       [] { LookUpF(5, 0, 3); },
      [] { LookUpChiSquare(10, 0, 1); }, [] { LookUpChiSquare(10, 5, 1); },
      [] { LookUpChiSquare(10, 1, 0); }, [] { LookUpChiSquare(40, 1, 5); },
      [] { LookUpChiSquare(0, 1, 1); },  [=] { LookUpChiSquare(nan, 1, 1); },
  };
  int i = 0;
  for (const auto& call : calls)
    EXPECT_EQ(ErrorOf(call), kErrIllegalFunctionCall) << "case " << i++;
}

}  // namespace
}  // namespace suite
