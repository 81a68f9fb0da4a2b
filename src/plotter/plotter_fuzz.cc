// Plot files come from outside the program: the HP-GL reader must take any bytes, and what it
// reads must draw as a page and a drawing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plotter/page_raster.h"
#include "plotter/plotter.h"
#include "plotter/svg_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view plot(reinterpret_cast<const char*>(data), size);
  const suite::plotter::Drawing drawing = suite::plotter::ReadPlot(plot);
  suite::PackedBitmap page;
  const bool drawn = suite::plotter::DrawPage(drawing, 20, 20, page);
  if (drawn == drawing.Empty()) std::abort();
  if (drawn && (page.width <= 0 || page.height <= 0 || !page.AnySet())) std::abort();
  if (drawing.Empty() != suite::plotter::SvgDrawing(drawing).empty()) std::abort();
  return 0;
}
