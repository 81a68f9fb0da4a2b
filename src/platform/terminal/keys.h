// Keys as the programs see them: "" when none waits, one character for an ordinary key, or
// character 0 followed by the scan character for an extended key.
#pragma once

#include <string>
#include <string_view>

namespace suite {

using Key = std::string;

// Scan characters of the extended keys.
namespace scan {
constexpr char kF1 = ';', kF2 = '<', kF3 = '=', kF4 = '>', kF5 = '?', kF6 = '@', kF7 = 'A',
               kF8 = 'B', kF9 = 'C', kF10 = 'D';
constexpr char kHome = 'G', kUp = 'H', kPgUp = 'I', kLeft = 'K', kRight = 'M', kEnd = 'O',
               kDown = 'P', kPgDn = 'Q', kIns = 'R', kDel = 'S';
}  // namespace scan

constexpr char kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9;

inline Key ExtendedKey(char scanChar) {
  return Key{'\0', scanChar};
}
inline Key CharKey(char c) {
  return Key(1, c);
}
inline bool IsExtended(const Key& k) {
  return k.size() == 2 && k[0] == '\0';
}
// F1 .. F10 as extended keys (n from 1 to 10).
inline Key FunctionKey(int n) {
  return ExtendedKey(static_cast<char>(';' + n - 1));
}

}  // namespace suite
