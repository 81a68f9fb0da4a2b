// The PDF printer: SUITE_PRINTER naming a file that ends in ".pdf" collects every page printed,
// in order, in that one file. Printer text (and a drawing given as SVG) is handed to the PDFPRINT
// program, which draws it once; a screen page goes in as its picture stands and a plot as the
// path operators of its strokes, with no program run. The pages are added to the file (see
// platform/files/pdf_pages_file.h), so the file is a whole PDF at every moment and a page costs
// the same however many are there already.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/pdf_pages_file.h"
#include "platform/files/printer.h"

namespace suite {

// True for a printer setting naming a PDF file (any path ending in ".pdf", in any case).
bool IsPdfPrinter(std::string_view setting);

// One line of a text page: its code-page-437 characters and whether it prints condensed (the
// printer's character 15 turns condensed print on, 18 off; 130 columns instead of 80).
struct PdfTextLine {
  std::string text;
  bool condensed = false;
};
using PdfTextPage = std::vector<PdfTextLine>;

inline constexpr int kPdfLinesPerPage = 66;  // 11 inches at 6 lines an inch

// Printer text laid out in pages: a line end (LF; CR is the carriage's return and starts the
// line again) ends a line, a form feed ends a page, a line longer than the width goes on on the
// next line and a page takes 66 lines. Pages with nothing printed on them are left out, so line
// ends and form feeds alone make no page.
std::vector<PdfTextPage> LayOutPrinterText(std::string_view text);

// The title the PDF printer gives a new file (the study, part and characteristic a chart
// program works on); empty for none.
void SetPdfTitle(std::string title);

// Prints one printout onto the PDF printer: runs PDFPRINT on it (watched as a printer command
// is, so Esc or the time limit stop it with nothing added), `kind` "txt" (printer text), "png" (a
// picture; `screen` the characters of the screen it shows, 25 lines, laid over it as searchable
// text) or "svg" (a drawing). Raises the error number PDFPRINT ended with (57 when it gave none).
// Returns where it went: "NAME.pdf, PAGE 12" ("PAGES 12-14" for a text that runs over pages);
// "NAME.pdf" for a text with nothing to print, which adds nothing.
// `watch`, when given, watches the run and the wait for the file's lock.
std::string PrintPdfPage(const std::string& pdfPath, std::string_view kind, std::string_view bytes,
                         std::string_view screen = {}, PrintWatch* watch = nullptr);

// Prints a drawn page onto the PDF printer without running anything: `content` (PDF path
// operators, in points from the bottom left corner of `paper`) as the page's content stream, the
// paper its media box. Added as every other page is (the same lock, links and numbering);
// returns where it went ("NAME.pdf, PAGE 12") and raises the printer's errors.
std::string PrintPdfVectorPage(const std::string& pdfPath, std::string_view content,
                               const PdfPaper& paper, PrintWatch* watch = nullptr);

}  // namespace suite
