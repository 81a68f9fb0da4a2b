// What a program uses of the screen and the keyboard: the text screen model plus the backend,
// and in a graphics mode the graphics screen (platform/graphics/graphics_screen.h) that text is
// drawn on.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/graphics_screen.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/screen.h"

namespace suite {

class PrintWatch;

class Terminal {
 public:
  explicit Terminal(Backend& backend) : backend_(backend) {}
  ~Terminal() { backend_.ShowGraphics(nullptr); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  Backend& backend() { return backend_; }
  // The program's watch over its printouts on this terminal ("Printing ..." and Esc while a
  // printer command runs; see print_watch.h), null when it has none. The program owns the watch;
  // the printouts are handed it.
  PrintWatch* printWatch() const { return printWatch_; }
  void UsePrintWatch(PrintWatch* watch) { printWatch_ = watch; }

  void Locate(int row, int col) { screen_.Locate(row, col); }
  void Colour(int fg, int bg) { screen_.Colour(fg, bg); }
  void Print(std::string_view text);
  void PrintAt(int row, int col, std::string_view text) {
    screen_.Locate(row, col);
    Print(text);
  }
  void PrintLine(std::string_view text);
  // Clears the text screen and, in a graphics mode, every pixel.
  void Cls();

  // Selects text mode or one of the graphics modes; either way the screen starts clear and the
  // cursor is at (1,1). In a graphics mode, text written through this Terminal is drawn into its
  // cells and the backend shows the graphics screen.
  void SetGraphicsMode(GraphicsMode mode);
  GraphicsMode Mode() const { return graphics_ ? graphics_->Mode() : GraphicsMode::kText; }
  // The graphics screen, or nullptr in text mode.
  GraphicsScreen* graphics() { return graphics_.get(); }
  const GraphicsScreen* graphics() const { return graphics_.get(); }
  int CursorRow() const { return screen_.CursorRow(); }
  int CursorCol() const { return screen_.CursorCol(); }
  void ShowCursor(bool visible) { screen_.SetCursorVisible(visible); }
  void CursorShape(int start, int stop) { screen_.SetCursorShape(start, stop); }

  // Non-blocking read: "", one character, or character 0 and the scan character.
  Key InKey();
  // Waits for a key without spinning.
  Key WaitKey();
  // Waits at most ms milliseconds for a key: "" when none came (see Backend::WaitKeyFor).
  Key WaitKeyFor(int ms);
  // A key if one has been typed, else "" (Backend::KeyIfTyped); for work that watches for Esc.
  Key KeyIfTyped();
  // Gives a key back: the next read returns it first.
  void PutBack(const Key& k) { putBack_.push_back(k); }
  void DiscardKeys() {
    putBack_.clear();
    backend_.DiscardKeys();
  }
  void Tone(int hz, int ms) { backend_.Tone(hz, ms); }
  // Shows the screen now. The screen is otherwise shown when the program waits for a key, so a
  // message that stands while work happens ("Please Wait", "Saving File") is presented at once.
  void Present() { backend_.Present(screen_); }

  // A short note of what just happened ("File not found: C2.DAT", "Report printed to LPT1.PRN"):
  // shown on row 25 in the message colours (0 on 7, centred as the form engine centres its
  // messages) when the program next waits for a key, and taken away by that key, which then goes
  // to the program as usual; row 25 holds again what it held before. A note about a failure
  // sounds the message tone. A later note replaces one not yet shown.
  void ShowNote(std::string_view text, bool failure = true);
  // The column where a message of this length starts on row 25: (81 - length) / 2, a half
  // rounded to the even column.
  static int MessageColumn(int length);

 private:
  void PutUpNote();
  void TakeDownNote();

  Backend& backend_;
  PrintWatch* printWatch_ = nullptr;
  TextScreen screen_;
  std::unique_ptr<GraphicsScreen> graphics_;
  std::string note_;
  bool noteTone_ = false;
  bool noteShown_ = false;
  std::array<Cell, TextScreen::kCols> underNote_{};
  std::deque<Key> putBack_;
};

}  // namespace suite
