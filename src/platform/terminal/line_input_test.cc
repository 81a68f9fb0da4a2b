/*
 * Drives LineInput with scripted keys and checks the edited text, the ending key, the cells on the
 * screen and the cursor. A table of cases shares one body that ends the input with Enter, while
 * separate tests cover Esc, extra exit keys and the cursor. The fake backend throws when its keys
 * run out, so an edit that fails to end fails its test instead of hanging.
 */
#include "platform/terminal/line_input.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/terminal/fake_backend.h"

namespace suite {
namespace {

Key Right() {
  return ExtendedKey(scan::kRight);
}
Key Left() {
  return ExtendedKey(scan::kLeft);
}

// The text and the places shown are expected separately because they can differ: a character typed
// beyond a short text is appended to it but drawn where the cursor stood.
struct LineCase {
  const char* name;
  char kind;
  int16_t width;
  std::string proposed;
  std::vector<Key> keys;  // Enter is added at the end
  std::string text;       // the result
  std::string shown;      // the places on the screen afterwards
};

// A failing case shows by its name and the texts, not as a dump of its bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name << " (kind " << c.kind << ", width " << c.width << ", proposed \"" << c.proposed
      << "\", expected \"" << c.text << "\")";
}

class LineInputCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineInputCases, EditsInPlace) {
  const LineCase& c = GetParam();
  FakeBackend backend;
  Terminal term(backend);
  backend.Type(c.keys);
  // Without this key the edit would read past the script and the fake backend would throw.
  backend.Type(CharKey(kEnter));
  LineInputRequest r;
  r.text = c.proposed;
  r.row = 14;
  r.column = 35;
  r.width = c.width;
  r.kind = c.kind;
  LineInput(term, r);
  EXPECT_EQ(r.text, c.text);
  EXPECT_EQ(r.lastKeyPressed, CharKey(kEnter));
  // Screen columns count from 1 and substr from 0, so column 35 is offset 34.
  EXPECT_EQ(term.screen().RowText(14).substr(34, c.width), c.shown);
  // An empty queue shows that refused keys were read and dropped, and that none of them ended the
  // input before Enter.
  EXPECT_EQ(backend.KeysLeft(), 0u);
}

// A string rather than a char, so that + after a literal joins text instead of moving a pointer.
const std::string F = std::string(1, kLineInputFiller);

// The numeric filter looks at single characters, not at the shape of a number, so 1-.5 passes.
// With width 3, four Rights stop at place 3; X lands there, the place does not advance, and Y
// replaces X, giving ABY. Each name becomes part of a test name, so it must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineInputCases,
    ::testing::Values(LineCase{"NumericRefusesLetters",
                               'N',
                               6,
                               "",
                               {CharKey('1'), CharKey('a'), CharKey('-'), CharKey('E'),
                                CharKey('.'), CharKey('5')},
                               "1-.5",
                               "1-.5" + F + F},
                      LineCase{"CharacterRefusesControlAndHigh",
                               'C',
                               4,
                               "",
                               {CharKey('A'), CharKey('\x01'), CharKey('\xC8'), CharKey('\x7F'),
                                CharKey(kTab), CharKey('~')},
                               "A~",
                               "A~" + F + F},
                      LineCase{"OverwritesFromTheStart",
                               'C',
                               5,
                               "ABCDE",
                               {CharKey('x'), CharKey('y')},
                               "xyCDE",
                               "xyCDE"},
                      LineCase{"RightStopsAtWidthAndLastPlaceIsRetyped",
                               'C',
                               3,
                               "ABC",
                               {Right(), Right(), Right(), Right(), CharKey('X'), CharKey('Y')},
                               "ABY",
                               "ABY"},
                      LineCase{"BeyondAShortTextAppends",
                               'C',
                               6,
                               "AB",
                               {Right(), Right(), Right(), CharKey('X')},
                               "ABX",
                               "AB" + F + "X" + F + F},
                      LineCase{"LeftStopsAtTheFirstPlace",
                               'C',
                               3,
                               "ABC",
                               {Left(), Left(), CharKey('Z')},
                               "ZBC",
                               "ZBC"},
                      LineCase{"NoDeletion",
                               'C',
                               4,
                               "ABCD",
                               {CharKey(kBackspace), ExtendedKey(scan::kDel),
                                ExtendedKey(scan::kHome), ExtendedKey(scan::kIns)},
                               "ABCD",
                               "ABCD"},
                      LineCase{"FullWidthShowsNoFiller", 'C', 4, "WXYZ", {}, "WXYZ", "WXYZ"},
                      LineCase{
                          "OnePlaceQuestion", 'C', 1, "N", {CharKey('Y'), CharKey('Y')}, "Y", "Y"}),
    [](const auto& info) { return std::string(info.param.name); });

// Esc does not undo: Q and R have already replaced A and B, and the caller receives QRCD. A caller
// that wants the old value back must keep its own copy.
TEST(LineInput, EscReturnsTheTextSoFar) {
  FakeBackend backend;
  Terminal term(backend);
  backend.TypeText("QR");
  backend.Type({CharKey(kEsc), CharKey('S')});
  LineInputRequest r;
  r.text = "ABCD";
  r.width = 8;
  LineInput(term, r);
  EXPECT_EQ(r.text, "QRCD");
  EXPECT_EQ(r.lastKeyPressed, CharKey(kEsc));
  EXPECT_EQ(backend.KeysLeft(), 1u);  // the key after Esc is not read
}

// F9 is not in the exit list, so it is recorded as the last scan character and the loop goes on.
// F10 then overwrites that record and ends the input.
TEST(LineInput, ExtraExitKeysEndTheInputOthersAreIgnored) {
  FakeBackend backend;
  Terminal term(backend);
  backend.Type({ExtendedKey(scan::kF9), CharKey('A'), FunctionKey(10)});
  LineInputRequest r;
  r.width = 5;
  r.extraExitKeys = std::string(1, scan::kF10);
  LineInput(term, r);
  EXPECT_EQ(r.text, "A");
  EXPECT_EQ(r.lastKeyPressed, FunctionKey(10));
  EXPECT_EQ(r.lastScan, scan::kF10);
}

TEST(LineInput, CursorStandsOnTheCurrentPlace) {
  FakeBackend backend;
  Terminal term(backend);
  backend.Type({Right(), Right()});
  LineInputRequest r;
  r.row = 10;
  r.column = 39;
  r.width = 5;
  // No ending key is queued, so the exception leaves the loop at its third wait, with the cursor
  // where it was last placed. Two Rights take p from 1 to 3, and 39 + 3 - 1 is column 41.
  EXPECT_THROW(LineInput(term, r), FakeBackend::OutOfKeys);
  EXPECT_EQ(term.CursorRow(), 10);
  EXPECT_EQ(term.CursorCol(), 41);
}

}  // namespace
}  // namespace suite
