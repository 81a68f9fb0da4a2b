// The screen-form engine: form pages built from field-definition lines, field editing under
// pictures, validation and the row-25 messages.
//
// A program owns one FormEngine (the engine's state between calls) and one PageDescriptor per page
// number. It sets `keepScreen` and `resetRequested` as it needs, calls EditScreen for a page, then
// acts on `lastKey` (and `currentField`, the last edited field). Fields and their values are
// indexed 1 .. fieldCount; element 0 of the tables is unused.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal.h"

namespace suite {

constexpr int kMaxFields = 52;

// One input field, in the order of the items of a definition line.
struct FieldDefinition {
  int16_t column = 0;   // 1-80, the field's first character
  int16_t row = 0;      // 1-25
  int16_t length = 0;   // equals the picture's length, at most 78
  char kind = 'C';      // 'C' text, 'N' number, 'D' date, 'M' M or F, 'Y' Y or N
  std::string picture;  // placeholders U L X # 8 9; anything else is a literal
  float minimum = 0;    // 'N': smallest value; 'D': earliest date as YYMMDD
  float maximum = 0;    // 'N': largest value; 'D': latest date as YYMMDD
  int16_t foreground = 0;
  int16_t background = 0;
  int16_t literalCount = 0;  // literal characters in a 'C' or 'D' picture
  bool operator==(const FieldDefinition&) const = default;
};

// Reads one definition line: ten comma-separated items, kind and picture in double quotes, an
// empty number item meaning 0 (16,6,10,"C","XXXXXXXXXX",,,15,3,0). A malformed line is a
// programming error: std::logic_error naming the line.
FieldDefinition ParseFieldDefinition(std::string_view line);

// True for the characters the user types into: U L X # 8 9.
bool IsPlaceholder(char pictureChar);

using FieldValues = std::array<std::string, kMaxFields + 1>;

// One form page. SetUpPage fills fieldCount, definitionLines, sampleGrid and exitKeys; the
// engine reads the lines right after it. Any hook may be left empty.
struct PageDescriptor {
  int16_t fieldCount = 0;  // 0 .. 52; a page of 0 fields is shown but not edited
  // One line per field; on a sample-grid page two lines: field 1's own line and the one
  // sample-reading line that fields 2 .. fieldCount all use.
  std::vector<std::string> definitionLines;
  bool sampleGrid = false;
  // Keys ending the page: ordinary characters as typed (Esc as character 27), extended keys by
  // their scan characters. Character 127 marks that Enter or Down on the last field also ends
  // the page.
  std::string exitKeys;

  std::function<void(PageDescriptor&)> setUpPage;
  std::function<void()> resetPageData;
  std::function<void(FieldValues&)> loadPageFields;  // numbers as their text
  std::function<void()> showPageExtras;
  std::function<void(const FieldValues&)> storePageFields;
  // Run once every field has passed its check at the end of the page: false (after its
  // ShowMessage, with currentField set to the field to correct) sends the user back to editing.
  std::function<bool()> checkPage;
  // The calling program's page frame: clears the screen and draws the page's fixed text. Run
  // after the definitions of a new page are loaded.
  std::function<void()> pageFrame;
};

// The cursor state of the field being edited.
struct FieldCursor {
  int position = 1;         // 1 .. length, on a placeholder while waiting for a key
  int decimalPosition = 0;  // 'N': position of "." in the picture, or length + 1
  bool fresh = false;       // 'N': the next accepted character replaces the whole value
  bool positional = false;  // 'N': keys overwrite at the cursor (else calculator entry)
  bool fieldDone = false;
};

struct FormEngine {
  explicit FormEngine(Terminal& t) : term(t) {}

  Terminal& term;
  int16_t currentPage = 0;
  int16_t lastDrawnPage = 0;  // page whose definitions are loaded; 0 at start
  bool keepScreen = false;    // go back into the page without set-up or redraw
  bool resetRequested = false;
  int16_t currentField = 1;
  int16_t lastEditedField = 1;
  // The key that ended the last edited field: the character, or the scan character of an
  // extended key (kEsc, scan::kPgUp, kEnter, scan::kDown, ...).
  char lastKey = 0;
  bool messagePending = false;  // a message stands on row 25
  bool formDone = false;
  std::string blankLine = std::string(78, ' ');
  // Whether the check of all fields announces itself on row 25 (TESTPICK's page does not).
  bool showCheckingMessage = true;

  // The loaded page.
  int16_t fieldCount = 0;
  std::string exitKeys;
  std::array<FieldDefinition, kMaxFields + 1> fields{};
  FieldValues fieldValues{};
  FieldCursor cursor;
};

// Runs one page: set-up and frame when the page is new, reset, load, show, edit until an exit
// key, check every field, store. Results: engine.lastKey, engine.currentField (the last edited
// field) and the values handed to the StorePageFields hook.
void EditScreen(FormEngine& engine, int16_t page, PageDescriptor& descriptor);

// Steps of EditScreen.
void LoadFieldDefinitions(FormEngine& engine, const PageDescriptor& descriptor);
void FormatAndShowAllFields(FormEngine& engine);
// The value fitted to the field: cut or padded, literals put in, numbers aligned.
std::string FormatFieldValue(const FieldDefinition& field, std::string value);
void ShowField(FormEngine& engine, int field);

// Field editing: EditField edits engine.currentField and returns after a move to another field
// or an exit key (engine.formDone). ValidateField checks engine.currentField; on failure it shows
// the message (messagePending) and returns false.
void EditField(FormEngine& engine);
bool ValidateField(FormEngine& engine);
void ShowMessage(FormEngine& engine, std::string_view message);

// Steps of EditField, working on engine.currentField and engine.cursor.
// Returns false (after its message) when the character is refused; may change its case.
bool CheckKeyAgainstPicture(FormEngine& engine, char& c);
void PutKeyInField(FormEngine& engine, char c);
void AdvanceCursor(FormEngine& engine);

// Ins and Del on a value at position p (1-based), as the field's kind and literals say.
// decimalPosition is for 'N' fields (position of "." in the picture, or length + 1).
std::string InsertInValue(const FieldDefinition& field, std::string value, int p,
                          int decimalPosition);
std::string DeleteFromValue(const FieldDefinition& field, std::string value, int p,
                            int decimalPosition);

// The position of sample-grid field k (2 .. 51): six columns of 18 rows from row 5.
inline int16_t SampleGridColumn(int k) {
  return static_cast<int16_t>((k - 2) / 18 * 12 + 7);
}
inline int16_t SampleGridRow(int k) {
  return static_cast<int16_t>((k - 2) % 18 + 5);
}

}  // namespace suite
