// Blanks as the readers of text files take them: spaces and tabs.
#pragma once

#include <string>
#include <string_view>

namespace suite {

inline bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}

// The text without the blanks at either end.
inline std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace suite
