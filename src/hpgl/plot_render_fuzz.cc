// Plot files come from outside the program: the preparation for hp2xx must take any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hpgl/plot_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view plot(reinterpret_cast<const char*>(data), size);
  std::string prepared = suite::hpgl::PrepareForRenderer(plot);
  // Nothing is dropped: the preparation only adds instructions and widens "IP;".
  if (prepared.size() < plot.size()) std::abort();
  return 0;
}
