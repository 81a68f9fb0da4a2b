// The study reader and the block loading under libFuzzer: any input is read or refused with a
// message, never crashes; every characteristic of a study that is read loads into a block.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "outside/chartmgr/study_file.h"
#include "outside/chartmgr/study_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  suite::chartmgr::Study study;
  std::string message;
  if (!suite::chartmgr::ParseStudy(text, "F.CSV", study, message)) {
    if (message.empty()) std::abort();
    return 0;
  }
  for (size_t c = 1; c <= study.characteristics.size(); ++c) {
    suite::ChartDataSet set = suite::chartmgr::LoadCharacteristic(study, static_cast<int>(c), 0);
    if (set.SampleCount > suite::kMaxSamples || set.ActiveCount > suite::kMaxReadings) std::abort();
  }
  return 0;
}
