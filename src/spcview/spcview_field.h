// The report program's one-field inputs: the shared field input, numeric, with the block's
// display type, and the ending key sorted out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/keys.h"
#include "platform/terminal/terminal.h"

namespace suite {

struct SpcviewState;

struct FieldAnswer {
  std::string text;  // the edited text, upper case
  Key endKey;        // Enter or Esc (one character), or NUL and the scan character
  // The scan character of the function key that ended the input, 0 for Enter and Esc.
  char Scan() const { return endKey.size() == 2 ? endKey[1] : 0; }
};

// Reads one numeric field at (row, column) of `length` places starting with `start`; the
// function keys whose scan characters are in endKeys also end it.
FieldAnswer AskField(Terminal& t, const SpcviewState& s, int row, int column, int length,
                     std::string start, std::string_view endKeys);

// The menu's selection field (row 16, column 68): asked again until `accept` takes the number
// typed, which is returned with lastScan 0. A function key of endKeys (F1, F2 or F10) ends it
// instead: nothing is returned and lastScan holds the key's scan code (59, 60 or 68).
std::optional<int> AskMenuSelection(Terminal& t, SpcviewState& s, std::string_view endKeys,
                                    const std::function<bool(int)>& accept);

}  // namespace suite
