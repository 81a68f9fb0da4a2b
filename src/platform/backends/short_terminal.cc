#include "platform/backends/short_terminal.h"

#include <algorithm>

namespace suite {
namespace {

// A character of text weighs this much more than a pixel of drawing, so that a row of a chart
// with any text is kept before one with lines alone.
constexpr int kTextWeight = 10000;

bool Blank(uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 255;
}
// The single and double line-drawing characters of code page 437 (frames and their joints).
bool FrameLine(uint8_t ch) {
  return ch >= 179 && ch <= 218;
}

}  // namespace

RowWeights TextRowWeights(const TextScreen& screen) {
  // Blanks in another colour than most blanks of their row are a field (or a bar) to see; in a
  // row of few blanks (a frame's line) the colour of most blanks of the screen counts instead.
  auto mostCommon = [](const std::array<int, 16>& counts) {
    return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  };
  std::array<std::array<int, 16>, TextScreen::kRows> blanksOn{};
  std::array<int, 16> screenBlanksOn{};
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = screen.At(r, c);
      if (!Blank(cell.ch)) continue;
      ++blanksOn[r - 1][cell.bg & 15];
      ++screenBlanksOn[cell.bg & 15];
    }
  }
  const int screenUsual = mostCommon(screenBlanksOn);
  RowWeights weights{};
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    int blanks = 0;
    for (int n : blanksOn[r - 1]) blanks += n;
    int usual = blanks >= TextScreen::kCols / 2 ? mostCommon(blanksOn[r - 1]) : screenUsual;
    int weight = 0;
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = screen.At(r, c);
      if (Blank(cell.ch)) {
        weight += (cell.bg & 15) != usual;
      } else if (!FrameLine(cell.ch)) {
        weight += kTextWeight;
      }
    }
    weights[r - 1] = weight;
  }
  return weights;
}

RowWeights GraphicsRowWeights(const GraphicsScreen& screen) {
  RowWeights weights{};
  const std::vector<uint8_t>& pixels = screen.Pixels();
  for (int r = 1; r <= GraphicsScreen::kRows; ++r) {
    int weight = 0;
    for (int c = 1; c <= GraphicsScreen::kCols; ++c) {
      uint8_t ch = screen.CharAt(r, c);
      if (!Blank(ch) && !FrameLine(ch)) weight += kTextWeight;
    }
    auto from = pixels.begin() + static_cast<long>(screen.CellY(r)) * screen.Width();
    weight += static_cast<int>(
        std::count(from, from + static_cast<long>(screen.CellHeight()) * screen.Width(), 1));
    weights[r - 1] = weight;
  }
  return weights;
}

int RowToLeaveOut(const RowWeights& weights, int keepRow) {
  int best = 0;
  for (int r = TextScreen::kRows; r >= 1; --r) {
    if (r == keepRow) continue;
    if (best == 0 || weights[r - 1] < weights[best - 1]) best = r;
  }
  return best;
}

}  // namespace suite
