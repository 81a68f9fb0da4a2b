/*
 * Lays a message over the bottom row while a printout runs, then puts the row back. Begin takes
 * its snapshot before writing, StopAsked polls for Esc, and End restores the row and returns the
 * other keys in the order they were typed.
 */
#include "platform/terminal/print_watch.h"

#include <string>

#include "platform/terminal/keys.h"

namespace suite {

SavedBottomRow::SavedBottomRow(Terminal& t) : t_(t) {
  const TextScreen& s = t.screen();
  for (int c = 1; c <= TextScreen::kCols; ++c) cells_[c - 1] = s.At(TextScreen::kRows, c);
  if (const GraphicsScreen* g = t.graphics()) {
    graphics_ = true;
    const int y0 = g->CellY(TextScreen::kRows);
    pixels_ = g->Save(0, y0, g->Width() - 1, y0 + g->CellHeight() - 1);
  }
}

void SavedBottomRow::Restore() {
  TextScreen& s = t_.screen();
  const int row = s.CursorRow(), col = s.CursorCol();
  const int fg = s.Foreground(), bg = s.Background();
  for (int c = 1; c <= TextScreen::kCols; ++c) {
    const Cell& cell = cells_[c - 1];
    s.Colour(cell.fg, cell.bg);
    s.Locate(TextScreen::kRows, c);
    s.Print(std::string(1, static_cast<char>(cell.ch)));
  }
  // The loop above writes only the text cells, so the pixels are put back separately, and only if
  // a graphics screen still exists.
  if (graphics_ && t_.graphics() != nullptr) t_.graphics()->Restore(pixels_);
  s.Colour(fg, bg);
  s.Locate(row, col);
}

void TerminalPrintWatch::Begin() {
  under_.clear();
  under_.emplace_back(t_);
  TextScreen& s = t_.screen();
  const int row = s.CursorRow(), col = s.CursorCol();
  const int fg = s.Foreground(), bg = s.Background();
  t_.Colour(0, 7);
  t_.PrintAt(TextScreen::kRows, Terminal::MessageColumn(static_cast<int>(kPrintingText.size())),
             kPrintingText);
  t_.Colour(fg, bg);
  t_.Locate(row, col);
  t_.Present();
}

bool TerminalPrintWatch::StopAsked() {
  for (;;) {
    Key k = t_.KeyIfTyped();
    if (k.empty()) return false;
    if (k.size() == 1 && k[0] == kEsc) return true;
    // Putting the key back at once would loop forever, since KeyIfTyped returns put-back keys
    // first.
    kept_.push_back(k);  // given back to the program after the printout
  }
}

void TerminalPrintWatch::End() {
  if (!under_.empty()) under_.back().Restore();
  under_.clear();
  for (const Key& k : kept_) t_.PutBack(k);
  kept_.clear();
}

}  // namespace suite
