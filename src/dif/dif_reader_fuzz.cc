// libFuzzer target: the DIF reader, DIFLOAD's table reading and the translation into a sample
// file on arbitrary bytes. None may crash, hang or hold more than a bounded part of the input; a
// translation either writes a whole sample file that reads back with the count it reported, or
// leaves no file at all.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "dif/dif_load.h"
#include "dif/dif_reader.h"
#include "platform/core/error.h"
#include "platform/terminal/fake_backend.h"
#include "workbench/sample_file.h"

namespace {

// A private folder for the translated files, removed when the fuzzer ends.
struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dif_fuzz.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

bool FolderIsEmpty(const std::string& path) {
  return std::filesystem::is_empty(path);
}

void CheckTranslations(const std::string& bytes, const suite::DifTable& table) {
  static ScratchFolder scratch;
  const std::string target = scratch.path + "/S.DAT";
  suite::FakeBackend backend;
  suite::Terminal term(backend);
  int last = table.characteristics < 3 ? table.characteristics : 3;
  for (int16_t c = 1; c <= last; ++c) {
    std::istringstream in(bytes);
    suite::Translation result;
    int err =
        suite::Trap([&] { result = suite::TranslateCharacteristic(term, in, table, c, target); });
    if (err != 0 || !result.refusal.empty()) {
      if (!FolderIsEmpty(scratch.path)) __builtin_trap();  // nothing half-written stays
      continue;
    }
    suite::Sample sample;
    if (suite::Trap([&] { sample = suite::ReadSampleFile(target); }) != 0) __builtin_trap();
    if (sample.count != result.readings) __builtin_trap();
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    if (!FolderIsEmpty(scratch.path)) __builtin_trap();
  }
}

}  // namespace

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
      CheckTranslations(bytes, table);
    }
  }
  return 0;
}
