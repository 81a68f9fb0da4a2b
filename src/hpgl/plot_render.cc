#include "hpgl/plot_render.h"

#include <cctype>

#include "platform/files/pdf_pages.h"
#include "platform/files/printer.h"
#include "platform/files/printer_pages.h"
#include "platform/graphics/png_image.h"
#include "plotter/page_raster.h"
#include "plotter/pdf_drawing.h"
#include "plotter/svg_drawing.h"

namespace suite::hpgl {
namespace {

constexpr std::string_view kPageCorners = "IP250,596,10250,7796;";

bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string PrepareForRenderer(std::string_view plot) {
  std::string out;
  out.reserve(plot.size() + 256);
  std::string lastSize;  // the last SI instruction, ready to be given again
  size_t i = 0;
  while (i < plot.size()) {
    if (!(IsLetter(plot[i]) && i + 1 < plot.size() && IsLetter(plot[i + 1]))) {
      out += plot[i++];
      continue;
    }
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(plot[i])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(plot[i + 1])));
    const size_t start = i;
    i += 2;
    if (a == 'L' && b == 'B') {  // a label runs to its end character
      size_t end = plot.find('\x03', i);
      i = end == std::string_view::npos ? plot.size() : end + 1;
      out.append(plot.substr(start, i - start));
      continue;
    }
    if (a == 'S' && b == 'M') {  // the symbol is one character of any kind
      if (i < plot.size() && plot[i] != ';') ++i;
      out.append(plot.substr(start, i - start));
      continue;
    }
    // Parameters run to the terminator or to the next instruction's letters.
    while (i < plot.size() && plot[i] != ';' && !IsLetter(plot[i])) ++i;
    std::string_view params = plot.substr(start + 2, i - start - 2);
    const bool terminated = i < plot.size() && plot[i] == ';';
    if (terminated) ++i;
    std::string_view whole = plot.substr(start, i - start);
    const bool noParams = params.find_first_not_of(" ,\r\n\t") == std::string_view::npos;
    if (a == 'I' && b == 'N') {
      lastSize.clear();
      out.append(whole);
    } else if (a == 'S' && b == 'I') {
      lastSize = std::string(whole);
      if (!terminated) lastSize += ';';
      out.append(whole);
    } else if (a == 'I' && b == 'P') {
      if (noParams) {
        // The blanks and line ends inside stay behind the corners (commas as blanks), so the
        // preparation drops nothing of the plot.
        out.append(kPageCorners);
        for (char c : params) out += c == ',' ? ' ' : c;
      } else {
        out.append(whole);
        if (!terminated) out += ';';
      }
      out.append(lastSize);
    } else if (a == 'S' && b == 'P') {
      // The plotter puts the pen down only when told again after a change of pen.
      out.append(whole);
      if (!terminated) out += ';';
      out.append("PU;");
    } else {
      out.append(whole);
    }
  }
  return out;
}

bool PlotTakenAsPicture() {
  return ChoosePrinter().kind != PrinterKind::kPdf;
}

std::string PlotPagePng(const plotter::Drawing& drawing) {
  PackedBitmap page;
  plotter::DrawPage(drawing, kPageDotsPerInch, kPageDotsPerInch, page);
  return EncodePng(page, true, kPageDotsPerInch);
}

std::string PrintPlotPage(const plotter::Drawing& drawing, const std::string& png,
                          PrintWatch* watch) {
  if (const PrinterChoice choice = ChoosePrinter(); choice.kind == PrinterKind::kPdf) {
    // Fitted onto the paper as the SVG drawing's page would be.
    const PdfPaper paper = PdfPaperSize();
    plotter::Point low, high;
    plotter::DrawingExtent(drawing, low, high);
    const PdfBox box = FitOnPaper(paper, high.x - low.x, high.y - low.y);
    return PrintPdfVectorPage(
        choice.setting, plotter::PdfDrawingContent(drawing, box.x, box.y, box.width, box.height),
        paper, watch);
  }
  return PrintImagePage(png.empty() ? PlotPagePng(drawing) : png, {}, watch);
}

}  // namespace suite::hpgl
