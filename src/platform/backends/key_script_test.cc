/*
 * Checks the script reader through byte callbacks over in-memory strings. Most tests go through
 * Tokens, which collects tokens until the end or the first error; the last one calls the reader
 * directly to count the bytes it takes.
 */
#include "platform/backends/key_script.h"

#include <gtest/gtest.h>

#include <vector>

namespace suite {
namespace {

// Reads every token of a script.
std::vector<ScriptToken> Tokens(const std::string& script, size_t* consumed = nullptr) {
  size_t pos = 0;
  auto next = [&]() -> int {
    // The cast keeps bytes from 0x80 up positive: where char is signed, 0xE9 would otherwise
    // arrive as -23 and be taken for the end.
    return pos < script.size() ? static_cast<unsigned char>(script[pos++]) : -1;
  };
  std::vector<ScriptToken> out;
  for (;;) {
    ScriptToken t = ReadScriptToken(next);
    if (t.kind == ScriptToken::kEnd) break;
    out.push_back(t);
    // The error token is stored before the loop stops, so tests find it at the back of the list.
    if (t.kind == ScriptToken::kError) break;
  }
  if (consumed) *consumed = pos;
  return out;
}

TEST(KeyScript, NamedKeysAndPlainCharacters) {
  struct Case {
    std::string script;
    Key key;
  } cases[] = {
      {"a", "a"},
      {"{Enter}", "\r"},
      {"{Esc}", "\x1b"},
      {"{Bksp}", "\b"},
      {"{Tab}", "\t"},
      {"{F1}", ExtendedKey(';')},
      {"{F9}", ExtendedKey('C')},
      {"{F10}", ExtendedKey('D')},
      {"{PgUp}", ExtendedKey('I')},
      {"{PgDn}", ExtendedKey('Q')},
      {"{Up}", ExtendedKey('H')},
      {"{Down}", ExtendedKey('P')},
      {"{Left}", ExtendedKey('K')},
      {"{Right}", ExtendedKey('M')},
      {"{Home}", ExtendedKey('G')},
      {"{End}", ExtendedKey('O')},
      {"{Ins}", ExtendedKey('R')},
      {"{Del}", ExtendedKey('S')},
      {"{{", "{"},
      {"{Chr 254}", "\xFE"},
      {"{Chr 0}", std::string(1, '\0')},
      {"}", "}"},
      // UTF-8 characters of code page 437 stand for themselves.
      {"é", "\x82"},
      {"µ", "\xE6"},
      {"≠", "\xD8"},
      {"\u00A0", "\xFF"},
  };
  for (const auto& c : cases) {
    auto t = Tokens(c.script);
    ASSERT_EQ(t.size(), 1u) << c.script;
    EXPECT_EQ(t[0].kind, ScriptToken::kKey) << c.script;
    EXPECT_EQ(t[0].key, c.key) << c.script;
  }
}

// The trailing newline yields no token, which leaves exactly three.
TEST(KeyScript, NewlinesAreIgnoredAndSnapConsumesNoKey) {
  auto t = Tokens("1\n{Snap}\n{Enter}\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].key, "1");
  EXPECT_EQ(t[1].kind, ScriptToken::kSnap);
  EXPECT_EQ(t[2].key, "\r");
}

TEST(KeyScript, UnknownOrBrokenNamesAreErrors) {
  // The names fail in different ways: F0, F11 and Chr 256 are out of range, Chr x has no number,
  // {Enter runs into the end and {} is empty.
  for (std::string bad : {"{Foo}", "{F11}", "{F0}", "{Chr 256}", "{Chr x}", "{Enter", "{}"}) {
    auto t = Tokens(bad);
    ASSERT_FALSE(t.empty()) << bad;
    EXPECT_EQ(t.back().kind, ScriptToken::kError) << bad;
    EXPECT_FALSE(t.back().error.empty());
  }
}

// A character code page 437 lacks is skipped; bytes that are no UTF-8 stop the script.
TEST(KeyScript, CharactersOutsideTheCodePageAndBrokenUtf8) {
  auto t = Tokens("€a");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].key, "a");
  // In turn: a lead byte cut off by the end, one followed by a plain character, a byte UTF-8 never
  // uses, and an overlong NUL.
  for (std::string bad : {"\xE9", "\xC3(", "\xFF", "\xC0\x80"}) {
    auto u = Tokens(bad);
    ASSERT_FALSE(u.empty());
    EXPECT_EQ(u.back().kind, ScriptToken::kError) << Tokens(bad).size();
  }
}

// A program started by a hand-off reads on from the same descriptor: nothing may be read ahead.
TEST(KeyScript, ReadsNoFurtherThanTheToken) {
  std::string script = "{F2}rest";
  size_t pos = 0;
  // Has no end check, since the two tokens read here need only 5 of the 8 bytes.
  auto next = [&]() -> int { return static_cast<unsigned char>(script[pos++]); };
  ReadScriptToken(next);
  // The four bytes of {F2}, closing brace included; the next token adds just the "r".
  EXPECT_EQ(pos, 4u);
  ReadScriptToken(next);
  EXPECT_EQ(pos, 5u);
}

}  // namespace
}  // namespace suite
