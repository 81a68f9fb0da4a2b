// The block reader under libFuzzer: any input is refused or read, never crashes; a block that is
// read writes back to a text that reads to the same record again; a real's text reads back to the
// same bits.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "charts/chart_block_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first four bytes as a real: its text reads back to the same bits (NANs only as NANs).
  if (size >= 4) {
    uint32_t bits = 0;
    std::memcpy(&bits, data, 4);
    const float value = std::bit_cast<float>(bits);
    const std::string real = suite::BlockRealText(value);
    float back = 0;
    auto [end, ec] = std::from_chars(real.data(), real.data() + real.size(), back);
    if (ec != std::errc() || end != real.data() + real.size()) std::abort();
    if (std::isnan(value) ? !std::isnan(back) : std::bit_cast<uint32_t>(back) != bits) std::abort();
  }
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
