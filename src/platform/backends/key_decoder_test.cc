#include "platform/backends/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace suite {
namespace {

// Bytes in bursts: between two bursts the reader times out once, as a terminal does when the
// user pauses.
class ScriptReader : public ByteReader {
 public:
  explicit ScriptReader(std::initializer_list<std::string> bursts) {
    bool first = true;
    for (const auto& burst : bursts) {
      if (!first) bytes_.push_back(-1);
      first = false;
      for (char c : burst) bytes_.push_back(static_cast<unsigned char>(c));
    }
  }
  int Next(int timeoutMs) override {
    waits.push_back(timeoutMs);
    if (bytes_.empty()) return -1;
    int b = bytes_.front();
    bytes_.pop_front();
    return b;
  }
  void Unread(int byte) override { bytes_.push_front(byte); }
  bool Empty() const { return bytes_.empty(); }

  std::vector<int> waits;

 private:
  std::deque<int> bytes_;
};

// Decodes until the bytes are used up; every result is kept, "" included.
std::vector<Key> DecodeAll(std::initializer_list<std::string> bursts) {
  ScriptReader in(bursts);
  std::vector<Key> keys;
  while (!in.Empty()) keys.push_back(DecodeKey(in));
  return keys;
}

std::string Show(const std::vector<Key>& keys) {
  std::string s;
  for (const auto& k : keys) {
    s += '[';
    for (char c : k) s += c == 0 ? std::string("\\0") : std::string(1, c);
    s += ']';
  }
  return s;
}

Key X(char scanChar) {
  return ExtendedKey(scanChar);
}
Key F(int n) {
  return FunctionKey(n);
}
Key C(char c) {
  return CharKey(c);
}

TEST(KeyDecoder, SingleSequences) {
  struct Case {
    std::string bytes;
    Key key;
  } cases[] = {
      // Function keys in their xterm, VT220 and Linux console forms.
      {"\x1bOP", F(1)},
      {"\x1bOQ", F(2)},
      {"\x1bOR", F(3)},
      {"\x1bOS", F(4)},
      {"\x1b[11~", F(1)},
      {"\x1b[12~", F(2)},
      {"\x1b[13~", F(3)},
      {"\x1b[14~", F(4)},
      {"\x1b[[A", F(1)},
      {"\x1b[[C", F(3)},
      {"\x1b[[E", F(5)},
      {"\x1b[15~", F(5)},
      {"\x1b[17~", F(6)},
      {"\x1b[18~", F(7)},
      {"\x1b[19~", F(8)},
      {"\x1b[20~", F(9)},
      {"\x1b[21~", F(10)},
      {"\x1b[1;2P", F(1)},
      {"\x1b[15;5~", F(5)},
      {"\x1bO5S", F(4)},
      // Alt+digit stands in for the function keys.
      {"\x1b"
       "1",
       F(1)},
      {"\x1b"
       "5",
       F(5)},
      {"\x1b"
       "9",
       F(9)},
      {"\x1b"
       "0",
       F(10)},
      // Cursor and editing keys.
      {"\x1b[H", X(scan::kHome)},
      {"\x1b[1~", X(scan::kHome)},
      {"\x1bOH", X(scan::kHome)},
      {"\x1b[7~", X(scan::kHome)},
      {"\x1b[F", X(scan::kEnd)},
      {"\x1b[4~", X(scan::kEnd)},
      {"\x1bOF", X(scan::kEnd)},
      {"\x1b[8~", X(scan::kEnd)},
      {"\x1b[A", X(scan::kUp)},
      {"\x1b[B", X(scan::kDown)},
      {"\x1b[C", X(scan::kRight)},
      {"\x1b[D", X(scan::kLeft)},
      {"\x1bOA", X(scan::kUp)},
      {"\x1bOB", X(scan::kDown)},
      {"\x1bOC", X(scan::kRight)},
      {"\x1bOD", X(scan::kLeft)},
      {"\x1b[1;5A", X(scan::kUp)},
      {"\x1b[1;3D", X(scan::kLeft)},
      {"\x1b[1;2H", X(scan::kHome)},
      {"\x1b[5~", X(scan::kPgUp)},
      {"\x1b[6~", X(scan::kPgDn)},
      {"\x1b[2~", X(scan::kIns)},
      {"\x1b[3~", X(scan::kDel)},
      {"\x1b[3;5~", X(scan::kDel)},
      // The keypad in application mode.
      {"\x1bOM", C(kEnter)},
      {"\x1bOp", C('0')},
      {"\x1bOy", C('9')},
      {"\x1bOk", C('+')},
      // Ordinary and control characters.
      {"\r", C(kEnter)},
      {"\n", C(kEnter)},
      {"\x7f", C(kBackspace)},
      {"\b", C(kBackspace)},
      {"\t", C(kTab)},
      {"a", C('a')},
      {"~", C('~')},
      {"\x01", C('\x01')},
      // UTF-8 characters that code page 437 has.
      {"é", C('\x82')},
      {"£", C('\x9C')},
      {"═", C('\xCD')},
      {"■", C('\xFE')},
      {"\xC2\xA0", C('\xFF')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(DecodeAll({c.bytes})), Show({c.key})) << "bytes " << Show({c.bytes});
  }
}

TEST(KeyDecoder, ByteStreams) {
  struct Case {
    std::initializer_list<std::string> bursts;
    std::vector<Key> keys;
  } cases[] = {
      // A lone Esc, also before another key typed after a pause.
      {{"\x1b"}, {C(kEsc)}},
      {{"\x1b", "[A"}, {C(kEsc), C('['), C('A')}},
      {{"\x1b", "1"}, {C(kEsc), C('1')}},
      // Esc Esc: both arrive; an Esc typed just before a cursor key does not spoil it.
      {{"\x1b\x1b"}, {C(kEsc), C(kEsc)}},
      {{"\x1b\x1b[B"}, {C(kEsc), X(scan::kDown)}},
      // Keys arriving together.
      {{"\x1b[A\x1b[5~x\r"}, {X(scan::kUp), X(scan::kPgUp), C('x'), C(kEnter)}},
      {{"\r\n"}, {C(kEnter), C(kEnter)}},
      // Unknown sequences are read whole and dropped.
      {{"\x1b[200~x"}, {{}, C('x')}},
      {{"\x1b[23~\x1b[24~1"}, {{}, {}, C('1')}},
      {{"\x1b[<0;10;5Mz"}, {{}, C('z')}},
      {{"\x1b[?1;2cA"}, {{}, C('A')}},
      {{"\x1b[[Z2"}, {{}, C('2')}},
      {{"\x1bOZ3"}, {{}, C('3')}},
      // A cursor position report is no F3.
      {{"\x1b[24;80R"}, {{}}},
      // Alt with a letter or a non-ASCII character means nothing.
      {{"\x1bxq"}, {{}, C('q')}},
      {{"\x1b\xC3\xA9q"}, {{}, C('q')}},
      // A sequence cut short by a pause is dropped; a control byte inside one starts a new key.
      {{"\x1b[1", "5~"}, {{}, C('5'), C('~')}},
      {{"\x1b[1\r"}, {{}, C(kEnter)}},
      {{"\x1bO", "P"}, {{}, C('P')}},
      // NUL and characters outside code page 437 are dropped; broken UTF-8 does not swallow
      // the key after it.
      {{std::string(1, '\0') + "a"}, {{}, C('a')}},
      {{"€a"}, {{}, C('a')}},
      {{"😀a"}, {{}, C('a')}},
      {{"\xC3"
        "a"},
       {{}, C('a')}},
      {{"\xE2\x95", "a"}, {{}, C('a')}},
      {{"\xFF"
        "a"},
       {{}, C('a')}},
      {{"\xC1\x81"
        "a"},
       {{}, {}, C('a')}},
      {{"\xE2\x95\x1b[A"}, {{}, X(scan::kUp)}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& b : c.bursts) shown += Show({b}) + " | ";
    EXPECT_EQ(Show(DecodeAll(c.bursts)), Show(c.keys)) << "bytes " << shown;
  }
}

// Only a whole character that code page 437 lacks counts as refused (the terminal sounds a tone);
// broken UTF-8, unknown sequences and NUL are dropped without one.
TEST(KeyDecoder, RefusedCharacters) {
  struct Case {
    std::string bytes;
    bool refused;
  } cases[] = {
      {"\xE2\x82\xAC", true}, {"\xF0\x9F\x98\x80", true},
      {"\xC3\xA9", false},    {"\xE2\x89\xA0", false},
      {"a", false},           {"\xC3", false},
      {"\x1b[200~", false},   {std::string(1, '\0'), false},
  };
  for (const auto& c : cases) {
    ScriptReader in({c.bytes});
    bool refused = !c.refused;
    DecodeKey(in, 0, kEscapeWaitMs, &refused);
    EXPECT_EQ(refused, c.refused) << "bytes " << Show({c.bytes});
  }
}

TEST(KeyDecoder, Waits) {
  ScriptReader none({});
  EXPECT_EQ(DecodeKey(none, -1), "");
  EXPECT_EQ(none.waits, std::vector<int>{-1});

  // The first byte waits as asked; the bytes after Esc wait the escape time.
  ScriptReader esc({"\x1b"});
  EXPECT_EQ(DecodeKey(esc, 0, 30), C(kEsc));
  EXPECT_EQ(esc.waits, (std::vector<int>{0, 30}));
}

TEST(KeyDecoder, EscapeWaitSetting) {
  struct Case {
    const char* setting;  // nullptr: unset
    int ms;
  } cases[] = {
      {nullptr, kEscapeWaitMs},
      {"", kEscapeWaitMs},
      {"1", 1},
      {"100", 100},
      {"1000", 1000},
      {"0", kEscapeWaitMs},
      {"abc", kEscapeWaitMs},
      {"10ms", kEscapeWaitMs},
      {"-5", kEscapeWaitMs},
      {"+5", kEscapeWaitMs},
      {"2.5", kEscapeWaitMs},
      {" 50", kEscapeWaitMs},
      {"1001", kEscapeWaitMs},
      {"99999999999", kEscapeWaitMs},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EscapeWaitFromSetting(c.setting), c.ms) << (c.setting ? c.setting : "unset");
}

}  // namespace
}  // namespace suite
