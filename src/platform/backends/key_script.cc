/*
 * Turns key notation into one token per call. ReadScriptToken pulls bytes through the caller's
 * callback and keeps no state between calls, so the position in the script belongs to the caller.
 * Text between braces is collected first and then looked up by NamedKey, whose empty result
 * becomes an error token.
 */
#include "platform/backends/key_script.h"

#include <cstdlib>
#include <utility>

#include "platform/core/cp437.h"

namespace suite {
namespace {

std::optional<Key> NamedKey(const std::string& name) {
  static const std::pair<const char*, Key> kNames[] = {
      {"Enter", CharKey(kEnter)},         {"Esc", CharKey(kEsc)},
      {"Bksp", CharKey(kBackspace)},      {"Tab", CharKey(kTab)},
      {"PgUp", ExtendedKey(scan::kPgUp)}, {"PgDn", ExtendedKey(scan::kPgDn)},
      {"Up", ExtendedKey(scan::kUp)},     {"Down", ExtendedKey(scan::kDown)},
      {"Left", ExtendedKey(scan::kLeft)}, {"Right", ExtendedKey(scan::kRight)},
      {"Home", ExtendedKey(scan::kHome)}, {"End", ExtendedKey(scan::kEnd)},
      {"Ins", ExtendedKey(scan::kIns)},   {"Del", ExtendedKey(scan::kDel)},
  };
  for (const auto& [n, k] : kNames)
    if (name == n) return k;
  // F10 parses to 10 and passes; F11 fails the range and F01 the leading-zero test, and both end
  // as unknown names.
  if (name.size() >= 2 && name[0] == 'F') {
    char* end = nullptr;
    long n = std::strtol(name.c_str() + 1, &end, 10);
    if (*end == '\0' && n >= 1 && n <= 10 && name[1] != '0')
      return FunctionKey(static_cast<int>(n));
  }
  // More than four characters means something follows the prefix; without that, "Chr " would parse
  // as 0 and yield the NUL character.
  if (name.rfind("Chr ", 0) == 0 && name.size() > 4) {
    char* end = nullptr;
    long n = std::strtol(name.c_str() + 4, &end, 10);
    if (*end == '\0' && n >= 0 && n <= 255) return CharKey(static_cast<char>(n));
  }
  return std::nullopt;
}

}  // namespace

ScriptToken ReadScriptToken(const std::function<int()>& next) {
  for (;;) {
    int c = next();
    if (c < 0) return {ScriptToken::kEnd, {}, {}};
    if (c == '\n' || c == '\r') continue;
    if (c >= 0x80) {
      long code = ReadUtf8(c, next, [](int) {});
      if (code < 0) return {ScriptToken::kError, {}, "a byte that is not UTF-8"};
      int ch = Utf8ToCp437(static_cast<char32_t>(code));
      if (ch < 0) continue;
      return {ScriptToken::kKey, CharKey(static_cast<char>(ch)), {}};
    }
    if (c != '{') return {ScriptToken::kKey, CharKey(static_cast<char>(c)), {}};
    std::string name;
    for (;;) {
      int d = next();
      if (d < 0) return {ScriptToken::kError, {}, "unterminated key name {" + name};
      // A second brace is literal only directly after the first; later it joins the name.
      if (d == '{' && name.empty()) return {ScriptToken::kKey, CharKey('{'), {}};
      if (d == '}') break;
      // Bounds the name, so a missing closing brace fails soon instead of swallowing the script.
      // The longest valid form, such as "Chr 255", has 7 characters.
      if (d == '\n' || name.size() > 16)
        return {ScriptToken::kError, {}, "unterminated key name {" + name};
      name += static_cast<char>(d);
    }
    if (name == "Snap") return {ScriptToken::kSnap, {}, {}};
    if (auto k = NamedKey(name)) return {ScriptToken::kKey, *k, {}};
    return {ScriptToken::kError, {}, "unknown key name {" + name + "}"};
  }
}

}  // namespace suite
