// The drawing as the content stream of a PDF page, drawn as the SVG drawing shows it
// (svg_drawing.h): one path a pen in the pen's colour, 0.3 mm wide with round ends and joins, the
// box around everything drawn widened by half a pen fitted to a box on the page.
#pragma once

#include <string>

#include "plotter/plotter.h"

namespace suite::plotter {

// The box the drawing is shown in (the SVG drawing's viewBox), in plotter units, y up; false for
// an empty drawing.
bool DrawingExtent(const Drawing& drawing, Point& low, Point& high);

// PDF path operators that draw the drawing's extent onto the box from (x, y) (the bottom left
// corner) of width by height, in points; "" for an empty drawing.
std::string PdfDrawingContent(const Drawing& drawing, double x, double y, double width,
                              double height);

}  // namespace suite::plotter
