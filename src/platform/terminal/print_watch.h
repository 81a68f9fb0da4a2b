// The watch a program with a screen keeps over its printouts: "Printing ..." on row 25 while a
// printer command runs, Esc to stop waiting for it.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/files/printer.h"
#include "platform/graphics/graphics_screen.h"
#include "platform/terminal/terminal.h"

namespace suite {

// Row 25 as it stands (its cells and, on a graphics screen, its pixels), to put back after a
// message over it. The cursor and colours are left as they were.
class SavedBottomRow {
 public:
  explicit SavedBottomRow(Terminal& t);
  void Restore();

 private:
  Terminal& t_;
  std::array<Cell, TextScreen::kCols> cells_{};
  GraphicsScreen::SavedRect pixels_{};
  bool graphics_ = false;
};

// Row 25 holds "Printing ..." (in the message colours, centred) from the command's start to its
// end, and is then as it was. Keys other than Esc typed meanwhile are kept for the program.
class TerminalPrintWatch : public PrintWatch {
 public:
  explicit TerminalPrintWatch(Terminal& t) : t_(t) {}
  void Begin() override;
  bool StopAsked() override;
  void End() override;

 private:
  Terminal& t_;
  std::vector<SavedBottomRow> under_;
  std::vector<Key> kept_;
};

// The program's TerminalPrintWatch over `t`, which `t` hands to its printouts (printWatch) for as
// long as the scope lasts.
class PrintWatchScope {
 public:
  explicit PrintWatchScope(Terminal& t) : t_(t), watch_(t) { t.UsePrintWatch(&watch_); }
  ~PrintWatchScope() { t_.UsePrintWatch(nullptr); }
  PrintWatchScope(const PrintWatchScope&) = delete;
  PrintWatchScope& operator=(const PrintWatchScope&) = delete;

 private:
  Terminal& t_;
  TerminalPrintWatch watch_;
};

inline constexpr std::string_view kPrintingText = "Printing ...";

}  // namespace suite
