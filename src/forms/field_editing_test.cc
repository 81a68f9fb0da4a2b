/*
 * Types keys into small pages and checks what the current field then holds, where the cursor
 * stands, what row 25 says and which key ends the page. The typing tests build a FormRig from
 * definition lines, exit keys and starting values and queue keys with Type or Text. They then call
 * RunOut to look at a page still being edited, or Run to let an exit key end it. The date and
 * message tests fill the engine by hand and call ValidateField or ShowMessage directly, and one
 * insert and delete test works on plain values without an engine. Fields, columns and cursor
 * positions count from 1.
 */
#include <gtest/gtest.h>

#include "forms/form_engine.h"
#include "forms/form_test_rig.h"

namespace suite {
namespace {

using namespace testing_rig;

// Pages built with this exit list carry on through Enter, Down or F1, so a test can stop in the
// middle of an edit.
const std::string kEscOnly(1, kEsc);

// Number entry: each row is the keys typed into a freshly entered field, then the value and the
// cursor position at that moment.
TEST(EditField, NumberEntryIsCalculatorStyleThenPositional) {
  struct Case {
    const char* line;
    const char* initial;
    std::vector<Key> keys;
    const char* value;
    int position;
  };
  const char* twoDigits = R"(30,4,2,"N","##",0,99,15,3,0)";
  const char* twoDecimals = R"(30,4,5,"N","##.##",0,99,15,3,0)";
  const char* threeDigits = R"(30,4,3,"N","###",-99,999,15,3,0)";
  // The first digit replaces the old value of a fresh field and stands on the units place, and the
  // next one pushes it left: with ##, 7 gives " 7" and 3 then gives "73". Once the places are full
  // a digit replaces only the last one, so 9 gives "79" and not "39". A point jumps to the first
  // decimal, place 4 of ##.##, and digits then fill the decimals from left to right.
  const Case cases[] = {
      {twoDigits, "45", {"7"}, " 7", 2},
      {twoDigits, "45", {"7", "3"}, "73", 2},
      {twoDigits, "45", {"7", "3", "9"}, "79", 2},
      {twoDecimals, "", {"5"}, " 5.00", 2},
      {twoDecimals, "", {"5", "."}, " 5.00", 4},
      {twoDecimals, "", {"5", ".", "2"}, " 5.20", 5},
      {twoDecimals, "12.5", {"."}, "12.50", 4},
      {threeDigits, "5", {Left()}, "  5", 2},
      {threeDigits, "5", {Left(), Left(), Left()}, "  5", 2},
      {threeDigits, "5", {Backspace(), Backspace()}, "  5", 2},
      {threeDigits, "7", {"1", "2", "3", "4"}, "124", 3},
      {threeDigits, "45", {Home()}, " 45", 3},
      {threeDigits, "45", {End()}, " 45", 3},
      // A sign only where everything left of the cursor is blank.
      {threeDigits, "", {"-", "5"}, " -5", 3},
      {threeDigits, "12", {"-"}, " 12", 3},
      // Left makes the field positional: the next digit overwrites.
      {threeDigits, "12", {Left(), "9"}, " 92", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " holding [" + c.initial + "], key count " +
                 std::to_string(c.keys.size()));
    FormRig rig({c.line}, kEscOnly, {c.initial});
    rig.Type(c.keys);
    rig.RunOut();
    EXPECT_EQ(rig.Value(1), c.value);
    // The screen is checked apart from the stored value, because a key that changed the value
    // without redrawing the field would pass the check above.
    EXPECT_EQ(rig.Shown(1), c.value);
    EXPECT_EQ(rig.CursorPosition(), c.position);
    // The field starts in column 30, so position 1 is column 30 and position 3 is column 32.
    EXPECT_EQ(rig.term.CursorCol(), 30 + c.position - 1);
  }
}

// The cursor of the fresh field is on the units place with the 1 to its left, so the minus is
// refused even though the range starts at -99.
TEST(EditField, SignAfterDigitsIsRefusedWithTheNumericMessage) {
  FormRig rig({R"(30,4,3,"N","###",-99,999,15,3,0)"}, kEscOnly, {"12"});
  rig.Text("-");
  rig.RunOut();
  EXPECT_NE(rig.StatusRow().find(" Only numeric values can be entered here. Please re-enter."),
            std::string::npos);
}

TEST(EditField, UpDownAndLeftWrapAroundTheFields) {
  struct Case {
    std::vector<Key> keys;
    int field;
  };
  // With only Esc listed, going forwards from field 3 leads to field 1 and going backwards from
  // field 1 leads to field 3. Left and Backspace leave a text field from its first place, so Right
  // followed by Left stays inside field 1.
  const Case
      cases[] =
          {
              {{Up()}, 3},
              {{Down(), Down(), Down()}, 1},
              {{Enter(), Enter()}, 3},
              {{Left()}, 3},
              {{Backspace()}, 3},
              {{Right(), Left()}, 1},
              {{Down(), Left()}, 1},  // field 2 starts behind its literal: Left over it goes up
          };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    // The second line needs the ~ delimiter: its picture "(XX)" contains a closing bracket
    // followed by a quote, which would end a plain raw string too early.
    FormRig rig({R"~(10,5,3,"C","XXX",,,15,3,0)~", R"~(10,6,4,"C","(XX)",,,15,3,2)~",
                 R"(10,7,3,"C","XXX",,,15,3,0)"},
                kEscOnly, {"abc", "", "ghi"});
    rig.Type(c.keys);
    rig.RunOut();
    EXPECT_EQ(rig.engine.currentField, c.field);
  }
}

TEST(EditField, EnterOrDownOnTheLastFieldEndsThePageWhenExitKeysHoldChr127) {
  struct Case {
    Key last;
    char lastKey;
  };
  for (const Case& c : {Case{Down(), scan::kDown}, Case{Enter(), kEnter}}) {
    // The first Down only moves from field 1 to field 2; the second key, pressed on the last
    // field, ends the page. lastKey then holds that key's own code, not 127. The exit list needs
    // braces, since parentheses would read the two values as a repeat count and a fill character.
    FormRig rig({R"(10,5,3,"C","XXX",,,15,3,0)", R"(10,6,3,"C","XXX",,,15,3,0)"},
                std::string{kEsc, 127}, {"abc", "def"});
    rig.Type({Down(), c.last});
    rig.Run();
    EXPECT_EQ(rig.engine.lastKey, c.lastKey);
    EXPECT_EQ(rig.engine.currentField, 2);
    EXPECT_EQ(rig.stores, 1);
  }
}

TEST(EditField, FunctionKeysEndThePageOnlyWhenListed) {
  FormRig rig({R"(10,5,3,"C","XXX",,,15,3,0)"}, std::string{kEsc, scan::kPgUp, scan::kF3}, {"abc"});
  rig.Type({FunctionKey(1), ExtendedKey(scan::kPgDn), FunctionKey(3)});
  rig.Run();
  EXPECT_EQ(rig.engine.lastKey, scan::kF3);
  // F1 and PgDn are read and passed over, and F3 ends the page as the third key. A count below 3
  // would mean that an unlisted key had ended it.
  EXPECT_EQ(rig.backend.keysRead, 3);
}

TEST(EditField, EveryPictureCharacterAndKindAcceptsWhatItShould) {
  const std::string numeric = " Only numeric values can be entered here. Please re-enter.";
  const std::string orBlank =
      " Only numeric values or blanks can be entered here. Please re-enter.";
  struct Case {
    char kind;
    char picture;
    char typed;
    const char* stored;  // the value afterwards ("q" when refused)
    std::string message;
  };
  // For kind C the picture character decides: U and L change the case of letters, # also takes a
  // point, a minus and a blank, 8 takes no blank, and 9 does. For D, M and Y the kind decides
  // although the picture is X, and M and Y store capitals.
  const Case cases[] = {
      {'C', 'U', 'b', "B", ""},
      {'C', 'U', '7', "7", ""},
      {'C', 'L', 'A', "a", ""},
      {'C', 'X', '%', "%", ""},
      {'C', '#', '5', "5", ""},
      {'C', '#', '.', ".", ""},
      {'C', '#', '-', "-", ""},
      {'C', '#', ' ', " ", ""},
      {'C', '#', 'a', "q", numeric},
      {'C', '8', '5', "5", ""},
      {'C', '8', ' ', "q", numeric},
      {'C', '9', ' ', " ", ""},
      {'C', '9', 'x', "q", orBlank},
      {'D', 'X', '3', "3", ""},
      {'D', 'X', ' ', " ", ""},
      {'D', 'X', '/', "q", orBlank},
      {'M', 'X', 'f', "F", ""},
      {'M', 'X', 'm', "M", ""},
      {'M', 'X', 'x', "q", " Only 'M' or 'F' can be entered here. Please re-enter."},
      {'Y', 'X', 'y', "Y", ""},
      {'Y', 'X', 'N', "N", ""},
      {'Y', 'X', 'q', "q", " Only 'Y' or 'N' can be entered here. Please re-enter."},
  };
  for (const Case& c : cases) {
    const std::string line =
        std::string(R"(10,5,1,")") + c.kind + R"(",")" + c.picture + R"(",,,15,3,0)";
    SCOPED_TRACE(line + " typed [" + c.typed + "]");
    // The field starts with "q" so that a refused key leaves a known value behind. In the row that
    // types q into a Y field the value cannot tell the two outcomes apart, so there only the
    // message shows the refusal.
    FormRig rig({line}, kEscOnly, {"q"});
    rig.Text(std::string(1, c.typed));
    rig.RunOut();
    EXPECT_EQ(rig.Value(1), c.stored);
    if (c.message.empty()) {
      EXPECT_EQ(rig.StatusRow(), "");
      EXPECT_TRUE(rig.backend.tones.empty());
    } else {
      EXPECT_NE(rig.StatusRow().find(c.message), std::string::npos) << rig.StatusRow();
      EXPECT_TRUE(rig.engine.messagePending);
    }
  }
}

// A refused key does not count as the first digit of a fresh field, so the 12 stays instead of
// being cleared.
TEST(EditField, NumberFieldRefusesLettersWithTheNumericMessage) {
  FormRig rig({R"(10,5,2,"N","##",0,99,15,3,0)"}, kEscOnly, {"12"});
  rig.Text("a");
  rig.RunOut();
  EXPECT_EQ(rig.Value(1), "12");
  EXPECT_NE(rig.StatusRow().find(" Only numeric values can be entered here."), std::string::npos);
}

TEST(EditField, ControlCharactersAreIgnoredSilently) {
  FormRig rig({R"(10,5,3,"C","XXX",,,15,3,0)"}, kEscOnly, {"abc"});
  // Characters 127, 1 and 31 are dropped without a tone or a message, unlike a printable character
  // that the field refuses, and the cursor stays on place 1.
  rig.Type({"\x7f", "\x01", "\x1f"});
  rig.RunOut();
  EXPECT_EQ(rig.Value(1), "abc");
  EXPECT_EQ(rig.CursorPosition(), 1);
  EXPECT_TRUE(rig.backend.tones.empty());
  EXPECT_FALSE(rig.engine.messagePending);
}

// The characters of code page 437 above ASCII (é, µ, °, ...) are typed like any other.
TEST(EditField, CodePageCharactersAboveAsciiAreTyped) {
  FormRig rig({R"(10,5,3,"C","XXX",,,15,3,0)"}, kEscOnly, {"abc"});
  // Where char is signed these bytes are negative, so a plain "less than blank" test would take
  // them for control characters and drop them.
  rig.Type({"\x82", "\xe6", "\xf8"});
  rig.RunOut();
  EXPECT_EQ(rig.Value(1), "\x82\xe6\xf8");
  EXPECT_TRUE(rig.backend.tones.empty());
}

TEST(EditField, MessageBeepsDiscardsTypedAheadKeysAndTheNextKeyClearsIt) {
  FormRig rig({R"(23,5,1,"N","#",1,4,15,1,0)"}, kEscOnly, {"1"});
  rig.Text("a");
  // The 3 and 4 wait behind the refused letter and are thrown away when the message appears. F1 is
  // queued separately and arrives afterwards; it is not an exit key here, so all it does is clear
  // the message.
  rig.backend.TypeAhead("3");
  rig.backend.TypeAhead("4");
  rig.Type({FunctionKey(1)});
  rig.RunOut();
  ASSERT_EQ(rig.backend.tones.size(), 1u);
  EXPECT_EQ(rig.backend.tones[0].hz, 500);
  EXPECT_EQ(rig.backend.tones[0].ms, 55);
  EXPECT_EQ(rig.backend.keysDiscarded, 2);
  EXPECT_EQ(rig.Value(1), "1");  // neither 3 nor 4 arrived
  EXPECT_FALSE(rig.engine.messagePending);
  EXPECT_EQ(rig.StatusRow(), "");
  // The cursor is back in the field.
  EXPECT_EQ(rig.term.CursorRow(), 5);
  EXPECT_EQ(rig.term.CursorCol(), 23);
}

TEST(EditField, AFailedCheckOnLeavingReentersTheFieldFresh) {
  FormRig rig({R"(30,4,2,"N","##",3,50,15,3,0)", R"(10,5,3,"C","XXX",,,15,3,0)"}, kEscOnly,
              {"45", "abc"});
  // 2 is below the minimum of 3, so Down does not reach field 2 and the message is shown in field
  // 1.
  rig.Type({"2", Down()});
  rig.RunOut();
  EXPECT_EQ(rig.engine.currentField, 1);
  EXPECT_NE(rig.StatusRow().find(" The minimum value allowed in this field is  3"),
            std::string::npos);
  rig.Type({"7", Down()});
  rig.RunOut();
  EXPECT_EQ(rig.Value(1), " 7");  // not 27: the field started again fresh
  EXPECT_EQ(rig.engine.currentField, 2);
}

TEST(ValidateField, DatesAreCheckedForMonthDayAndRange) {
  const std::string month = "Invalid MONTH in date entered. Please re-enter.";
  const std::string day = "Invalid DAY in date entered.  Please re-enter.";
  struct Case {
    // The limits are dates written as yymmdd numbers: 900101 is 01/01/90, and 50101 is 01/01/05
    // with the leading zero of the year gone. A float holds whole numbers of this size exactly.
    float minimum, maximum;
    const char* value;
    std::string message;  // empty when the date passes
  };
  // Month and day need two digits, so a blank in place of the leading zero fails. The day is
  // checked against 31 whatever the month, which lets 02/31/90 pass. Limits of 0 and 0 set no
  // range, and an empty date passes even when there is one.
  const Case cases[] = {
      {0, 0, "  /  /  ", ""},
      {0, 0, "13/01/90", month},
      {0, 0, "00/10/90", month},
      {0, 0, " 1/10/90", month},
      {0, 0, "02/31/90", ""},
      {0, 0, "02/00/90", day},
      {0, 0, "02/ 1/90", day},
      {0, 0, "12/32/90", day},
      {900101, 901231, "06/15/90", ""},
      {900101, 901231, "01/15/91", "The date should be between 01/01/90 and 12/31/90"},
      {50101, 51231, "01/01/06", "The date should be between 01/01/05 and 12/31/05"},
      {900101, 901231, "  /  /  ", ""},
      {991231, 100101, "06/15/95", ""},  // a range in reverse admits every date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " in " + std::to_string(c.minimum) + ".." +
                 std::to_string(c.maximum));
    // No page is run, so the engine gets its field count, current field, definition and value by
    // hand. The limits are set after parsing because the definition line leaves them empty.
    FormRig rig({R"(20,9,8,"D","99/99/99",,,15,3,2)"}, kEscOnly, {});
    FormEngine& e = rig.engine;
    e.fieldCount = 1;
    e.currentField = 1;
    e.fields[1] = ParseFieldDefinition(R"(20,9,8,"D","99/99/99",,,15,3,2)");
    e.fields[1].minimum = c.minimum;
    e.fields[1].maximum = c.maximum;
    e.fieldValues[1] = c.value;
    EXPECT_EQ(ValidateField(e), c.message.empty());
    EXPECT_EQ(e.messagePending, !c.message.empty());
    if (!c.message.empty()) {
      EXPECT_NE(rig.StatusRow().find(c.message), std::string::npos) << rig.StatusRow();
    }
  }
}

TEST(ShowMessage, CentresOnRowTwentyFiveBlackOnWhiteWithHalvesToEven) {
  struct Case {
    std::string message;
    int column;
  };
  // The column is (81 - length) / 2. Rounding halves up would put the third message in column 19,
  // and cutting them off would put the first in column 17; only rounding to the even number gives
  // 18 for both.
  const Case cases[] = {
      {" The maximum value allowed in this field is  4", 18},   // (81-46)/2 = 17.5
      {"Invalid MONTH in date entered. Please re-enter.", 17},  // 17
      {std::string(44, 'x'), 18},                               // 18.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FormRig rig({R"(23,5,1,"N","#",1,4,15,1,0)"}, kEscOnly, {"1"});
    rig.engine.fieldCount = 1;
    rig.engine.fields[1] = ParseFieldDefinition(R"(23,5,1,"N","#",1,4,15,1,0)");
    ShowMessage(rig.engine, c.message);
    EXPECT_EQ(rig.StatusRow(), std::string(c.column - 1, ' ') + c.message);
    EXPECT_EQ(rig.term.screen().At(25, c.column).fg, 0);
    EXPECT_EQ(rig.term.screen().At(25, c.column).bg, 7);
    EXPECT_EQ(rig.backend.discards, 1);
  }
}

TEST(InsertAndDelete, WorkByKindAndLiterals) {
  struct Case {
    const char* line;
    const char* value;
    bool insert;
    int position;
    const char* result;
  };
  const char* number = R"(1,1,6,"N","###.##",0,999,15,3,0)";
  const char* text = R"(1,1,5,"C","XXXXX",,,15,3,0)";
  const char* literals = R"(1,1,6,"C","XX-XXX",,,15,3,1)";
  // In a number the digits before the point move left to let a 0 in at the cursor and move right
  // to close a gap, while decimals move the other way, so the point stays put. In text, characters
  // move only as far as the next literal: Ins at place 1 of AB-CDE loses the B and leaves CDE
  // alone.
  const Case cases[] = {
      {number, " 12.50", true, 3, "120.50"},  // on the units place: times ten
      {number, " 12.50", true, 2, "102.50"},    {number, " 12.50", true, 5, " 12.05"},
      {number, " 12.57", true, 6, " 12.50"},    {number, " 12.50", false, 3, "  1.50"},
      {number, " 12.50", false, 2, "  2.50"},   {number, " 12.57", false, 5, " 12.70"},
      {text, "ABCDE", true, 2, "A BCD"},        {text, "ABCDE", false, 2, "ACDE "},
      {text, "ABCDE", false, 5, "ABCD "},       {literals, "AB-CDE", true, 1, " A-CDE"},
      {literals, "AB-CDE", true, 4, "AB- CD"},  {literals, "AB-CDE", true, 6, "AB-CD "},
      {literals, "AB-CDE", false, 1, "B -CDE"}, {literals, "AB-CDE", false, 2, "A -CDE"},
      {literals, "AB-CDE", false, 4, "AB-DE "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.insert ? " Ins at " : " Del at ") +
                 std::to_string(c.position));
    const FieldDefinition f = ParseFieldDefinition(c.line);
    // The point of ###.## is at place 4. Text has none, which is passed as the place just past the
    // end of the field.
    const int point = f.kind == 'N' ? 4 : f.length + 1;
    EXPECT_EQ(c.insert ? InsertInValue(f, c.value, c.position, point)
                       : DeleteFromValue(f, c.value, c.position, point),
              c.result);
  }
}

TEST(InsertAndDelete, KeepTheCursorInPlaceAndRedrawTheField) {
  struct Case {
    const char* line;
    const char* initial;
    std::vector<Key> keys;
    const char* value;
    int position;
  };
  // A fresh number field starts on its units place, here 3, and a text field on place 1. In the
  // third row two Rights lead from 1 to 2 and then over the hyphen to 4, where Ins puts the blank.
  const Case cases[] = {
      {R"(10,5,6,"N","###.##",0,999,15,3,0)", "12.5", {Ins()}, "120.50", 3},
      {R"(10,5,6,"N","###.##",0,999,15,3,0)", "12.5", {Del()}, "  1.50", 3},
      {R"(10,5,6,"C","XX-XXX",,,15,3,1)", "AB-CDE", {Right(), Right(), Ins()}, "AB- CD", 4},
      {R"(10,5,6,"C","XX-XXX",,,15,3,1)", "AB-CDE", {Del()}, "B -CDE", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " " + c.initial);
    FormRig rig({c.line}, kEscOnly, {c.initial});
    rig.Type(c.keys);
    rig.RunOut();
    EXPECT_EQ(rig.Value(1), c.value);
    EXPECT_EQ(rig.Shown(1), c.value);
    EXPECT_EQ(rig.CursorPosition(), c.position);
  }
}

}  // namespace
}  // namespace suite
