// The block reader under libFuzzer: any input is refused or read, never crashes; a block that is
// read writes back to a text that reads to the same record again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "charts/chart_block_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  suite::ChartDataSet set;
  std::string message;
  if (!suite::ReadChartBlock(text, set, message)) {
    if (message.empty()) std::abort();
    return 0;
  }
  std::string written = suite::WriteChartBlock(set);
  suite::ChartDataSet again;
  if (!suite::ReadChartBlock(written, again, message)) std::abort();
  if (suite::WriteChartBlock(again) != written) std::abort();
  return 0;
}
