// Editing one field under its kind and picture, the checks on leaving it, the row-25 messages.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "forms/form_engine.h"
#include "platform/core/number_text.h"
#include "platform/runtime/runtime.h"

namespace suite {
namespace {

constexpr char kNoKeyMark = 127;  // in exitKeys: Enter or Down on the last field ends the page

const char* const kNumericOnly = " Only numeric values can be entered here. Please re-enter. ";
const char* const kNumericOrBlank =
    " Only numeric values or blanks can be entered here. Please re-enter. ";

// Fields are numbered from 1, as are positions within a field. The reference belongs to the field
// current at the call, so it must be fetched again after a move changes currentField.
FieldDefinition& Field(FormEngine& e) {
  return e.fields[e.currentField];
}
std::string& Value(FormEngine& e) {
  return e.fieldValues[e.currentField];
}
char PictureAt(const FieldDefinition& f, int position) {
  return f.picture[position - 1];
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void PlaceCursor(FormEngine& e) {
  const FieldDefinition& f = Field(e);
  e.term.Locate(f.row, f.column + e.cursor.position - 1);
  e.term.ShowCursor(true);
}

// Returns length + 1 when only literals remain, and EnterField tests for that.
int FirstPlaceholderFrom(const FieldDefinition& f, int position) {
  while (position <= f.length && !IsPlaceholder(PictureAt(f, position))) ++position;
  return position;
}

// Stops at position 1 without testing it, relying on the picture having at least one placeholder.
int LastPlaceholder(const FieldDefinition& f) {
  int position = f.length;
  while (position > 1 && !IsPlaceholder(PictureAt(f, position))) --position;
  return position;
}

// Entering a field (the start of EditField): the cursor on the field's starting place.
void EnterField(FormEngine& e) {
  const FieldDefinition& f = Field(e);
  FieldCursor& c = e.cursor;
  int point = static_cast<int>(f.picture.find('.'));
  // Without a point the decimal position lies just past the field, so all of it counts as whole
  // digits: "##" gives 3, "###.##" gives 4.
  c.decimalPosition = point == static_cast<int>(std::string::npos) ? f.length + 1 : point + 1;
  if (f.kind == 'N') {
    // A number starts on its units place. While fresh is set, the first digit typed replaces the
    // old number; while positional is clear, further digits push in from the right like on a
    // calculator.
    c.fresh = true;
    c.positional = false;
    c.position = std::max(c.decimalPosition - 1, 1);
  } else {
    c.position = 1;
  }
  // Skips leading literals: in "(X)" the cursor starts at 2.
  c.position = FirstPlaceholderFrom(f, c.position);
  // A picture ending in literals: the cursor stays on the last placeholder.
  if (c.position > f.length) c.position = LastPlaceholder(f);
  c.fieldDone = false;
  PlaceCursor(e);
  e.lastEditedField = e.currentField;
}

void ClearMessage(FormEngine& e) {
  e.messagePending = false;
  e.term.Colour(colour::kWhite, colour::kBlack);
  e.term.ShowCursor(false);
  e.term.PrintAt(25, 1, std::string(79, ' '));
  PlaceCursor(e);
}

// In a number field a sign or blank is accepted only while everything left of the cursor is blank.
// At position 3, "  5.00" takes a minus but " 15.00" refuses it. A text field takes signs, blanks
// and points anywhere.
bool NumericRule(FormEngine& e, char c, bool textField) {
  if (IsDigit(c)) return true;
  if (textField && c == '.') return true;
  if (c == '+' || c == '-' || c == ' ') {
    if (textField || e.cursor.position == 1) return true;
    const std::string& v = Value(e);
    for (int i = 0; i < e.cursor.position - 1; ++i)
      if (v[i] != ' ') return false;
    return true;
  }
  return false;
}

// Leading zeros are restored before the digits are cut up: 50101 becomes 050101 and then 01/01/05.
std::string DateText(float yymmdd) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06ld", static_cast<long>(yymmdd));
  std::string s(digits);
  return s.substr(2, 2) + "/" + s.substr(4, 2) + "/" + s.substr(0, 2);
}

// A wholly blank date passes. Otherwise the parts are reordered to YYMMDD, so that comparing
// numbers compares dates: 12/31/99 becomes 991231, which a float holds exactly.
bool ValidateDate(FormEngine& e, const FieldDefinition& f, std::string v) {
  v.resize(std::max<size_t>(v.size(), 8), ' ');  // laid out MM/DD/YY
  if (v == "  /  /  ") return true;
  const float date = ReadNumber(v.substr(6, 2) + v.substr(0, 2) + v.substr(3, 2));
  const std::string month = v.substr(0, 2);
  // The month must match two characters of the list, so 01 passes while a 1 with a blank beside it
  // does not.
  if (std::string_view("01,02,03,04,05,06,07,08,09,10,11,12").find(month) ==
      std::string_view::npos) {
    ShowMessage(e, "Invalid MONTH in date entered. Please re-enter.");
    return false;
  }
  const std::string day = v.substr(3, 2);
  const float dayNumber = ReadNumber(day);
  if (day.find(' ') != std::string::npos || dayNumber < 1 || dayNumber > 31) {
    ShowMessage(e, "Invalid DAY in date entered.  Please re-enter.");
    return false;
  }
  // Both limits at 0 mean that no range was given.
  if (f.minimum == 0 && f.maximum == 0) return true;
  // A range given in reverse admits every date.
  if (f.maximum < f.minimum) return true;
  if (date >= f.minimum && date <= f.maximum) return true;
  ShowMessage(e,
              "The date should be between " + DateText(f.minimum) + " and " + DateText(f.maximum));
  return false;
}

// The actions of the control keys.
void MoveUp(FormEngine& e) {
  if (!ValidateField(e)) return;
  e.cursor.fieldDone = true;
  e.currentField = e.currentField == 1 ? e.fieldCount : e.currentField - 1;
}

void MoveDown(FormEngine& e) {
  if (!ValidateField(e)) return;
  e.cursor.fieldDone = true;
  if (e.currentField == e.fieldCount) {
    // The mark makes leaving the last field end the page; without it the cursor just goes round to
    // field 1.
    if (e.exitKeys.find(kNoKeyMark) != std::string::npos) e.formDone = true;
    e.currentField = 1;
  } else {
    ++e.currentField;
  }
}

// Steps back over literals to the previous placeholder: in 99/99/99 position 4 goes to 2. A
// literal at position 1 is caught by the next pass, which moves to the field before.
void MoveLeft(FormEngine& e) {
  const FieldDefinition& f = Field(e);
  FieldCursor& c = e.cursor;
  while (true) {
    if (c.position == 1) {
      MoveUp(e);
      return;
    }
    if (f.kind == 'N') {
      char under = Value(e)[c.position - 1];
      // A blank or sign marks the left end of the number, so the cursor goes no further.
      if (under == ' ' || under == '+' || under == '-') return;
    }
    --c.position;
    if (IsPlaceholder(PictureAt(f, c.position))) break;
  }
  PlaceCursor(e);
}

void InsertOrDelete(FormEngine& e, bool insert) {
  FieldCursor& c = e.cursor;
  Value(e) = insert ? InsertInValue(Field(e), Value(e), c.position, c.decimalPosition)
                    : DeleteFromValue(Field(e), Value(e), c.position, c.decimalPosition);
  // Stepping back first makes AdvanceCursor land on the same place again. After Del in a number
  // still filling from the right, it returns to the units place instead.
  --c.position;
  ShowField(e, e.currentField);
  AdvanceCursor(e);
}

void ControlKey(FormEngine& e, char k) {
  const FieldDefinition& f = Field(e);
  FieldCursor& c = e.cursor;
  switch (k) {
    case scan::kRight:
      AdvanceCursor(e);
      break;
    case scan::kLeft:
    case kBackspace:
      MoveLeft(e);
      break;
    case scan::kUp:
      MoveUp(e);
      break;
    case scan::kDown:
    case kEnter:
      MoveDown(e);
      break;
    case scan::kHome:
      c.position = FirstPlaceholderFrom(f, 1);
      PlaceCursor(e);
      break;
    case scan::kEnd:
      c.position = LastPlaceholder(f);
      PlaceCursor(e);
      break;
    case scan::kIns:
      InsertOrDelete(e, true);
      break;
    case scan::kDel:
      InsertOrDelete(e, false);
      break;
    default:
      break;
  }
}

}  // namespace

// Runs until the field is left, then returns with currentField already on the field to edit next,
// or with formDone set when the page ends. The caller finds the key responsible in lastKey.
void EditField(FormEngine& e) {
  EnterField(e);
  FieldCursor& c = e.cursor;
  while (true) {
    const Key key = e.term.WaitKey();
    // The key that clears a message is not swallowed; it goes on to act as usual.
    if (e.messagePending) ClearMessage(e);
    const FieldDefinition& f = Field(e);
    const bool control =
        IsExtended(key) ||
        (key.size() == 1 && (key[0] == kBackspace || key[0] == kEnter || key[0] == kEsc));
    if (control) {
      const char k = key.back();
      // F1 to F10 have no action of their own: they only end the page when it lists them.
      if (f.kind == 'N') {
        if (k == scan::kHome || k == scan::kEnd) continue;
        // These keys show that the old number is to be changed, not replaced, so the next digit
        // overwrites at the cursor instead of wiping the field.
        if (k == scan::kIns || k == scan::kLeft || k == scan::kRight || k == kBackspace) {
          c.positional = true;
          c.fresh = false;
        }
      }
      // A listed exit key leaves at once, without ValidateField. The mark is excluded because it
      // is a setting inside exitKeys and must not match a key with the same code.
      if (k != kNoKeyMark && e.exitKeys.find(k) != std::string::npos) {
        c.fieldDone = true;
        e.formDone = true;
        e.lastKey = k;
        return;
      }
      ControlKey(e, k);
      // The move was refused. Entering the field anew puts the cursor at the start and makes a
      // number fresh, so the right value can be typed straight over the wrong one.
      if (e.messagePending) {
        EnterField(e);
        continue;
      }
      if (c.fieldDone) {
        e.lastKey = k;
        return;
      }
      continue;
    }
    if (key.size() != 1) continue;
    char ch = key[0];
    // The point is already part of the value, so typing it only moves the cursor past it: in
    // "###.##" from position 3 to 5.
    if (f.kind == 'N' && ch == '.') {
      c.fresh = false;
      c.positional = true;
      AdvanceCursor(e);
      continue;
    }
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) continue;  // characters 128-255 are typed like the others
    // The check may change the letter's case in ch, so it has to run before the character is
    // stored.
    if (!CheckKeyAgainstPicture(e, ch)) continue;
    PutKeyInField(e, ch);
    ShowField(e, e.currentField);
    AdvanceCursor(e);
  }
}

// The kinds N, D, M and Y decide by themselves; only for the remaining kind does the picture
// character under the cursor set the rule. A refusal shows its message and leaves the value
// unchanged.
bool CheckKeyAgainstPicture(FormEngine& e, char& c) {
  const FieldDefinition& f = Field(e);
  switch (f.kind) {
    case 'N':
      if (NumericRule(e, c, false)) return true;
      ShowMessage(e, kNumericOnly);
      return false;
    case 'D':
      if (IsDigit(c) || c == ' ') return true;
      ShowMessage(e, kNumericOrBlank);
      return false;
    case 'M':
      if (c == 'M' || c == 'm' || c == 'F' || c == 'f') {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return true;
      }
      ShowMessage(e, " Only 'M' or 'F' can be entered here. Please re-enter. ");
      return false;
    case 'Y':
      if (c == 'Y' || c == 'y' || c == 'N' || c == 'n') {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return true;
      }
      ShowMessage(e, " Only 'Y' or 'N' can be entered here. Please re-enter. ");
      return false;
    default:
      break;
  }
  const char picture = PictureAt(f, e.cursor.position);
  switch (picture) {
    case 'U':
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      return true;
    case 'L':
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return true;
    case 'X':
      return true;
    case '#':
      // As a text field this place also takes points, signs and blanks, unlike '8', which takes
      // digits only.
      if (NumericRule(e, c, true)) return true;
      ShowMessage(e, kNumericOnly);
      return false;
    case '8':
      if (IsDigit(c)) return true;
      ShowMessage(e, kNumericOnly);
      return false;
    case '9':
      if (IsDigit(c) || c == ' ') return true;
      ShowMessage(e, kNumericOrBlank);
      return false;
    default:
      // A definition error no page can reach: the cursor never rests on a literal.
      e.term.Print(std::string("EDIT PICTURE TYPE ") + picture + " NOT FOUND");
      EndProgram(1);
  }
}

void PutKeyInField(FormEngine& e, char c) {
  const FieldDefinition& f = Field(e);
  FieldCursor& cur = e.cursor;
  std::string& v = Value(e);
  const int p = cur.position;
  // Builds a new number around the first character: 7 in "###.##" gives "  7.00". In "##" the same
  // text is cut to " 7", which drops the point and zeros.
  if (f.kind == 'N' && cur.fresh) {
    v = std::string(p - 1, ' ') + c + "." + std::string(f.length, '0');
    v.resize(f.length);
    cur.fresh = false;
  } else if (f.kind != 'N' || cur.positional) {
    v[p - 1] = c;
  } else if (v[0] == ' ') {
    // Room is made by dropping the leading blank, so the digits before the cursor move left and
    // the point stays put: "  7.00" and a 5 give " 75.00".
    v.erase(0, 1);
    v.insert(v.begin() + (p - 1), c);
  } else {
    cur.positional = true;
    v[p - 1] = c;
  }
}

void AdvanceCursor(FormEngine& e) {
  const FieldDefinition& f = Field(e);
  FieldCursor& c = e.cursor;
  if (f.kind == 'N' && !c.positional) {
    // With no leading blank left the whole part is full, so typing switches to overwriting and the
    // cursor moves on: "751.00" sends it past the point to 5, while " 75.00" keeps it at 3.
    if (Value(e)[0] != ' ') {
      c.positional = true;
    } else {
      c.position = std::max(c.decimalPosition - 1, 1);
      PlaceCursor(e);
      return;
    }
  }
  do {
    if (c.position < f.length) {
      ++c.position;
    } else {
      // Nothing but literals to the field's end: back on the last placeholder.
      c.position = LastPlaceholder(f);
      break;
    }
  } while (!IsPlaceholder(PictureAt(f, c.position)));
  PlaceCursor(e);
}

// Opens a place at p and keeps the value's length, so one character is always given up.
std::string InsertInValue(const FieldDefinition& f, std::string v, int p, int decimalPosition) {
  const int n = f.length;
  if (f.kind == 'N' && p < decimalPosition) {
    // Before the point the first character makes room: Ins at position 3 turns " 12.00" into
    // "120.00".
    v.erase(0, 1);
    v.insert(v.begin() + (p - 1), '0');
  } else if (f.kind == 'N' || f.literalCount == 0) {
    // After the point the last character falls off: "  1.25" at position 5 becomes "  1.02".
    v.insert(v.begin() + (p - 1), f.kind == 'N' ? '0' : ' ');
    v.resize(n);
  } else {
    int end = p;  // last position of the run of placeholders from p
    while (end < n && IsPlaceholder(PictureAt(f, end + 1))) ++end;
    // Only the run of placeholders between literals shifts. In 12/31/99 at position 1 the 2 is
    // lost and the result is " 1/31/99", with the slashes in place.
    v.erase(end - 1, 1);
    v.insert(v.begin() + (p - 1), ' ');
  }
  return v;
}

// Closes the place at p and fills up at the far end of the part that moved, so the point and the
// literals keep their positions.
std::string DeleteFromValue(const FieldDefinition& f, std::string v, int p, int decimalPosition) {
  const int n = f.length;
  if (f.kind == 'N' && p < decimalPosition) {
    // Deleting at position 3 turns " 12.00" into "  1.00".
    v.erase(p - 1, 1);
    v.insert(v.begin(), ' ');
  } else if (f.kind == 'N' || f.literalCount == 0) {
    v.erase(p - 1, 1);
    v.push_back(f.kind == 'N' ? '0' : ' ');
  } else {
    int r = 0;
    while (p + r < n && IsPlaceholder(PictureAt(f, p + r + 1))) ++r;
    v.erase(p - 1, 1);
    v.insert(v.begin() + (p - 1 + r), ' ');
  }
  return v;
}

// Runs when the cursor leaves by moving up or down. A number is always held to its limits, so with
// both at 0 only zero passes, unlike a date. The other kinds pass here because their keys were
// checked as they were typed.
bool ValidateField(FormEngine& e) {
  const FieldDefinition& f = Field(e);
  const std::string& v = Value(e);
  if (f.kind == 'N') {
    const float x = ReadNumber(v);
    if (x > f.maximum) {
      ShowMessage(e, " The maximum value allowed in this field is " + NumberText(f.maximum));
      return false;
    }
    if (x < f.minimum) {
      ShowMessage(e, " The minimum value allowed in this field is " + NumberText(f.minimum));
      return false;
    }
    return true;
  }
  if (f.kind == 'D') return ValidateDate(e, f, v);
  return true;
}

// The pending flag set here is how EditField learns that a move was refused and that the next key
// must first clear the row.
void ShowMessage(FormEngine& e, std::string_view message) {
  e.messagePending = true;
  e.term.Tone(500, 55);
  const int column = Terminal::MessageColumn(static_cast<int>(message.size()));
  // Whatever stood on row 25 (the waiting message of the final check) goes first.
  e.term.ShowCursor(false);
  e.term.Colour(colour::kWhite, colour::kBlack);
  e.term.PrintAt(25, 1, std::string(79, ' '));
  e.term.Locate(25, column);
  e.term.Colour(colour::kBlack, colour::kWhite);
  e.term.Print(message);
  PlaceCursor(e);
  // Keys typed ahead are dropped, since the first of them would clear the message before it could
  // be read.
  e.term.DiscardKeys();
}

}  // namespace suite
