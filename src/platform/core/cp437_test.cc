#include "platform/core/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace suite {
namespace {

TEST(Cp437, EveryCharacterHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  for (int ch = 0; ch < 256; ++ch) {
    char32_t code = kCp437Unicode[ch];
    EXPECT_TRUE(seen.insert(code).second || ch == 32) << "glyph used twice at " << ch;
    EXPECT_EQ(Utf8ToCp437(code), ch == 0 ? 32 : ch) << "character " << ch;
  }
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    int ch;
    const char* utf8;
  } cases[] = {
      {0, " "},        {1, "☺"},   {2, "☻"},   {3, "♥"},   {13, "♪"},  {27, "←"},  {31, "▼"},
      {65, "A"},       {126, "~"}, {127, "⌂"}, {128, "Ç"}, {129, "ü"}, {130, "é"}, {158, "₧"},
      {159, "ƒ"},      {176, "░"}, {179, "│"}, {185, "╣"}, {186, "║"}, {187, "╗"}, {188, "╝"},
      {191, "┐"},      {192, "└"}, {196, "─"}, {200, "╚"}, {201, "╔"}, {202, "╩"}, {203, "╦"},
      {204, "╠"},      {205, "═"}, {218, "┌"}, {219, "█"}, {223, "▀"}, {224, "α"}, {225, "ß"},
      {227, "π"},      {230, "µ"}, {241, "±"}, {248, "°"}, {251, "√"}, {253, "²"}, {254, "■"},
      {255, "\u00A0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437Utf8(static_cast<uint8_t>(c.ch)), c.utf8) << "character " << c.ch;
  }
}

// The screen shows 216 as a not-equal sign; every other character as the table has it.
TEST(Cp437, ScreenGlyphs) {
  for (int ch = 0; ch < 256; ++ch) {
    if (ch == 216) continue;
    EXPECT_EQ(Cp437ScreenGlyph(static_cast<uint8_t>(ch)), kCp437Unicode[ch]) << "character " << ch;
  }
  EXPECT_EQ(Cp437ScreenGlyph(216), U'\u2260');
  EXPECT_EQ(Cp437Utf8(216), "╪");
  EXPECT_EQ(Cp437ScreenUtf8("M \xD8 N \xC9"), "M ≠ N ╔");
  EXPECT_EQ(Utf8ToCp437(U'\u2260'), 216);
  EXPECT_EQ(Utf8ToCp437(U'\u256A'), 216);
}

TEST(Cp437, TextConversion) {
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xCD\xBB"), "╔══╗");
  EXPECT_EQ(Cp437ToUtf8(std::string_view("a\0b\xFE", 4)), "a b■");
}

TEST(Cp437, CodePointsWithoutCharacter) {
  for (char32_t code : {U'\0', U'\x01', U'\t', U'\x1B', U'\x7F', U'\u20AC', U'\U0001F600'}) {
    EXPECT_EQ(Utf8ToCp437(code), -1) << static_cast<unsigned>(code);
  }
}

// Texts of files: UTF-8 with or without its mark and Windows-1252 give the same code-page-437
// text; what the code page lacks is "?" and counted.
TEST(Cp437, FileTexts) {
  struct Case {
    std::string in, out;
    int unshown;
  } cases[] = {
      {"L\xC3\xA4nge \xC3\xB8 \xC3\x98", "L\x84nge \xED \xE8", 0},  // UTF-8
      {"\xEF\xBB\xBFL\xC3\xA4nge", "L\x84nge", 0},                  // with its mark
      {"L\xE4nge \xF8 \xD8", "L\x84nge \xED \xE8", 0},              // Windows-1252
      {"\xB5m \xB0"
       "C \xB1 \xB2 \xBD \xDF \xE9\xE8\xE0\xE7\xF1 \xC4\xD6\xDC",
       "\xE6m \xF8"
       "C \xF1 \xFD \xAB \xE1 \x82\x8A\x85\x87\xA4 \x8E\x99\x9A",
       0},
      {"\x80 \x81 \x93x\x94 \x95", "? ? ?x? ?", 5},  // € undefined “ ” • (no 7)
      {"a\r\nb\tc\x03", "a\r\nb\tc\x03", 0},         // ASCII stays, controls too
      {"\xE2\x82\xAC \xE2\x89\xA0 \xE2\x95\xAA \xE2\x98\xBA \xC2\x85 \xE2\x8C\x80",
       "? ? ? ? ? \xE8", 5},                                    // € ≠ ╪ ☺ NEL ⌀
      {"\xEF\xBB\xBFL\xE4nge \xC3\xA4\xC3", "L?nge \x84?", 2},  // marked UTF-8, bytes broken
      {"\xC3", "?", 1},                 // a lone lead byte: no UTF-8, so Windows-1252's Ã
      {"\xC3\xA4 \xE4", "?? \x84", 2},  // one byte not UTF-8: the whole text is 1252
  };
  for (const auto& c : cases) {
    int unshown = -1;
    EXPECT_EQ(FileTextToCp437(c.in, unshown), c.out) << c.in;
    EXPECT_EQ(unshown, c.unshown) << c.in;
  }
  EXPECT_TRUE(IsAscii("STUDY,12\r\n"));
  EXPECT_FALSE(IsAscii("L\xE4nge"));
}

}  // namespace
}  // namespace suite
