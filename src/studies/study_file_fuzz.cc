// The study reader, the block loading and the code-file writer under libFuzzer: any input is read
// or refused with a message, never crashes; the file-level reading agrees with the reader of the
// text; every characteristic of a study that is read loads into a block (the same block when only
// that characteristic's samples were kept), and the study's code file is written whole (45 bytes a
// study-wide sample number) or refused with a message.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "charts/action_codes.h"
#include "charts/chart_block_text.h"
#include "studies/study_file.h"
#include "studies/study_load.h"

namespace {

// The inputs and the code files go to a private scratch folder (ending in "/").
const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char name[] = "/tmp/study_file_fuzz_XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    return std::string(name) + "/";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = ScratchFolder() + "F.CSV";
  std::string text(reinterpret_cast<const char*>(data), size);
  suite::chartmgr::Study study;
  std::string message;
  const bool read = suite::chartmgr::ParseStudy(text, file, study, message);
  if (!read && message.empty()) std::abort();
  // A file that reads as a study is one the study list shows.
  if (read && !suite::chartmgr::LooksLikeStudy(text)) std::abort();
  // Read for the lists (no sample rows kept), it gives the same outcome, message and counts.
  suite::chartmgr::Study counted;
  std::string countedMessage;
  if (suite::chartmgr::ParseStudy(text, file, counted, countedMessage,
                                  suite::chartmgr::kKeepNoSamples) != read ||
      countedMessage != message)
    std::abort();
  for (size_t c = 0; read && c < study.characteristics.size(); ++c) {
    const auto& a = study.characteristics[c];
    const auto& b = counted.characteristics[c];
    if (a.sampleCount != static_cast<int>(a.samples.size()) || b.sampleCount != a.sampleCount ||
        !b.samples.empty() || b.codes != a.codes || b.countedReadings != a.countedReadings)
      std::abort();
  }

  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    suite::chartmgr::Study fromFile;
    std::string fileMessage;
    if (suite::chartmgr::ReadStudyFile(file, fromFile, fileMessage) != read) std::abort();
    if (fileMessage != message) std::abort();
  }
  if (!read) return 0;
  size_t records = 0;
  for (const auto& c : study.characteristics) records = std::max(records, c.samples.size());
  for (size_t c = 1; c <= study.characteristics.size(); ++c) {
    suite::ChartDataSet set = suite::chartmgr::LoadCharacteristic(study, static_cast<int>(c), 0);
    if (set.SampleCount > suite::kMaxSamples || set.ActiveCount > suite::kMaxReadings) std::abort();
    // Read for loading this characteristic alone, the study gives the same block.
    suite::chartmgr::Study one;
    std::string oneMessage;
    if (!suite::chartmgr::ParseStudy(text, file, one, oneMessage, static_cast<int>(c)) ||
        suite::WriteChartBlock(suite::chartmgr::LoadCharacteristic(one, static_cast<int>(c), 0)) !=
            suite::WriteChartBlock(set))
      std::abort();
    set.DataPath = ScratchFolder();
    std::string codeMessage;
    if (!suite::chartmgr::WriteActionCodeFile(study, set, codeMessage)) {
      if (codeMessage.empty()) std::abort();
      continue;
    }
    if (!study.HasCodes()) continue;
    std::string path = suite::ActionCodeFileName(set, codeMessage);
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) != records * 45 || ec) std::abort();
    std::filesystem::remove_all(ScratchFolder() + set.DataKind + "DATA", ec);
  }
  return 0;
}
