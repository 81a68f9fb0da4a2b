// Writes the statistical table files Z-TABLE (Student's t), F-TABLE (F distribution) and
// XX-TABLE (chi-square) into the folder given as the only argument.
//
// Each file is a run of fixed-length records of little-endian IEEE single-precision numbers with
// no header. Every quantile is computed in double precision and then rounded once to single
// precision. Entries for infinitely many degrees of freedom are the limiting distributions:
//   t(inf)      = standard normal;
//   F(inf, n)   = n / X with X ~ chi-square(n), so its upper-p quantile is n / (lower-p quantile
//                 of chi-square(n));
//   F(m, inf)   = X / m with X ~ chi-square(m), so its upper-p quantile is (upper-p quantile of
//                 chi-square(m)) / m;
//   F(inf, inf) = 1.
#include <array>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

// Degrees of freedom of the records of Z-TABLE.
constexpr std::array<double, 38> kTDegrees = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,  17,  18,  19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 40, 50, 60, 80, 100, 200, 500, kInfinite};
// Upper-tail probabilities of the columns of Z-TABLE.
constexpr std::array<double, 6> kTTails = {0.20, 0.10, 0.05, 0.025, 0.01, 0.005};

// Degrees of freedom of the records (denominator) and columns (numerator) of an F-TABLE block.
constexpr std::array<double, 16> kFDegrees = {1, 2,  3,  4,  5,  6,  7,   8,
                                              9, 10, 15, 20, 30, 60, 120, kInfinite};
// Upper-tail probabilities of the five blocks of F-TABLE.
constexpr std::array<double, 5> kFTails = {0.25, 0.10, 0.05, 0.01, 0.001};

// Upper-tail probabilities of the columns of XX-TABLE; records are 1 to 30 degrees of freedom.
constexpr std::array<double, 12> kChiTails = {0.005, 0.01, 0.025, 0.05,  0.10, 0.20,
                                              0.80,  0.90, 0.95,  0.975, 0.99, 0.995};
constexpr int kChiRecords = 30;

double ChiSquareUpper(double degrees, double tail) {
  return boost::math::quantile(boost::math::complement(boost::math::chi_squared(degrees), tail));
}

double ChiSquareLower(double degrees, double tail) {
  return boost::math::quantile(boost::math::chi_squared(degrees), tail);
}

double TUpper(double degrees, double tail) {
  if (std::isinf(degrees)) {
    return boost::math::quantile(boost::math::complement(boost::math::normal(), tail));
  }
  return boost::math::quantile(boost::math::complement(boost::math::students_t(degrees), tail));
}

double FUpper(double numerator, double denominator, double tail) {
  const bool infNumerator = std::isinf(numerator);
  const bool infDenominator = std::isinf(denominator);
  if (infNumerator && infDenominator) return 1.0;
  if (infNumerator) return denominator / ChiSquareLower(denominator, tail);
  if (infDenominator) return ChiSquareUpper(numerator, tail) / numerator;
  return boost::math::quantile(
      boost::math::complement(boost::math::fisher_f(numerator, denominator), tail));
}

// Appends x as a little-endian IEEE single, independent of the host's byte order.
void AppendSingle(std::vector<unsigned char>& bytes, double x) {
  const float f = static_cast<float>(x);
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "%s: write failed\n", path.c_str());
    return false;
  }
  return true;
}

std::vector<unsigned char> MakeTTable() {
  std::vector<unsigned char> bytes;
  for (double degrees : kTDegrees) {
    for (double tail : kTTails) AppendSingle(bytes, TUpper(degrees, tail));
  }
  return bytes;
}

std::vector<unsigned char> MakeFTable() {
  std::vector<unsigned char> bytes;
  for (double tail : kFTails) {
    for (double denominator : kFDegrees) {
      for (double numerator : kFDegrees) AppendSingle(bytes, FUpper(numerator, denominator, tail));
    }
  }
  return bytes;
}

std::vector<unsigned char> MakeChiSquareTable() {
  std::vector<unsigned char> bytes;
  for (int degrees = 1; degrees <= kChiRecords; ++degrees) {
    for (double tail : kChiTails) AppendSingle(bytes, ChiSquareUpper(degrees, tail));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  try {
    bool ok = WriteFile(folder + "Z-TABLE", MakeTTable());
    ok = WriteFile(folder + "F-TABLE", MakeFTable()) && ok;
    ok = WriteFile(folder + "XX-TABLE", MakeChiSquareTable()) && ok;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
}
