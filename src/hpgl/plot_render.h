// Turning a plot file into pictures with hp2xx (run without a shell): a one-bit page for the
// printer and an SVG drawing.
#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/png_image.h"

namespace suite::hpgl {

// The plot as hp2xx is to read it so that it draws what the pen plotter draws:
// - "IP" without parameters (the plotter's own P1 and P2) becomes "IP250,596,10250,7796;", the
//   corners of the page the charts are laid out on (hp2xx has other defaults);
// - after every IP the last "SI" is given again, because hp2xx rescales absolute character sizes
//   when P1 and P2 move, where the plotter keeps them;
// - after every "SP" the pen is lifted ("PU;"), as the plotter lifts it to change pens (hp2xx
//   would go on drawing from where the last pen stopped).
// Everything else, labels included, is passed on as it stands.
std::string PrepareForRenderer(std::string_view plot);

// What one run of hp2xx gave.
struct RenderResult {
  bool ok = false;
  std::string messages;  // what hp2xx wrote to its standard error
};

// Draws the plot text as a one-bit page (ink set) at the given resolution, across and down (the
// screen of the monochrome adapter has dots taller than wide).
RenderResult RenderPage(std::string_view plot, int dotsPerInch, PackedBitmap& page);
RenderResult RenderPage(std::string_view plot, int dotsAcross, int dotsDown, PackedBitmap& page);
// Draws the plot text as an SVG file at `path`, its viewBox fitted to the drawing (FitSvgViewBox).
RenderResult RenderSvg(std::string_view plot, const std::string& path);

// The SVG with its viewBox set to the box around every point of its paths, widened by half the
// widest pen, so that a viewer shows the whole drawing (the renderer's own box leaves out what
// lies above y = 0, the title and the date). An SVG without paths or viewBox comes back as it is.
std::string FitSvgViewBox(const std::string& svg);

// Prints a plot's page: the PDF printer takes the plot's SVG drawing as a vector page, every
// other printer the page as a picture (`png`, as PrintImagePage sends it). Returns where it went;
// raises the printer's errors.
std::string PrintPlotPage(std::string_view plot, const std::string& png);

}  // namespace suite::hpgl
