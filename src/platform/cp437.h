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

// The UTF-8 text of one code-page-437 character.
std::string_view Cp437Utf8(uint8_t ch);

// Code-page-437 text turned into UTF-8, character by character.
std::string Cp437ToUtf8(std::string_view text);

// The code-page-437 character shown as `code`, or -1 when there is none. A blank gives 32 (not 0)
// and a no-break space 255; ASCII control code points have no character.
int Utf8ToCp437(char32_t code);

}  // namespace suite
