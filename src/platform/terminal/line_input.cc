/*
 * Edits one row of places in a single blocking loop. The text is clipped and drawn once with
 * filler, then each key moves the place p, overwrites at p or ends the loop. The request carries
 * both the input and the results, and other keys are dropped.
 */
#include "platform/terminal/line_input.h"

#include <string_view>

namespace suite {
namespace {

bool Accepted(char kind, char c) {
  if (kind == 'N') return std::string_view(" 0123456789-+.").find(c) != std::string_view::npos;
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 32 && u <= 126;
}

}  // namespace

void LineInput(Terminal& term, LineInputRequest& r) {
  const int width = r.width < 1 ? 1 : r.width;
  if (static_cast<int>(r.text.size()) > width) r.text.resize(width);
  int p = 1;
  r.lastScan = 0;
  term.PrintAt(r.row, r.column, r.text + std::string(width - r.text.size(), kLineInputFiller));
  for (;;) {
    term.Locate(r.row, r.column + p - 1);
    Key k = term.WaitKey();
    if (IsExtended(k)) {
      r.lastScan = k[1];
      if (k[1] == scan::kLeft) {
        if (p > 1) --p;
      } else if (k[1] == scan::kRight) {
        if (p < width) ++p;
      } else if (r.extraExitKeys.find(k[1]) != std::string::npos) {
        r.lastKeyPressed = k;
        return;
      }
      continue;
    }
    if (k.size() != 1) continue;
    char c = k[0];
    if (Accepted(r.kind, c)) {
      term.Print(k);
      // Right can move p beyond a short text; the character then joins its end: AB with p at 4
      // becomes ABX.
      if (static_cast<int>(r.text.size()) >= p)
        r.text[p - 1] = c;
      else
        r.text += c;
      if (p < width) ++p;
    } else if (c == kEnter || c == kEsc) {
      r.lastKeyPressed = k;
      return;
    }
  }
}

}  // namespace suite
