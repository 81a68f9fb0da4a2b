// The PDF printer's pages: SUITE_PRINTER naming a file that ends in ".pdf" collects every page
// printed, in order, in a folder beside it (NAME.pdf.d/), one file a printout: NNNNNN.txt (printer
// text as the printer takes it), NNNNNN.png (a picture page) or NNNNNN.svg (a drawing). After each
// printout the PDFPRINT program writes NAME.pdf anew from the whole folder and puts it in place in
// one step, so the file is a whole PDF at every moment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace suite {

// True for a printer setting naming a PDF file (any path ending in ".pdf", in any case).
bool IsPdfPrinter(std::string_view setting);

// The folder of the pages of a PDF printer file.
std::string PdfPageFolder(const std::string& pdfPath);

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

// The files of the folder's pages in order (full paths); none when there is no folder.
std::vector<std::string> PdfPageFiles(const std::string& folder);

// How many PDF pages the folder's pages make.
int PdfPageCount(const std::string& folder);

// How many PDF pages one page file makes (a text file by its layout, a picture or drawing 1).
int PdfPagesOf(const std::string& pageFile);

// Adds a page file of the given kind ("txt", "png" or "svg") to the PDF printer's folder (made
// when missing), written whole under a temporary name and then renamed; returns its path. Raises
// the printer's errors (kPrinterPlace) when it cannot be written.
std::string AddPdfPage(const std::string& pdfPath, std::string_view kind, std::string_view bytes);

// Prints one page file onto the PDF printer: adds it, runs PDFPRINT to write the PDF anew, and
// takes the page file back when that fails (then raises the error number PDFPRINT ended with, 57
// when it gave none; PDFPRINT is watched as a printer command is, so Esc or the time limit also
// takes the page back). Returns where it went: "NAME.pdf, PAGE 12" ("PAGES 12-14" for a text that
// runs over pages); "NAME.pdf" for a text with nothing to print, which adds nothing.
std::string PrintPdfPage(const std::string& pdfPath, std::string_view kind, std::string_view bytes);

}  // namespace suite
