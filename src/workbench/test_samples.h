// Samples for the unit tests: a sample of the readings given, counted.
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

}  // namespace suite::test_support
