// Running a page: set-up, definitions, frame, fields fitted to their pictures, the final check.
#include <algorithm>
#include <string>

#include "forms/form_engine.h"
#include "platform/core/number_text.h"

namespace suite {
namespace {

// Positions in pictures and values count from 1, as on the screen.
int PositionOf(std::string_view text, char c) {
  size_t at = text.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Puts the whole part right-aligned before the point and the decimals after it, then cuts or pads
// the text to the field's length. Whole-number pictures take the same path: their text ends in a
// point that the last cut removes, so 7 in ## becomes " 7." and then " 7".
std::string FormatNumber(const FieldDefinition& f, std::string value) {
  const int length = f.length;
  const int point = PositionOf(f.picture, '.');
  int decimals = point == 0 ? length : length - point;
  if (!value.empty() && value[0] == ' ') value.erase(0, 1);
  int width;
  if (decimals == length) {
    decimals = 0;
    width = length;
  } else {
    width = length - decimals - 1;
  }
  std::string text;
  // Empty and blank values also read as 0, so an unset field shows 0 instead of staying blank.
  if (ReadNumber(value) == 0) {
    text = std::string(std::max(width - 1, 0), ' ') + "0." + std::string(decimals, '0');
  } else {
    int p = PositionOf(value, '.');
    // Without a point the first length characters count as the whole part, so 123 in ## keeps 12.
    // With one, the last digits before it are kept, so 123.5 in ##.## gives 23.50.
    if (p == 0) p = length + 1;
    std::string integer = std::string(width, ' ') + value.substr(0, p - 1);
    integer = integer.substr(integer.size() - width);
    // The test keeps substr from throwing when p lies beyond the end of a value without a point.
    std::string after = static_cast<size_t>(p) < value.size() ? value.substr(p) : std::string();
    text = integer + "." + after + std::string(decimals, '0');
  }
  text.resize(length, ' ');
  return text;
}

}  // namespace

std::string FormatFieldValue(const FieldDefinition& f, std::string value) {
  if (f.kind == 'N') return FormatNumber(f, std::move(value));
  value.resize(f.length, ' ');
  if ((f.kind == 'C' || f.kind == 'D') && f.literalCount != 0) {
    int count = 0;
    for (size_t i = 0; i < f.picture.size() && count < f.literalCount; ++i) {
      if (IsPlaceholder(f.picture[i])) continue;
      value[i] = f.picture[i];
      ++count;
    }
  }
  return value;
}

// Prints the value as it stands, so it must already be fitted: a shorter one would leave old
// characters at the end of the field.
void ShowField(FormEngine& e, int i) {
  const FieldDefinition& f = e.fields[i];
  e.term.Colour(f.foreground, f.background);
  e.term.ShowCursor(false);
  e.term.Locate(f.row, f.column);
  e.term.Print(e.fieldValues[i]);
}

void FormatAndShowAllFields(FormEngine& e) {
  for (int i = 1; i <= e.fieldCount; ++i) {
    e.fieldValues[i] = FormatFieldValue(e.fields[i], std::move(e.fieldValues[i]));
    ShowField(e, i);
  }
}

void LoadFieldDefinitions(FormEngine& e, const PageDescriptor& d) {
  if (d.fieldCount < 0 || d.fieldCount > kMaxFields)
    throw std::logic_error("page field count outside 0-52: " + std::to_string(d.fieldCount));
  // A sample grid needs at most two lines, one for field 1 and one shared by the rest.
  const size_t linesNeeded = d.sampleGrid ? (d.fieldCount > 1 ? 2 : d.fieldCount) : d.fieldCount;
  if (d.definitionLines.size() < linesNeeded)
    throw std::logic_error("page has " + std::to_string(d.definitionLines.size()) +
                           " definition lines for " + std::to_string(d.fieldCount) + " fields");
  e.fieldCount = d.fieldCount;
  e.exitKeys = d.exitKeys;
  for (int i = 1; i <= e.fieldCount; ++i) {
    const size_t line = d.sampleGrid ? (i == 1 ? 0 : 1) : i - 1;
    e.fields[i] = ParseFieldDefinition(d.definitionLines[line]);
  }
  if (d.sampleGrid) {
    for (int k = 2; k <= e.fieldCount; ++k) {
      e.fields[k].column = SampleGridColumn(k);
      e.fields[k].row = SampleGridRow(k);
    }
  }
}

void EditScreen(FormEngine& e, int16_t page, PageDescriptor& d) {
  e.currentPage = page;
  if (!e.keepScreen) {
    if (e.currentPage != e.lastDrawnPage) {
      // The set-up may change the field count and the lines in d, so it has to run before they are
      // read.
      if (d.setUpPage) d.setUpPage(d);
      LoadFieldDefinitions(e, d);
      if (d.pageFrame) d.pageFrame();
    }
    if (e.resetRequested && d.resetPageData) d.resetPageData();
    // Without this, a field that loadPageFields does not set would keep its value from the page
    // before.
    for (int i = 1; i <= e.fieldCount; ++i) e.fieldValues[i].clear();
    if (d.loadPageFields) d.loadPageFields(e.fieldValues);
    FormatAndShowAllFields(e);
    if (d.showPageExtras) d.showPageExtras();
    e.currentField = 1;
    e.lastDrawnPage = e.currentPage;
  }
  e.term.Colour(colour::kWhite, colour::kBlack);
  e.term.PrintAt(25, 1, e.blankLine);
  // A page without fields returns here, so nothing is stored and lastKey keeps its old value.
  if (e.fieldCount == 0) return;
  e.term.CursorShape(0, 13);

  e.formDone = false;
  while (true) {
    while (!e.formDone) EditField(e);
    if (e.showCheckingMessage) {
      e.term.Colour(colour::kWhite, colour::kBlack);
      e.term.PrintAt(25, 1, e.blankLine);
      e.term.PrintAt(25, 15, "... Please WAIT A Moment While Checking Fields ...");
      e.term.Present();
    }
    bool allPass = true;
    // The loop runs on currentField itself, so a failed check leaves it at the failing field and
    // editing resumes there.
    for (e.currentField = 1; e.currentField <= e.fieldCount; ++e.currentField) {
      if (!ValidateField(e)) {
        allPass = false;
        break;
      }
    }
    if (allPass && d.checkPage && !d.checkPage()) allPass = false;
    if (allPass) break;
    e.formDone = false;
  }
  // The check has moved currentField, so it is set back to the field where the exit key was
  // pressed; a later call with keepScreen goes on from there.
  e.currentField = e.lastEditedField;
  if (d.storePageFields) d.storePageFields(e.fieldValues);
}

}  // namespace suite
