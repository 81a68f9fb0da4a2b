// Shows the graphics screen in a terminal (for the terminal backend): as one sixel image where
// the terminal answers the primary device attributes query with sixel graphics, else as the cell
// rendering (characters and braille, platform/backends/cell_rendering.h) drawn through curses.
// SUITE_GRAPHICS=sixel or cells overrides the choice; inside tmux cells are the default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/key_decoder.h"
#include "platform/graphics/graphics_screen.h"

namespace suite {

enum class GraphicsWay { kCells, kSixel };

// How long the terminal has to answer a query.
constexpr int kTerminalAnswerMs = 250;

// Whether a primary device attributes answer ("ESC [ ? 62 ; 4 ; ... c") lists sixel graphics (4).
bool AttributesHaveSixel(std::string_view answer);

// Sends a query and reads its answer: from ESC [ up to and including the final byte `last`.
// Bytes that come before the answer (keys typed meanwhile) are given back to the reader in
// order. Returns "" when no answer comes within the time.
std::string QueryTerminal(int outFd, ByteReader& reader, std::string_view query, char last,
                          int timeoutMs = kTerminalAnswerMs);

class GraphicsPresenter {
 public:
  GraphicsPresenter(int outFd, ByteReader& reader, bool utf8)
      : outFd_(outFd), reader_(reader), utf8_(utf8) {}

  // Shows the screen if it changed since the last call, or always with `full` (after the terminal
  // showed something else, was resized or taken back), with its top left cell at terminal line
  // `top` and column `left` (from 0). Curses must be active.
  void Present(const GraphicsScreen& screen, bool full, int top = 0, int left = 0);

  // What was learned by asking the terminal, for the next program of a hand-off: "cells",
  // "sixel", or "sixel WxH" with the cell size in pixels the terminal told; "" when nothing was
  // asked (no graphics shown yet, or the way was set by SUITE_GRAPHICS or tmux).
  std::string Learned() const;
  // Takes what an earlier program learned (its Learned()), so that this terminal is not asked
  // again: the device attributes question costs a quarter second on a terminal that never
  // answers it. Text of any other form is ignored. SUITE_GRAPHICS and tmux still come first.
  void Adopt(std::string_view learned);

 private:
  void ChooseWay();
  void UpdateCellSize(bool ask);
  void DrawCells(const GraphicsScreen& screen, bool full);
  void DrawSixel(const GraphicsScreen& screen);
  bool DrawSixelChanges(const GraphicsScreen& screen);
  void SendImageAt(int line, int column, const std::string& image);

  int outFd_;
  ByteReader& reader_;
  bool utf8_;
  bool chosen_ = false;
  bool learned_ = false;  // way_ (and a told cell size) came from asking, here or earlier
  bool adopted_ = false;  // handed over by an earlier program: nothing to ask
  GraphicsWay adoptedWay_ = GraphicsWay::kCells;
  int toldWidth_ = 0, toldHeight_ = 0;  // the cell size the terminal told when asked
  GraphicsWay way_ = GraphicsWay::kCells;
  int cellWidth_ = 0, cellHeight_ = 0;  // pixels of one terminal cell, 0 when not reported
  int top_ = 0, left_ = 0;
  const GraphicsScreen* shownScreen_ = nullptr;
  uint64_t shownVersion_ = 0;
  std::vector<char32_t> shownCells_;
  int shownLeftOut_ = 0;  // the row the cell rendering leaves out on 24 lines, 0 for none
  // The pixels of the last sixel image and its size in the terminal's pixels.
  std::vector<uint8_t> sixelPixels_;
  int sixelWidth_ = 0, sixelHeight_ = 0;
};

}  // namespace suite
