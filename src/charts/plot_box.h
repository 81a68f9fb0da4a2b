// The geometry of a chart on the graphics screen: conversions between text cells and pixels for
// the screen's cell size, and the plot box with its vertical scale. Shared by every program that
// draws a chart on the screen, so that their charts line up with their texts in the same way.
#pragma once

#include "platform/core/error.h"
#include "platform/core/number_text.h"

namespace suite {

// Conversions between text cells and pixels (w x h pixels a cell; all results whole numbers).
struct CellGeometry {
  int w, h;
  int CentreX(int col) const { return static_cast<int>(w * (col - 0.5f)); }
  int CentreY(int row) const { return static_cast<int>(h * (row - 0.5f)); }
  int ColumnOf(int x) const { return x / w + 1; }
  int RowOf(int y) const { return y / h + 1; }
};

// A plot box: pixel edges at the centres of its edge cells (columns cl to cr, rows rt to rb),
// and the vertical scale from ScaleLow at the bottom to ScaleHigh at the top.
struct PlotBox {
  int x0, x1, y0, y1;
  float ScaleLow, ScaleHigh;

  PlotBox(const CellGeometry& c, int cl, int cr, int rt, int rb, float low, float high)
      : x0(c.CentreX(cl)),
        x1(c.CentreX(cr)),
        y0(c.CentreY(rt)),
        y1(c.CentreY(rb)),
        ScaleLow(low),
        ScaleHigh(high) {}

  // The pixel row of a value; a scale without height divides by zero (error 11).
  int ValueY(float v) const {
    return RoundToInt(y0 + CheckedDivide((y1 - y0) * (ScaleHigh - v), ScaleHigh - ScaleLow));
  }
  // As ValueY, but a value above the box is drawn 3 pixels above it, below the box 3 below.
  int ClampedY(float v) const {
    if (v > ScaleHigh) return y0 - 3;
    if (v < ScaleLow) return y1 + 3;
    return ValueY(v);
  }
};

}  // namespace suite
