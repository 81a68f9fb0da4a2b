// Printing a plot file's page, and the plot as hp2xx (the reference renderer of the tests) is to
// read it.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/printer.h"
#include "plotter/plotter.h"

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

// Prints a plot's page, drawn from the plot read once: the PDF printer takes the strokes as a
// vector page (plotter/pdf_drawing.h, fitted onto its paper as the SVG drawing would be) and no
// picture is drawn for it; every other printer takes the page as a one-bit PNG picture at
// kPageDotsPerInch (`png`, or drawn here when empty), as PrintImagePage sends it. Returns where
// it went; raises the printer's errors.
inline constexpr int kPageDotsPerInch = 150;
std::string PrintPlotPage(const plotter::Drawing& drawing, const std::string& png = {},
                          PrintWatch* watch = nullptr);

// Whether the printer in force takes a plot as a picture (every printer but the PDF printer).
bool PlotTakenAsPicture();

// The plot's printed page as a PNG picture.
std::string PlotPagePng(const plotter::Drawing& drawing);

}  // namespace suite::hpgl
