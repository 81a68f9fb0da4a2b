// Per-call timings of the graphics screen: drawing a full chart screen (two plot boxes, 100
// points joined by lines, dashed limit lines, 40 labels) and showing it (sixel at the screen's
// size and scaled to 80 x 25 cells of 10 x 20 pixels, one cell of that, and the cell rendering);
// medians of the calls timed one by one.
//   graphics_bench [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/median_time.h"
#include "platform/backends/cell_rendering.h"
#include "platform/graphics/graphics_screen.h"
#include "platform/graphics/sixel_image.h"

namespace {

using suite::GraphicsMode;
using suite::GraphicsScreen;
using suite::bench::MedianMs;

void DrawChartScreen(GraphicsScreen& g, int round) {
  g.Clear();
  int w = g.CellWidth(), h = g.CellHeight();
  struct Box {
    int rt, rb;
  } boxes[] = {{4, 10}, {16, 24}};
  int label = 0;
  for (const Box& b : boxes) {
    int x0 = w * 19 / 2, x1 = w * 79 / 2, y0 = h * (2 * b.rt - 1) / 2, y1 = h * (2 * b.rb - 1) / 2;
    g.Line(x0, y0 - 2 * h, x0, y1 + 2 * h);
    g.Line(x0, y1 + 2 * h, x1 + 2 * w, y1 + 2 * h);
    g.Box(x0, y0, x1, y1);
    for (int k = 0; k < 3; ++k) {
      int y = y0 + (y1 - y0) * (k + 1) / 4;
      g.DashedLine(x0, y, x1, y, 0xF0F0);
      g.PrintAt(y / h + 1, 42, "UCL = 12.3456");
      ++label;
    }
    int px = 0, py = 0;
    for (int i = 0; i < 50; ++i) {
      int x = x0 + (x1 - x0) * i / 49;
      int y = y0 + ((i * 37 + round) % 23) * (y1 - y0) / 22;
      g.Square(x, y);
      if (i > 0) g.Line(px, py, x, y);
      px = x;
      py = y;
    }
  }
  for (; label < 40; ++label) g.PrintAt(1 + label % 25, 56 + (label / 25) * 12, "LABEL TEXT");
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  if (rounds < 1) rounds = 1;
  for (GraphicsMode mode : {GraphicsMode::k640x200, GraphicsMode::k720x348}) {
    GraphicsScreen g(mode);
    size_t bytes = 0;
    double draw = MedianMs(rounds, [&](int r) { DrawChartScreen(g, r); });
    double sixel = MedianMs(rounds, [&](int) { bytes += suite::EncodeSixel(g).size(); });
    double scaled = MedianMs(rounds, [&](int) { bytes += suite::EncodeSixel(g, 800, 500).size(); });
    // One cell of the scaled image: what a blink of the cursor sends.
    std::string cell = suite::EncodeSixelPart(g, 800, 500, 290, 380, 299, 403);
    double part = MedianMs(rounds, [&](int) {
      bytes += suite::EncodeSixelPart(g, 800, 500, 290, 380, 299, 403).size();
    });
    double cells = MedianMs(rounds, [&](int) {
      for (int row = 1; row <= 25; ++row) bytes += suite::CellRenderingRow(g, row).size();
    });
    std::printf(
        "graphics %dx%d: draw a chart screen %.3f ms, sixel %.3f ms (%zu bytes), sixel scaled to "
        "800x500 %.3f ms, one cell of it %.3f ms (%zu bytes), cell rendering %.3f ms (median of "
        "%d)\n",
        g.Width(), g.Height(), draw, sixel, suite::EncodeSixel(g).size(), scaled, part, cell.size(),
        cells, rounds);
    if (bytes == 0) return 1;
  }
  return 0;
}
