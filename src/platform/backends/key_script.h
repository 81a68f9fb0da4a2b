// The headless key notation: every character stands for itself except a newline (ignored, so
// scripts may span lines) and "{", which starts a named key: {Enter} {Esc} {Bksp} {Tab} {F1}..{F10}
// {PgUp} {PgDn} {Up} {Down} {Left} {Right} {Home} {End} {Ins} {Del}, "{{" for a literal "{",
// {Snap} (write the screen now, consume no key) and {Chr N} for the character with code N. The
// script is UTF-8: a character that code page 437 has stands for that character, one it lacks is
// skipped (the terminal refuses it too), and bytes that are not UTF-8 are an error.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/terminal/keys.h"

namespace suite {

struct ScriptToken {
  enum Kind { kKey, kSnap, kEnd, kError } kind;
  Key key;            // kKey
  std::string error;  // kError: what was wrong
};

// Reads the next token. `next` returns the next byte of the script, or -1 at its end; it is called
// only as far as the token needs, so nothing is read ahead.
ScriptToken ReadScriptToken(const std::function<int()>& next);

}  // namespace suite
