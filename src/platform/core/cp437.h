// Code page 437, the character set of the text screen, and its Unicode counterparts for terminals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace suite {

// The Unicode code point shown for each code-page-437 character. Character 0 is shown as a blank
// and character 255 as a no-break space; the control characters 1-31 and 127 are the glyphs the
// PC display shows for them (smileys, card suits, arrows, the house).
extern const std::array<char32_t, 256> kCp437Unicode;

// The code point a terminal shows for a character of the screen: the table's, except that 216,
// which the programs use as a not-equal sign, shows as "≠" (printed text keeps the table's).
char32_t Cp437ScreenGlyph(uint8_t ch);

// Screen text turned into UTF-8 with the screen's glyphs.
std::string Cp437ScreenUtf8(std::string_view text);

// The UTF-8 text of one code-page-437 character.
std::string_view Cp437Utf8(uint8_t ch);

// Code-page-437 text turned into UTF-8, character by character.
std::string Cp437ToUtf8(std::string_view text);

// The code-page-437 character shown as `code`, or -1 when there is none. A blank gives 32 (not 0)
// and a no-break space 255; ASCII control code points have no character. "≠" gives 216, the
// character shown as it.
int Utf8ToCp437(char32_t code);

// The code-page-437 character a text read from a file (a study a spreadsheet wrote) keeps for
// `code`: ASCII as it stands (its control characters too, for the reader to judge), a character
// the code page has from 128 up, and the nearest look-alike the screen font has for the slashed
// O and the diameter and empty-set signs (Ø ⌀ ∅ as Φ, ø as φ). -1 for every other code point:
// the C1 controls, the glyphs the screen shows for the control characters, 216 (shown as the
// not-equal sign), and whatever the code page lacks.
int Cp437ForText(char32_t code);

// A file's text in code page 437: read as UTF-8 when it starts with the byte-order mark (which is
// dropped; bytes that are no UTF-8 then become "?") or is valid UTF-8, else as Windows-1252, each
// character through Cp437ForText. Characters without one become "?" and are counted in `unshown`.
// Line ends and the other ASCII bytes stay as they are, so line numbers do not move.
std::string FileTextToCp437(std::string_view text, int& unshown);

// True when the text is valid UTF-8 (ASCII included).
bool IsValidUtf8(std::string_view text);

// True when the text is all ASCII (and so needs no conversion).
bool IsAscii(std::string_view text);

// Reads the rest of the UTF-8 character that starts with the byte `lead`, taking the following
// bytes from next() (an int, -1 for none). A byte that cannot continue the character ends the
// reading and goes to stray(byte), which may keep it for what follows. Returns the code point, or
// -1 when the bytes are no character (a stray byte, an overlong form, a surrogate).
template <class Next, class Stray>
long ReadUtf8(int lead, Next&& next, Stray&& stray) {
  int more;
  long code, least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, code = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  for (int i = 0; i < more; ++i) {
    int b = next();
    if (b < 0x80 || b > 0xBF) {
      stray(b);
      return -1;
    }
    code = (code << 6) | (b & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

}  // namespace suite
