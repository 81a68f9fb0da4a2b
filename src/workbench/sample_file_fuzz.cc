// libFuzzer target for the sample file reader: any bytes as a sample file. The reader must either
// give a sample of 0 to 50 readings or refuse the file with a RunError, never crash or hang.
// The bytes live in an anonymous memory file, so nothing is left on any disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/error.h"
#include "workbench/sample_file.h"

namespace {

// The name under which the memory file opens like any file.
const std::string& ScratchFile(int& fd) {
  static int memory = ::memfd_create("sample_file_fuzz", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(memory);
  fd = memory;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = -1;
  const std::string& path = ScratchFile(fd);
  if (fd < 0 || ::ftruncate(fd, 0) != 0) std::abort();
  if (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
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
