// libFuzzer target: the DIF reader and DIFLOAD's table reading on arbitrary bytes. Neither may
// crash, hang or hold more than a bounded part of the input.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "dif/dif_load.h"
#include "dif/dif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(bytes);
    suite::DifReader reader = suite::MakeDifReader(in);
    suite::DifHeader header;
    if (suite::ReadDifHeader(reader, header) == suite::DifFault::kNone) {
      suite::DifRow row;
      bool ended = false;
      for (int i = 0; i < 1000; ++i) {
        if (suite::ReadDifRow(reader, row, 80, ended) != suite::DifFault::kNone || ended) break;
        if (row.cells.size() > 80 || static_cast<long>(row.cells.size()) > row.cellCount)
          __builtin_trap();
        for (const auto& cell : row.cells)
          if (cell.text.size() > suite::kMaxKeptLine) __builtin_trap();
        if (row.cutOff) break;
      }
    }
  }
  {
    std::istringstream in(bytes);
    suite::DifTable table;
    if (suite::ReadDifTable(in, table).empty()) {
      if (table.sampleSize < 1 || table.sampleSize > suite::kMaxReadingsPerCharacteristic ||
          table.characteristics < 1 || table.characteristics > suite::kMaxCharacteristics ||
          table.tuples < 0)
        __builtin_trap();
    }
  }
  return 0;
}
