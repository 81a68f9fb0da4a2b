#include "workbench/stat_tables.h"

#include <array>
#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/files/files.h"

namespace suite {
namespace {

// Degrees of freedom of the finite records of Z-TABLE; record 38 is for infinitely many.
constexpr std::array<float, 37> kTDegrees = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11, 12, 13,
                                             14, 15, 16, 17, 18, 19, 20, 21, 22,  23,  24, 25, 26,
                                             27, 28, 29, 30, 40, 50, 60, 80, 100, 200, 500};
// Degrees of freedom of the finite records and columns of an F-TABLE block; entry 16 is infinite.
constexpr std::array<float, 15> kFDegrees = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 30, 60, 120};

constexpr int kTRecordLength = 24;
constexpr int kFRecordLength = 64;
constexpr int kFBlockRecords = 16;
constexpr int kChiRecordLength = 48;
constexpr int kChiRecords = 30;

// Z-TABLE column by tails (1, 2) and level (1 % .. 20 %).
constexpr int kTColumn[2][4] = {{5, 3, 2, 1}, {6, 4, 3, 2}};
// XX-TABLE column by tail code (upper one-sided, upper two-sided, lower one-sided, lower
// two-sided) and level.
constexpr int kChiColumn[4][4] = {{2, 4, 5, 6}, {1, 3, 4, 5}, {11, 9, 8, 7}, {12, 10, 9, 8}};
// The upper-tail probability of each XX-TABLE column, for the exact quantile above 30 degrees
// of freedom.
constexpr std::array<double, 12> kChiUpperTail = {0.005, 0.01, 0.025, 0.05,  0.10, 0.20,
                                                  0.80,  0.90, 0.95,  0.975, 0.99, 0.995};

// Where a degrees-of-freedom value lies in a list: exactly at entry `index` (from 1; one past the
// finite entries for the infinite entry), or between entries index - 1 and index.
struct Place {
  int index;
  bool exact;
};

template <size_t N>
Place FindPlace(float degrees, const std::array<float, N>& list) {
  for (size_t i = 0; i < N; ++i) {
    if (list[i] == degrees) return {static_cast<int>(i) + 1, true};
    if (list[i] > degrees) return {static_cast<int>(i) + 1, false};
  }
  return {static_cast<int>(N) + 1, true};
}

// Interpolation between tabulated degrees of freedom: the logarithm of the value, linear in
// 1 / degrees. Harmonic interpolation (in 120 / degrees) is the published t and F tables' own
// convention; taking it on the logarithm follows the steep F values at small levels as well.
// Against exact quantiles of every gap of the tables: t within 0.003 %, F within 0.6 % (linear
// interpolation in the degrees themselves erred by up to 6.5 %).
float Interpolate(float low, float high, float degrees, float lowDegrees, float highDegrees) {
  const double weight = (1.0 / degrees - 1.0 / lowDegrees) /
                        (1.0 / static_cast<double>(highDegrees) - 1.0 / lowDegrees);
  const double logLow = std::log(static_cast<double>(low));
  return static_cast<float>(
      std::exp(logLow + (std::log(static_cast<double>(high)) - logLow) * weight));
}

// The shape of a table file and the order its distribution gives its values: along a record
// (columns of smaller upper-tail probability, that is of higher confidence), down the records
// (more degrees of freedom), and from one block of records to the next (F-TABLE: a smaller
// upper-tail probability).
enum class Order { kNone, kRising, kFalling };
struct TableShape {
  int recordLength;
  int records;
  Order alongRecord;   // strictly
  Order downRecords;   // allowing equal neighbours (values rounded to a few places)
  int blockRecords;    // 0: one block
  Order acrossBlocks;  // strictly, cell by cell
};

bool InOrder(float before, float after, Order order, bool strict) {
  switch (order) {
    case Order::kRising:
      return strict ? after > before : after >= before;
    case Order::kFalling:
      return strict ? after < before : after <= before;
    case Order::kNone:
      break;
  }
  return true;
}

// One table file opened read-only for the duration of a lookup, read whole and checked before any
// value is used: a table that is short, holds a value that is not a finite positive number
// (zeros, denormals, text or garbage read as numbers) or breaks the order of its distribution
// raises 62 with the file's name, as a missing one raises 53. Errors name the file.
class TableFile {
 public:
  TableFile(const char* name, const TableShape& shape) : name_(name), shape_(shape) {
    try {
      RandomFile file;
      file.OpenReadOnly(name_, shape.recordLength);
      if (file.RecordCount() < shape.records) RaiseError(kErrInputPastEnd, name_);
      for (int r = 1; r <= shape.records; ++r) records_.push_back(file.Get(r));
    } catch (const RunError& e) {
      RaiseError(e.code(), name_);
    }
    Check();
  }

  std::string Record(int record) const {
    if (record < 1 || record > shape_.records) RaiseError(kErrInputPastEnd, name_);
    return records_[static_cast<size_t>(record - 1)];
  }

 private:
  float Value(int record, int column) const { return FloatField(Record(record), column); }

  void Check() const {
    const int columns = shape_.recordLength / 4;
    const int block = shape_.blockRecords == 0 ? shape_.records : shape_.blockRecords;
    for (int r = 1; r <= shape_.records; ++r) {
      for (int c = 1; c <= columns; ++c) {
        const float v = Value(r, c);
        bool good = std::isnormal(v) && v > 0.0f;
        if (good && c > 1) good = InOrder(Value(r, c - 1), v, shape_.alongRecord, true);
        if (good && (r - 1) % block != 0)
          good = InOrder(Value(r - 1, c), v, shape_.downRecords, false);
        // F of infinitely many degrees of freedom on both sides is 1 at every level.
        const bool bothInfinite = (r - 1) % block == block - 1 && c == columns;
        if (good && r > block)
          good = InOrder(Value(r - block, c), v, shape_.acrossBlocks, !bothInfinite);
        if (!good) RaiseError(kErrInputPastEnd, name_);
      }
    }
  }

  std::string name_;
  TableShape shape_;
  std::vector<std::string> records_;
};

// t rises with the confidence and falls with the degrees of freedom; F falls with the
// denominator's degrees of freedom and rises from block to block (25 % to 0.1 %); chi-square
// falls along a record (upper-tail probability 0.005 to 0.995) and rises with the degrees of
// freedom. F along a record (the numerator's degrees of freedom) rises or falls with the others.
constexpr TableShape kTShape = {kTRecordLength,  38, Order::kRising,
                                Order::kFalling, 0,  Order::kNone};
constexpr TableShape kFShape = {kFRecordLength,  5 * kFBlockRecords, Order::kNone,
                                Order::kFalling, kFBlockRecords,     Order::kRising};
constexpr TableShape kChiShape = {kChiRecordLength, kChiRecords, Order::kFalling,
                                  Order::kRising,   0,           Order::kNone};

// Degrees of freedom must be at least 1 (this also refuses NaN).
void CheckDegrees(float degrees, const char* place) {
  if (!(degrees >= 1.0f)) RaiseError(kErrIllegalFunctionCall, place);
}

}  // namespace

float LookUpT(float degrees, int tails, int level) {
  CheckDegrees(degrees, "LookUpT");
  if (tails < 1 || tails > 2 || level < 1 || level > 4) {
    RaiseError(kErrIllegalFunctionCall, "LookUpT");
  }
  const int column = kTColumn[tails - 1][level - 1];
  const Place place = FindPlace(degrees, kTDegrees);
  const TableFile file("Z-TABLE", kTShape);
  if (place.exact) return FloatField(file.Record(place.index), column);
  const float low = FloatField(file.Record(place.index - 1), column);
  const float high = FloatField(file.Record(place.index), column);
  return Interpolate(low, high, degrees, kTDegrees[place.index - 2], kTDegrees[place.index - 1]);
}

float LookUpF(float numeratorDegrees, float denominatorDegrees, int levelChoice) {
  CheckDegrees(numeratorDegrees, "LookUpF");
  CheckDegrees(denominatorDegrees, "LookUpF");
  if (levelChoice < 1 || levelChoice > 5) RaiseError(kErrIllegalFunctionCall, "LookUpF");
  const int block = 6 - levelChoice;
  const int blockStart = kFBlockRecords * (block - 1);
  const Place column = FindPlace(numeratorDegrees, kFDegrees);
  const Place row = FindPlace(denominatorDegrees, kFDegrees);
  const TableFile file("F-TABLE", kFShape);

  // The value of one record at the numerator's place, interpolated along the numerator if needed.
  auto alongNumerator = [&](int rowIndex) {
    const std::string record = file.Record(blockStart + rowIndex);
    if (column.exact) return FloatField(record, column.index);
    return Interpolate(FloatField(record, column.index - 1), FloatField(record, column.index),
                       numeratorDegrees, kFDegrees[column.index - 2], kFDegrees[column.index - 1]);
  };

  if (row.exact) return alongNumerator(row.index);
  const float low = alongNumerator(row.index - 1);
  const float high = alongNumerator(row.index);
  return Interpolate(low, high, denominatorDegrees, kFDegrees[row.index - 2],
                     kFDegrees[row.index - 1]);
}

float LookUpChiSquare(float degrees, int tailCode, int level) {
  CheckDegrees(degrees, "LookUpChiSquare");
  if (tailCode < 1 || tailCode > 4 || level < 1 || level > 4) {
    RaiseError(kErrIllegalFunctionCall, "LookUpChiSquare");
  }
  const int column = kChiColumn[tailCode - 1][level - 1];
  if (degrees > static_cast<float>(kChiRecords)) {
    // Beyond the table: the exact quantile of the column's upper-tail probability.
    const boost::math::chi_squared_distribution<double> chi(degrees);
    return static_cast<float>(
        boost::math::quantile(boost::math::complement(chi, kChiUpperTail[column - 1])));
  }
  // Record numbers are whole; a fractional count goes to the nearest record (halves to even).
  const int record = static_cast<int>(std::nearbyint(degrees));
  const TableFile file("XX-TABLE", kChiShape);
  return FloatField(file.Record(record), column);
}

}  // namespace suite
