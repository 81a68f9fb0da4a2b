// The printed page of a drawing: a one-bit picture laid out as the plot printer has always laid
// it out (the box around everything drawn fitted into 253 x 200 mm, its shape kept, a dot of
// margin round it, rows a whole number of bytes), each pen a line 0.3 mm wide (a square nib), all
// in black as on a monochrome printer.
#pragma once

#include "platform/graphics/png_image.h"
#include "plotter/plotter.h"

namespace suite::plotter {

// Where the drawing's plotter units land on a page of the given resolution (dots an inch across
// and down: the monochrome adapter's dots are taller than wide).
struct PageLayout {
  Point low, high;            // the drawing's box
  double dotsPerUnitX = 0;    // across
  double dotsPerUnitY = 0;    // down
  int width = 0, height = 0;  // dots
  int penDots = 1;            // the pen's width

  int X(double x) const;
  int Y(double y) const;
};

// False for an empty drawing.
bool LayOutPage(const Drawing& drawing, int dotsAcross, int dotsDown, PageLayout& layout);

// Draws the page (ink set); false, with the page empty, for an empty drawing.
bool DrawPage(const Drawing& drawing, int dotsAcross, int dotsDown, PackedBitmap& page);

}  // namespace suite::plotter
