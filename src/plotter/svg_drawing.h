// The drawing as an SVG document: one path per pen in the pen's colour, 0.3 mm wide with round
// ends, in plotter units (y turned down), its viewBox the box around everything drawn widened by
// half a pen, and its size in millimetres (1/40 mm a unit), so that a viewer or the PDF printer
// shows the whole page at its own size.
#pragma once

#include <string>

#include "plotter/plotter.h"

namespace suite::plotter {

// The colour of a pen, as "#rrggbb": 1 black, 2 red, 3 green, 4 blue, 5 brown, 6 magenta, 7 cyan,
// 8 grey, then round again.
const char* PenColour(int pen);

// "" for an empty drawing.
std::string SvgDrawing(const Drawing& drawing);

}  // namespace suite::plotter
