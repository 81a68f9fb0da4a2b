#include "platform/terminal/terminal.h"

#include <algorithm>

namespace suite {

void Terminal::Print(std::string_view text) {
  if (!graphics_) {
    screen_.Print(text);
    return;
  }
  // Character by character, so that each lands in the cell the text screen's rules put it in.
  for (char ch : text) {
    int row = screen_.CursorRow(), col = screen_.CursorCol();
    screen_.Print(std::string_view(&ch, 1));
    graphics_->PutChar(row, col, static_cast<uint8_t>(ch));
  }
}

void Terminal::PrintLine(std::string_view text) {
  if (!graphics_) {
    screen_.PrintLine(text);
    return;
  }
  int startRow = screen_.CursorRow();
  Print(text);
  // The line end of the text screen: a write that wrapped exactly onto the next row has ended it.
  bool wrapped = screen_.CursorRow() > startRow && screen_.CursorCol() == 1 && !text.empty();
  if (!wrapped) screen_.PrintLine("");
}

void Terminal::Cls() {
  screen_.Cls();
  if (graphics_) graphics_->Clear();
}

void Terminal::SetGraphicsMode(GraphicsMode mode) {
  if (mode == GraphicsMode::kText) {
    graphics_.reset();
  } else {
    graphics_ = std::make_unique<GraphicsScreen>(mode);
  }
  backend_.ShowGraphics(graphics_.get());
  screen_.Cls();
}

int Terminal::MessageColumn(int length) {
  const int twice = 81 - length;
  int column = twice / 2;
  if (twice % 2 != 0 && column % 2 != 0) ++column;
  return std::max(column, 1);
}

void Terminal::ShowNote(std::string_view text, bool failure) {
  if (noteShown_) TakeDownNote();
  note_ = std::string(text.substr(0, TextScreen::kCols - 1));
  noteTone_ = failure;
}

void Terminal::PutUpNote() {
  if (note_.empty() || noteShown_) return;
  for (int c = 1; c <= TextScreen::kCols; ++c) underNote_[c - 1] = screen_.At(TextScreen::kRows, c);
  const int row = screen_.CursorRow(), col = screen_.CursorCol();
  const int fg = screen_.Foreground(), bg = screen_.Background();
  // The text the note lands on goes with it, so that no piece of it shows beside the note
  // ("<F3> PNOT PRINTED PRINT SCREEN"): the words it overlaps, and the words joined to them by
  // single blanks, are blanked in their own colours. Frame lines and other drawing characters
  // are no words and stay.
  const int first = MessageColumn(static_cast<int>(note_.size()));
  const int last = first + static_cast<int>(note_.size()) - 1;
  auto isText = [&](int c) {
    const uint8_t ch = screen_.At(TextScreen::kRows, c).ch;
    return ch > ' ' && ch < 127;
  };
  auto joined = [&](int c, int step) {  // the next cell outward belongs to the text
    const int next = c + step, after = c + 2 * step;
    if (next < 1 || next > TextScreen::kCols) return false;
    if (isText(next)) return true;
    return after >= 1 && after <= TextScreen::kCols && isText(after) && isText(c);
  };
  int from = first, to = std::min(last, static_cast<int>(TextScreen::kCols));
  bool touches = false;
  for (int c = from; c <= to; ++c) touches = touches || isText(c);
  if (touches) {
    while (joined(from, -1)) --from;
    while (joined(to, 1)) ++to;
    for (int c = from; c <= to; ++c) {
      const Cell& cell = screen_.At(TextScreen::kRows, c);
      if (!isText(c) && cell.ch != ' ') continue;
      screen_.Colour(cell.fg, cell.bg);
      PrintAt(TextScreen::kRows, c, " ");
    }
  }
  screen_.Colour(colour::kBlack, colour::kWhite);
  PrintAt(TextScreen::kRows, first, note_);
  screen_.Colour(fg, bg);
  screen_.Locate(row, col);
  noteShown_ = true;
  if (noteTone_) backend_.Tone(500, 55);
}

void Terminal::TakeDownNote() {
  const int row = screen_.CursorRow(), col = screen_.CursorCol();
  const int fg = screen_.Foreground(), bg = screen_.Background();
  for (int c = 1; c <= TextScreen::kCols; ++c) {
    const Cell& cell = underNote_[c - 1];
    screen_.Colour(cell.fg, cell.bg);
    PrintAt(TextScreen::kRows, c, std::string(1, static_cast<char>(cell.ch)));
  }
  screen_.Colour(fg, bg);
  screen_.Locate(row, col);
  noteShown_ = false;
  note_.clear();
}

namespace {

Key TakeFirst(std::deque<Key>& keys) {
  Key k = keys.front();
  keys.pop_front();
  return k;
}

}  // namespace

Key Terminal::KeyIfTyped() {
  if (!putBack_.empty()) return TakeFirst(putBack_);
  return backend_.KeyIfTyped(screen_);
}

Key Terminal::InKey() {
  PutUpNote();
  Key k = putBack_.empty() ? backend_.PollKey(screen_) : TakeFirst(putBack_);
  if (noteShown_ && !k.empty()) TakeDownNote();
  return k;
}

Key Terminal::WaitKey() {
  PutUpNote();
  Key k = putBack_.empty() ? backend_.WaitKey(screen_) : TakeFirst(putBack_);
  if (noteShown_) TakeDownNote();
  return k;
}

Key Terminal::WaitKeyFor(int ms) {
  PutUpNote();
  Key k = putBack_.empty() ? backend_.WaitKeyFor(screen_, ms) : TakeFirst(putBack_);
  if (noteShown_ && !k.empty()) TakeDownNote();
  return k;
}

}  // namespace suite
