// The one-line text entry of the file dialogues and of DIFLOAD: overwrite mode, a filter by kind,
// Left and Right, ending on Enter, Esc or one of the caller's extended keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/keys.h"
#include "platform/terminal/terminal.h"

namespace suite {

struct LineInputRequest {
  // On entry the proposed value, on return the edited one; never longer than width.
  std::string text;
  int16_t row = 1, column = 1;  // the screen position of the first place
  int16_t width = 1;            // the number of places
  char kind = 'C';              // 'N' numeric (" 0123456789-+."), 'C' printable characters
  // Scan characters of extended keys that also end the input (empty for Enter and Esc only).
  std::string extraExitKeys;
  // Results: the key that ended the input as read (one character, or NUL and the scan character),
  // and the scan character of the last extended key read (0 when there was none).
  Key lastKeyPressed;
  char lastScan = 0;
};

// The filler that marks free places (small square).
constexpr char kLineInputFiller = '\xFE';

// Edits request.text in place at (row, column) until Enter, Esc or an extra exit key. There is
// no deletion: a text changes only by typing over it. Callers tell Esc from Enter by
// lastKeyPressed.
void LineInput(Terminal& term, LineInputRequest& request);

}  // namespace suite
