// Turning the bytes a terminal sends into the programs' keys (keys.h).
#pragma once

#include "platform/terminal/keys.h"

namespace suite {

// Where the decoder gets its bytes.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // The next byte (0-255), or -1 when none comes within timeoutMs (-1 waits without limit).
  virtual int Next(int timeoutMs) = 0;
  // Gives one byte back: the next Next returns it at once.
  virtual void Unread(int byte) = 0;
};

// How long a lone Esc waits for the rest of an escape sequence.
constexpr int kEscapeWaitMs = 25;

// The wait the ESCDELAY setting asks for: a whole number of milliseconds from 1 to 1000 (digits
// only). Anything else (unset, empty, 0, a fraction, a word, a number past 1000) leaves
// kEscapeWaitMs.
int EscapeWaitFromSetting(const char* setting);

// Reads one key's bytes and decodes them. The first byte is waited for up to firstWaitMs; the
// bytes after an Esc up to escapeWaitMs each. Returns "" when no byte came, and also when the
// bytes made nothing the programs know (an unknown escape sequence, which is read whole, an Alt
// combination, a character outside code page 437), so "" does not mean that no input waits.
//
// - Printable characters, and UTF-8 characters that code page 437 has, give that character.
// - CR and LF give Enter (13); DEL and BS give Backspace (8); the other control characters give
//   themselves, except NUL, which is dropped.
// - F1-F10, the cursor keys, Home, End, PgUp, PgDn, Ins and Del in the xterm, VT220 and Linux
//   console forms give the extended keys; modifiers (Shift, Ctrl, Alt) are ignored.
// - Alt+1 .. Alt+9 and Alt+0 (Esc followed at once by the digit) give F1 .. F9 and F10, for
//   terminals that keep function keys for themselves.
// - Esc with nothing after it within escapeWaitMs gives Esc; Esc Esc gives Esc and leaves the
//   second one for the next key.
// `refused` (when given) is set when the bytes were a character that code page 437 lacks, which
// the terminal answers with a tone.
Key DecodeKey(ByteReader& in, int firstWaitMs = 0, int escapeWaitMs = kEscapeWaitMs,
              bool* refused = nullptr);

}  // namespace suite
