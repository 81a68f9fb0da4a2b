#include "platform/terminal.h"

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

}  // namespace suite
