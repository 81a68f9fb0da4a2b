// The chart-like scene the graphics test program draws, shared with the tests that check it.
#pragma once

#include "platform/graphics/graphics_screen.h"
#include "platform/terminal/terminal.h"

namespace suite::test {

// Plot box, axes, dashed limit lines in both patterns, joined points, a cross and labels.
inline void DrawScene(Terminal& term) {
  GraphicsScreen& g = *term.graphics();
  int w = g.CellWidth(), h = g.CellHeight();
  int x0 = w * 19 / 2, x1 = w * 79 / 2, y0 = h * 7 / 2, y1 = h * 19 / 2;
  term.PrintAt(2, 6, "XB");
  term.PrintAt(3, 19, "X BAR CHART");
  g.Line(x0, y0 - 2 * h, x0, y1 + 2 * h);
  g.Line(x0, y1 + 2 * h, x1 + 2 * w, y1 + 2 * h);
  g.Box(x0 + 4, y0, x1, y1);
  g.DashedLine(x0, y0 + h, x1, y0 + h, 0xF0F0);
  g.DashedLine(x0, y1 - h, x1, y1 - h, 0xCCCC);
  term.PrintAt(5, 42, "UCL = 12.5");
  term.PrintAt(9, 42, "LCL =  7.5");
  int px = 0, py = 0;
  for (int i = 0; i <= 20; ++i) {
    int x = x0 + (x1 - x0) * i / 20;
    int y = y0 + ((i * 37) % 11) * (y1 - y0) / 10;
    g.Square(x, y);
    if (i > 0) g.Line(px, py, x, y);
    px = x;
    py = y;
  }
  g.Cross(x1 + w, y0);
  g.Square(-1, g.Height());  // mostly off the screen: clipped
  term.PrintAt(25, 56, "NO.     1  - NO.    20");
}

}  // namespace suite::test
