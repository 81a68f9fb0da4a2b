/*
 * Turns readings kept as text into single-precision numbers for a sample's mean and standard
 * deviation, and resets records for a new experiment.
 */
#include "workbench/experiment.h"

#include <cmath>

#include "platform/core/number_text.h"

namespace suite {

float ReadingValue(std::string_view reading) {
  return ReadNumber(reading);
}

SampleSummary SampleStatistics(const Sample& sample) {
  const int n = sample.count;
  // Subtracting the first reading keeps the sums small, so single precision loses fewer digits;
  // the mean adds it back. Readings 10, 12, 14 give s1 = 6, s2 = 20, mean 12, variance 8 / 2 = 4
  // and deviation 2.
  float shift = n > 0 ? ReadingValue(sample.readings[0]) : 0.0f;
  float s1 = 0, s2 = 0;
  for (int i = 0; i < n && i < kMaxReadings; ++i) {
    float d = ReadingValue(sample.readings[i]) - shift;
    s1 += d;
    float d2 = d * d;
    s2 += d2;
  }
  const float count = static_cast<float>(n);
  float m1 = s1 / count;
  float m2 = s2 / count;
  SampleSummary result;
  result.mean = m1 + shift;
  float m1Squared = m1 * m1;
  float spread = m2 - m1Squared;
  float scaled = count * spread;
  float variance = scaled / (count - 1.0f);
  result.standardDeviation = std::sqrt(variance);
  return result;
}

void ResetProcessInformation(ExperimentRecord& experiment) {
  experiment.process.clear();
  experiment.identification.clear();
  experiment.units.clear();
  experiment.comment.clear();
  for (auto& f : experiment.userFields) f = UserField{};
}

void ResetSample(Sample& sample) {
  sample.count = kDefaultCount;
  for (auto& r : sample.readings) r.clear();
}

}  // namespace suite
