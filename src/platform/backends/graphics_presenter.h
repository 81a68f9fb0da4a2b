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

 private:
  void ChooseWay();
  void UpdateCellSize(bool ask);
  void DrawCells(const GraphicsScreen& screen, bool full);
  void DrawSixel(const GraphicsScreen& screen);

  int outFd_;
  ByteReader& reader_;
  bool utf8_;
  bool chosen_ = false;
  GraphicsWay way_ = GraphicsWay::kCells;
  int cellWidth_ = 0, cellHeight_ = 0;  // pixels of one terminal cell, 0 when not reported
  int top_ = 0, left_ = 0;
  const GraphicsScreen* shownScreen_ = nullptr;
  uint64_t shownVersion_ = 0;
  std::vector<char32_t> shownCells_;
};

}  // namespace suite
