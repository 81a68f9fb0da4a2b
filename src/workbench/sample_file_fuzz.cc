// libFuzzer target for the sample file reader: any bytes as a sample file. The reader must either
// give a sample of 0 to 50 readings or refuse the file with a RunError, never crash or hang.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/error.h"
#include "workbench/sample_file.h"

namespace {

std::string ScratchFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/sample_file_fuzz." +
                     std::to_string(::getpid()) + ".DAT";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = ScratchFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  suite::Sample sample;
  int err = suite::Trap([&] { sample = suite::ReadSampleFile(path); });
  if (err == 0) {
    if (sample.count < 0 || sample.count > suite::kMaxReadings) std::abort();
    for (int i = sample.count; i < suite::kMaxReadings; ++i)
      if (!sample.readings[i].empty()) std::abort();
    for (const auto& r : sample.readings)
      for (unsigned char c : r)
        if (c < 32) std::abort();
  }
  return 0;
}
