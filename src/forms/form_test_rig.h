// A one-page form on a fake keyboard, for the engine's unit tests.
#pragma once

#include <string>
#include <vector>

#include "forms/form_engine.h"
#include "platform/terminal/fake_backend.h"
#include "platform/terminal/terminal.h"

namespace suite::testing_rig {

inline Key Up() {
  return ExtendedKey(scan::kUp);
}
inline Key Down() {
  return ExtendedKey(scan::kDown);
}
inline Key Left() {
  return ExtendedKey(scan::kLeft);
}
inline Key Right() {
  return ExtendedKey(scan::kRight);
}
inline Key Home() {
  return ExtendedKey(scan::kHome);
}
inline Key End() {
  return ExtendedKey(scan::kEnd);
}
inline Key Ins() {
  return ExtendedKey(scan::kIns);
}
inline Key Del() {
  return ExtendedKey(scan::kDel);
}
inline Key PgUp() {
  return ExtendedKey(scan::kPgUp);
}
// Esc, Enter and Backspace reach the engine as characters, the keys above as scan codes, so an
// exit-key list names Esc as character 27.
inline Key Esc() {
  return CharKey(kEsc);
}
inline Key Enter() {
  return CharKey(kEnter);
}
inline Key Backspace() {
  return CharKey(kBackspace);
}

// The hooks capture this and engine refers to term, so a rig must stay where it was built: the
// hooks of a copy would still act on the original. The members are declared in the order they
// depend on each other, backend first.
struct FormRig {
  FakeBackend backend;
  Terminal term{backend};
  FormEngine engine{term};
  PageDescriptor page;
  std::vector<std::string> values;  // the program's variables, one per field
  FieldValues stored{};
  // Hook calls since construction; no run sets them back, so a test of a second run compares
  // against the earlier counts.
  int setUps = 0, frames = 0, resets = 0, loads = 0, extras = 0, stores = 0;

  FormRig(std::vector<std::string> lines, std::string exitKeys, std::vector<std::string> initial,
          bool sampleGrid = false)
      : values(std::move(initial)) {
    page.setUpPage = [this, lines, exitKeys, sampleGrid](PageDescriptor& d) {
      ++setUps;
      d.definitionLines = lines;
      // A sample grid has two definition lines however many fields it shows, so its count comes
      // from the values: 50 values give 50 fields.
      d.fieldCount = static_cast<int16_t>(sampleGrid ? values.size() : lines.size());
      d.sampleGrid = sampleGrid;
      d.exitKeys = exitKeys;
    };
    page.pageFrame = [this] {
      ++frames;
      term.Colour(15, 9);
      term.Cls();
    };
    page.resetPageData = [this] { ++resets; };
    page.loadPageFields = [this](FieldValues& v) {
      ++loads;
      // values counts from 0 and the engine's table from 1, so values[0] goes to field 1. More
      // than 52 values would write past the table.
      for (size_t i = 0; i < values.size(); ++i) v[i + 1] = values[i];
    };
    page.showPageExtras = [this] { ++extras; };
    page.storePageFields = [this](const FieldValues& v) {
      ++stores;
      stored = v;
      // Edits carry over: a later run that loads the page starts from what this one stored.
      for (size_t i = 0; i < values.size(); ++i) values[i] = v[i + 1];
    };
  }

  void Type(const std::vector<Key>& keys) { backend.Type(keys); }
  void Text(const std::string& text) { backend.TypeText(text); }

  // Runs the page to its end.
  void Run(int16_t pageNumber = 1) { EditScreen(engine, pageNumber, page); }
  // Runs the page until the typed keys are used up and leaves the engine mid-edit.
  void RunOut(int16_t pageNumber = 1) {
    try {
      EditScreen(engine, pageNumber, page);
    } catch (const FakeBackend::OutOfKeys&) {
      return;
    }
    // Reached only when EditScreen returns, so a page that ends early fails the test instead of
    // passing as mid-edit.
    throw std::logic_error("the page ended before the keys ran out");
  }

  const std::string& Value(int i) const { return engine.fieldValues[i]; }
  // The field's text as the screen shows it.
  std::string Shown(int i) const {
    const FieldDefinition& f = engine.fields[i];
    // Columns count from 1 and substr from 0: column 16 with length 10 takes indexes 15 to 24.
    return term.screen().RowText(f.row).substr(f.column - 1, f.length);
  }
  // Row 25 without trailing blanks.
  std::string StatusRow() const {
    std::string s = term.screen().RowText(25);
    // On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the whole string is
    // erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  int CursorPosition() const { return engine.cursor.position; }
};

}  // namespace suite::testing_rig
