// One experiment of a test program: the process information of page 1 and one or two samples of
// readings. The page-2 settings belong to the test program, which keeps them in a record
// of its own and reaches them through its hooks (workbench.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace suite {

constexpr int kMaxReadings = 50;
constexpr int16_t kDefaultCount = 3;

struct Sample {
  int16_t count = kDefaultCount;  // readings used; 3 to 50 when entered on the page
  // Readings 1 to 50 are elements 0 to 49, kept as entered (up to 7 characters on the page).
  // Those beyond count are kept and shown but not used.
  std::array<std::string, kMaxReadings> readings{};
};

struct UserField {
  std::string label;  // up to 10 characters
  std::string value;  // up to 10 characters
};

struct ExperimentRecord {
  std::string process;         // up to 10 characters
  std::string identification;  // up to 10 characters
  std::string units;           // up to 5 characters
  std::string comment;         // up to 20 characters
  std::array<UserField, 3> userFields{};
  // Sample 1 is element 0; a one-sample program uses element 0 only.
  std::array<Sample, 2> samples{};
};

struct SampleSummary {
  float mean = 0;
  float standardDeviation = 0;
};

// The number of a reading: leading blanks skipped, the longest leading part that forms a number
// taken, 0 when there is none (ReadNumber). A number beyond single precision raises 6.
float ReadingValue(std::string_view reading);

// Mean and standard deviation of readings 1 to count, from sums shifted by the first reading,
// every intermediate in single precision. A count of 1 gives a division by zero in the
// deviation (NaN or infinity, as the arithmetic gives); the sample page never lets one through.
SampleSummary SampleStatistics(const Sample& sample);

// The values of a new experiment: page-1 texts empty; a sample of count 3 with empty readings.
void ResetProcessInformation(ExperimentRecord& experiment);
void ResetSample(Sample& sample);

}  // namespace suite
