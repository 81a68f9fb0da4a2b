/*
 * Drives the one-field input with queued keys and compares the returned text, the ending key and
 * the places on the screen. Field wraps a single run for the tests of typing and ending keys. The
 * tests of the abort request and of blinking call ChartFieldInput directly, because they need the
 * fake backend's own records. Each script must finish with a key that ends the input, as the
 * routine otherwise goes on asking for keys.
 */
#include "charts/chart_field_input.h"

#include <gtest/gtest.h>

#include "platform/terminal/fake_backend.h"

namespace suite {
namespace {

const Key kF1 = FunctionKey(1), kF2 = FunctionKey(2), kF3 = FunctionKey(3);
// The extended keys consist of a 0 and a scan character, the last three of a single character.
// ChartFieldInput separates editing keys from typed ones by this form.
const Key kLeft = ExtendedKey(scan::kLeft), kRight = ExtendedKey(scan::kRight),
          kHome = ExtendedKey(scan::kHome), kEnd = ExtendedKey(scan::kEnd),
          kIns = ExtendedKey(scan::kIns), kDel = ExtendedKey(scan::kDel), kBack = CharKey(8),
          kEnterKey = CharKey(13), kEscKey = CharKey(27);

struct FieldRun {
  std::string text, endKey, shown;  // shown: the field's places on the screen afterwards
  // At 0 the abort request is not raised, so the run goes through although the pointer is set.
  float abort = 0;
};

// Runs one field at row 16, column 68. The default endKeys name F1, F2 and F10, and endKeysFirst
// is given as "Y" or "N" and turned into the option's bool.
FieldRun Field(std::string start, int length, std::string_view mode, const std::vector<Key>& keys,
               std::string_view endKeys = ";<D", std::string_view endKeysFirst = "N",
               DisplayAdapter display = DisplayAdapter::kColour) {
  FakeBackend fake;
  Terminal t(fake);
  fake.Type(keys);
  FieldRun r;
  r.text = std::move(start);
  ChartFieldInput(t,
                  {.row = 16,
                   .column = 68,
                   .length = length,
                   .endKeys = endKeys,
                   .mode = mode,
                   .display = display,
                   .endKeysFirst = endKeysFirst == "Y",
                   .abortRequest = &r.abort},
                  r.text, r.endKey);
  // Read from the screen and not from the text, because the two can differ: the last upper-casing
  // changes the text without drawing it again.
  for (int c = 0; c < length; ++c) r.shown += static_cast<char>(t.screen().At(16, 68 + c).ch);
  // Keys left over would mean that the input ended earlier than the script intended.
  EXPECT_EQ(fake.KeysLeft(), 0u);
  return r;
}

// The small square that fills the places of a field behind its text.
const std::string sq(1, static_cast<char>(254));

// In a field of one, 2 replaces the 1 and moves the cursor behind the text. The 3 then finds
// neither a character to replace nor room to append, and is dropped.
TEST(ChartFieldInput, TypingAndEditingKeys) {
  struct Case {
    const char* what;
    std::string start;
    int length;
    const char* mode;
    // Keys without the final Enter. For "12" with Right, Ins, 5: the cursor goes to 1, Ins makes
    // "1 2" and leaves the cursor there, and 5 replaces the blank, giving "152".
    std::vector<Key> keys;
    // The last case has text "AB" but shown "ab": a starting text is drawn as given and raised to
    // capitals only on return.
    std::string text, shown;
  } cases[] = {
      {"a full field of one replaces, then ignores",
       "1",
       1,
       "N",
       {CharKey('2'), CharKey('3')},
       "2",
       "2"},
      {"appends at the end", "", 3, "N", {CharKey('1'), CharKey('.'), CharKey('5')}, "1.5", "1.5"},
      {"letters do nothing in a numeric field",
       "",
       3,
       "N",
       {CharKey('a'), CharKey('7')},
       "7",
       "7" + sq + sq},
      {"a character field takes letters in upper case",
       "",
       4,
       "C",
       {CharKey('a'), CharKey(' '), CharKey('~'), CharKey(9)},
       "A ~",
       "A ~" + sq},
      {"a character field takes the code page's letters and signs, capitals where it has them",
       "",
       6,
       "C",
       {CharKey('\x81'), CharKey('\xE6'), CharKey('\xF1'), CharKey('\xF8'), CharKey('\x85'),
        CharKey('\x7F')},
       "\x9A\xE6\xF1\xF8\x85",
       "\x9A\xE6\xF1\xF8\x85" + sq},
      {"left and right stay inside the text",
       "12",
       4,
       "N",
       {kLeft, kRight, kRight, kRight, CharKey('3'), kHome, CharKey('9')},
       "923",
       "923" + sq},
      {"end goes behind the text", "12", 4, "N", {kEnd, CharKey('4')}, "124", "124" + sq},
      {"del removes at the cursor and rewrites",
       "123",
       4,
       "N",
       {kRight, kDel},
       "13",
       "13" + sq + sq},
      {"del at the end does nothing", "12", 4, "N", {kEnd, kDel}, "12", "12" + sq + sq},
      {"backspace removes before the cursor",
       "123",
       4,
       "N",
       {kEnd, kBack, kBack},
       "1",
       "1" + sq + sq + sq},
      {"backspace at the start does nothing", "12", 3, "N", {kBack}, "12", "12" + sq},
      {"ins opens a blank that the next character replaces",
       "12",
       3,
       "N",
       {kRight, kIns, CharKey('5')},
       "152",
       "152"},
      {"ins in a full field does nothing", "123", 3, "N", {kIns, CharKey('9')}, "923", "923"},
      {"f3 is not an ending key here", "", 2, "N", {kF3, CharKey('4')}, "4", "4" + sq},
      {"the starting text is upper-cased on return", "ab", 3, "C", {}, "AB", "ab" + sq},
  };
  for (const auto& c : cases) {
    std::vector<Key> keys = c.keys;
    // Ends every case the same way, so the case with no keys of its own still returns.
    keys.push_back(kEnterKey);
    FieldRun r = Field(c.start, c.length, c.mode, keys);
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(r.shown, c.shown) << c.what;
    EXPECT_EQ(r.endKey, kEnterKey) << c.what;
  }
}

TEST(ChartFieldInput, EndingKeys) {
  // Esc ends like Enter and keeps what was typed.
  FieldRun r = Field("", 2, "N", {CharKey('4'), kEscKey});
  EXPECT_EQ(r.text, "4");
  EXPECT_EQ(r.endKey, kEscKey);
  // A listed function key ends with its two-character key.
  r = Field("1", 1, "N", {kF2});
  EXPECT_EQ(r.endKey, kF2);
  EXPECT_EQ(r.endKey.size(), 2u);
  // Left listed as an ending key is still an editing key, unless EndKeysFirst is "Y".
  r = Field("12", 3, "N", {kEnd, kLeft, CharKey('9'), kEnterKey}, "K;");
  EXPECT_EQ(r.text, "19");
  // No Enter is needed here, since Left itself ends the input before it can move the cursor.
  r = Field("12", 3, "N", {kLeft}, "K;", "Y");
  EXPECT_EQ(r.endKey, kLeft);
  // F1 listed with EndKeysFirst "Y" ends as well; an unlisted one is ignored.
  r = Field("", 1, "N", {kF2, kF1}, ";", "Y");
  EXPECT_EQ(r.endKey, kF1);
}

TEST(ChartFieldInput, AbortRequestReturnsAtOnce) {
  FakeBackend fake;
  Terminal t(fake);
  // Lower case and a filled ending key on purpose: the text must come back without the usual
  // upper-casing, while the key must be emptied.
  std::string text = "ab", endKey = "x";
  float abort = 1;
  ChartFieldInput(t, {.length = 3, .endKeys = ";", .mode = "C", .abortRequest = &abort}, text,
                  endKey);
  // The request is used up by the call, so the next field runs normally unless the caller sets it
  // again.
  EXPECT_EQ(abort, 0);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(endKey, "");
  EXPECT_EQ(t.screen().At(1, 1).ch, ' ');  // nothing drawn
  // The check for an abort comes before the first key is read, so waiting keys remain for whoever
  // reads next.
  EXPECT_EQ(fake.keysRead, 0);
}

TEST(ChartFieldInput, BlinksAFullBlockWithTimedWaitsOnDisplayH) {
  FakeBackend fake;
  Terminal t(fake);
  // Three half-periods pass without a key, then a 5 comes during the full-block half.
  fake.Pause();
  fake.Pause();
  fake.Pause();
  fake.Type(CharKey('5'));
  fake.Pause();  // a blink behind the text
  fake.Type(kEnterKey);
  std::string text = "1", endKey;
  float abort = 0;
  ChartFieldInput(t,
                  {.row = 5,
                   .column = 10,
                   .length = 2,
                   .endKeys = ";<D",
                   .display = DisplayAdapter::kMonochromeGraphics,
                   .abortRequest = &abort},
                  text, endKey);
  // The cursor starts on the first place, so 5 replaces the 1 and is not added to it.
  EXPECT_EQ(text, "5");
  // Every wait was a timed one of the blink half-period: no busy polling.
  ASSERT_GE(fake.timedWaits.size(), 4u);
  // Both halves of the blink last equally long, so one value fits each recorded wait.
  for (int ms : fake.timedWaits) EXPECT_EQ(ms, kFieldBlinkMs);
  // The character under the cursor is back after the blink; the cursor is a full block.
  EXPECT_EQ(t.screen().At(5, 10).ch, '5');
  EXPECT_EQ(t.screen().At(5, 11).ch, ' ');  // behind the text the blink leaves a blank
  // The cursor shape is set again after each key, so it holds here although the block on the
  // screen was drawn as a character.
  EXPECT_EQ(t.screen().CursorStart(), 0);
  EXPECT_EQ(t.screen().CursorStop(), 13);
  EXPECT_TRUE(t.screen().CursorVisible());
}

TEST(ChartFieldInput, NoBlinkingOtherwise) {
  FakeBackend fake;
  Terminal t(fake);
  fake.Pause();
  fake.Type(kEnterKey);
  std::string text, endKey;
  float abort = 0;
  // The display is left at its default, colour, for which ReadKey goes straight to an untimed
  // wait.
  ChartFieldInput(t, {.row = 5, .column = 10, .length = 2, .endKeys = ";", .abortRequest = &abort},
                  text, endKey);
  EXPECT_TRUE(fake.timedWaits.empty());
  // The empty place still shows the square. A blink would have left a blank there.
  EXPECT_EQ(t.screen().At(5, 10).ch, 254);
}

}  // namespace
}  // namespace suite
