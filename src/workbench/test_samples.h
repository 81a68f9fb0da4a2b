// Samples for the unit tests: a sample of the readings given, counted, and a two-sample experiment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "workbench/experiment.h"

namespace suite::test_support {

inline Sample MakeSample(const std::vector<std::string>& readings) {
  Sample s;
  s.count = static_cast<int16_t>(readings.size());
  for (size_t i = 0; i < readings.size() && i < s.readings.size(); ++i) s.readings[i] = readings[i];
  return s;
}

// An experiment on the "LATHE 7" process with samples 1 and 2.
inline ExperimentRecord TwoSampleExperiment(const Sample& s1, const Sample& s2) {
  ExperimentRecord e;
  e.process = "LATHE 7";
  e.samples[0] = s1;
  e.samples[1] = s2;
  return e;
}

}  // namespace suite::test_support
