/*
 * Converts between code page 437 and Unicode in both directions through tables computed at compile
 * time. One table of code points is the source, and the UTF-8 forms and the sorted reverse index
 * are both derived from it. Screen text uses the same table with one character shown differently.
 * Text from files is first decoded to code points, and each of these is then looked up in reverse,
 * with a question mark and a count where no character fits.
 */
#include "platform/core/cp437.h"

#include <algorithm>
#include <utility>

namespace suite {

namespace {

constexpr std::array<char32_t, 256> MakeTable() {
  std::array<char32_t, 256> t{};
  constexpr char32_t kLow[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
  };
  constexpr char32_t kHigh[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
  };
  for (int i = 0; i < 32; ++i) t[i] = kLow[i];
  // Stops before 127, which shows a glyph of its own instead of the ASCII control character.
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  t[127] = 0x2302;
  for (int i = 0; i < 128; ++i) t[128 + i] = kHigh[i];
  return t;
}

struct Utf8Char {
  char bytes[4] = {};
  uint8_t size = 0;
};

// Splits the code point into groups of six bits below the lead byte: 0x2502 becomes E2 94 82.
// Three bytes are the most it writes.
constexpr Utf8Char EncodeUtf8(char32_t c) {
  Utf8Char u;
  auto put = [&u](unsigned v) { u.bytes[u.size++] = static_cast<char>(v); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else {
    // Every glyph of the table lies in the basic multilingual plane.
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return u;
}

constexpr std::array<Utf8Char, 256> MakeUtf8(const std::array<char32_t, 256>& table) {
  std::array<Utf8Char, 256> u{};
  for (int i = 0; i < 256; ++i) u[i] = EncodeUtf8(table[i]);
  return u;
}

// (code point, character) sorted by code point, for the reverse lookup. Character 0 is left out
// so that a blank stands for character 32.
constexpr std::array<std::pair<char32_t, uint8_t>, 255> MakeReverse(
    const std::array<char32_t, 256>& table) {
  std::array<std::pair<char32_t, uint8_t>, 255> r{};
  // Character i lands at index i - 1, and the pairs then sort by code point first, the order that
  // the binary search in Utf8ToCp437 relies on.
  for (int i = 1; i < 256; ++i) r[i - 1] = {table[i], static_cast<uint8_t>(i)};
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

// constinit has the table filled before any code runs, so initialisers of other static objects can
// already read it.
constinit const std::array<char32_t, 256> kCp437Unicode = MakeTable();

namespace {
// The table is built again here because a constinit variable that is not constexpr cannot be read
// in a constant expression.
constexpr std::array<Utf8Char, 256> kUtf8 = MakeUtf8(MakeTable());
constexpr auto kReverse = MakeReverse(MakeTable());
}  // namespace

// The view points into a static table, so it stays valid for the whole run. Character 0 gives a
// blank, not an empty view.
std::string_view Cp437Utf8(uint8_t ch) {
  return {kUtf8[ch].bytes, kUtf8[ch].size};
}

// The table itself holds 0x256A for this character, so both that code point and the not-equal sign
// lead back to 216 in Utf8ToCp437.
constexpr uint8_t kNotEqual = 216;
constexpr char32_t kNotEqualSign = 0x2260;

char32_t Cp437ScreenGlyph(uint8_t ch) {
  return ch == kNotEqual ? kNotEqualSign : kCp437Unicode[ch];
}

std::string Cp437ScreenUtf8(std::string_view text) {
  std::string out;
  // No glyph takes more than three bytes, so the string does not grow again in the loop.
  out.reserve(text.size() * 3);
  for (char c : text) {
    if (static_cast<uint8_t>(c) == kNotEqual) {
      out += "\xE2\x89\xA0";  // ≠
    } else {
      out += Cp437Utf8(static_cast<uint8_t>(c));
    }
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) out += Cp437Utf8(static_cast<uint8_t>(c));
  return out;
}

int Utf8ToCp437(char32_t code) {
  // 0x7F is left to the search, which finds nothing, since character 127 is listed under 0x2302.
  if (code >= 0x20 && code < 0x7F) return static_cast<int>(code);
  if (code == kNotEqualSign) return kNotEqual;
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), code,
                             [](const auto& entry, char32_t c) { return entry.first < c; });
  // lower_bound gives the first entry not below the code, which may be a different code point, so
  // equality has to be checked.
  if (it == kReverse.end() || it->first != code) return -1;
  return it->second;
}

namespace {

// Windows-1252's characters 128 to 159 (0 where it has none); from 160 up it is Latin-1.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

constexpr uint8_t kCapitalPhi = 0xE8, kSmallPhi = 0xED;

}  // namespace

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i++]);
    if (lead < 0x80) continue;
    bool stray = false;
    // At the end of the text next gives -1, which is no continuation byte, so a character cut
    // short makes the text invalid.
    long code = ReadUtf8(
        lead, [&]() -> int { return i < text.size() ? static_cast<uint8_t>(text[i++]) : -1; },
        [&](int) { stray = true; });
    if (code < 0 || stray) return false;
  }
  return true;
}

int Cp437ForText(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  switch (code) {
    case 0x00D8:  // Ø
    case 0x2300:  // ⌀ diameter sign
    case 0x2205:  // ∅ empty set
      return kCapitalPhi;
    case 0x00F8:  // ø
      return kSmallPhi;
    default:
      break;
  }
  const int ch = Utf8ToCp437(code);
  // A result below 128 is a glyph of a control character: 0x2665 gives 3, which in a file's text
  // would be a control byte. Both code points that lead to 216 are refused too.
  if (ch < 128 || ch == kNotEqual) return -1;
  return ch;
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

std::string FileTextToCp437(std::string_view text, int& unshown) {
  unshown = 0;
  std::string out;
  // Each character written uses up at least one byte of the input, so this size is enough.
  out.reserve(text.size());
  auto put = [&](char32_t code) {
    const int ch = Cp437ForText(code);
    if (ch < 0) ++unshown;
    out += static_cast<char>(ch < 0 ? '?' : ch);
  };
  // A byte-order mark declares UTF-8: a byte that breaks it then is one "?", not a reason to
  // read the whole file as Windows-1252.
  const bool marked = text.substr(0, 3) == "\xEF\xBB\xBF";
  // Without a mark the text has passed the check, so the failures handled below arise only in
  // marked text.
  if (marked || IsValidUtf8(text)) {
    if (marked) text.remove_prefix(3);
    size_t i = 0;
    while (i < text.size()) {
      const auto lead = static_cast<uint8_t>(text[i++]);
      if (lead < 0x80) {
        out += static_cast<char>(lead);
        continue;
      }
      // A byte that cannot continue the character is read again as the start of the next.
      long code = ReadUtf8(
          lead, [&]() -> int { return i < text.size() ? static_cast<uint8_t>(text[i++]) : -1; },
          [&](int stray) {
            // Steps back only over a byte really taken; -1 at the end of the text moved nothing.
            // After a mark, E2 41 thus gives "?" and then "A".
            if (stray >= 0) --i;
          });
      // A sequence complete in form but not a character, such as ED A0 80 (a surrogate), has been
      // taken whole and gives a single "?".
      if (code < 0) {
        ++unshown;
        out += '?';
      } else {
        put(static_cast<char32_t>(code));
      }
    }
    return out;
  }
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out += c;
    } else if (b < 0xA0) {
      // Having a code point here is not enough: 0x83 means 0x0192 and becomes character 159, but
      // 0x95 means 0x2022, which the code page has only as character 7, so put counts it and
      // writes "?".
      const char32_t code = kWindows1252High[b - 0x80];
      if (code == 0) {
        ++unshown;
        out += '?';
      } else {
        put(code);
      }
    } else {
      // The byte is its own code point here: 0xE9 is looked up as 0x00E9 and becomes character
      // 130.
      put(b);
    }
  }
  return out;
}

}  // namespace suite
