#include "workbench/stat_tables.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/error.h"
#include "platform/files.h"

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
// Normal quantile of each XX-TABLE column's upper-tail probability, to two decimals, for the
// approximation above 30 degrees of freedom.
constexpr std::array<float, 12> kChiNormal = {2.58f,  2.33f,  1.96f,  1.65f,  1.28f,  0.84f,
                                              -0.84f, -1.28f, -1.65f, -1.96f, -2.33f, -2.58f};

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

// Linear interpolation in the degrees of freedom, evaluated in single precision in this order.
float Interpolate(float low, float high, float degrees, float lowDegrees, float highDegrees) {
  const float rise = high - low;
  const float scaled = rise * (degrees - lowDegrees);
  const float step = scaled / (highDegrees - lowDegrees);
  return low + step;
}

// One table file opened read-only for the duration of a lookup. Errors name the file.
class TableFile {
 public:
  TableFile(const char* name, int recordLength) : name_(name) {
    try {
      file_.OpenReadOnly(name_, recordLength);
      records_ = file_.RecordCount();
    } catch (const RunError& e) {
      RaiseError(e.code(), name_);
    }
  }

  std::string Record(int record) {
    if (record > records_) RaiseError(kErrInputPastEnd, name_);
    try {
      return file_.Get(record);
    } catch (const RunError& e) {
      RaiseError(e.code(), name_);
    }
  }

 private:
  std::string name_;
  RandomFile file_;
  long records_ = 0;
};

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
  TableFile file("Z-TABLE", kTRecordLength);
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
  TableFile file("F-TABLE", kFRecordLength);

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
    // Fisher's approximation: sqrt(2 X) is nearly normal with mean sqrt(2 d - 1) and variance 1.
    const float root = std::sqrt(2.0f * degrees - 1.0f);
    const float sum = kChiNormal[column - 1] + root;
    return 0.5f * (sum * sum);
  }
  // Record numbers are whole; a fractional count goes to the nearest record (halves to even).
  const int record = static_cast<int>(std::nearbyint(degrees));
  TableFile file("XX-TABLE", kChiRecordLength);
  return FloatField(file.Record(record), column);
}

}  // namespace suite
