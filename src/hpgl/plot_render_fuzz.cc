// Plot files come from outside the program: the preparation for hp2xx must take any bytes.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hpgl/plot_render.h"

namespace {

// What a bare "IP" may hold between its letters and its end: blanks and commas.
bool IsBlank(char c) {
  return c == ',' || std::isspace(static_cast<unsigned char>(c)) != 0;
}

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// True when the characters of `part` other than blanks and commas appear in `whole` in the same
// order (letters in either case: a bare "ip" comes back as "IP" with the corners).
bool NonBlankSubsequence(std::string_view part, std::string_view whole) {
  size_t j = 0;
  for (char c : part) {
    if (IsBlank(c)) continue;
    while (j < whole.size() && Upper(whole[j]) != Upper(c)) ++j;
    if (j == whole.size()) return false;
    ++j;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view plot(reinterpret_cast<const char*>(data), size);
  std::string prepared = suite::hpgl::PrepareForRenderer(plot);
  // Nothing is dropped but the empty parameters of a bare "IP", which becomes the page's corners:
  // the preparation otherwise only adds instructions.
  if (!NonBlankSubsequence(plot, prepared)) std::abort();
  return 0;
}
