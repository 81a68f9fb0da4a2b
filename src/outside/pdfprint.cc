// PDFPRINT KIND: draws one printout of the PDF printer as a PDF of its own, written on standard
// output (the printer then adds its pages to the PDF printer's file, see
// platform/files/pdf_pages.h). Standard input holds the printout: a line with the length of the
// page bytes, the page bytes (KIND "txt": printer text, "png": a picture, "svg": a drawing) and,
// for a picture of a screen, the screen's characters (code page 437, lines of 80), laid under the
// picture as text so that the page can be searched. Drawn with cairo (and librsvg for drawings)
// on the one paper of every page (PdfPaperSize) with half-inch margins: text at 80 (or 130
// condensed) columns and 66 lines, pictures and drawings at their own shape, centred. Exits 0,
// or with the run-time's error number of what failed (75 for a page that cannot be read).
#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/pdf_pages.h"
#include "platform/files/pdf_pages_file.h"
#include "platform/runtime/command_line.h"

namespace {

constexpr double kMargin = suite::kPdfMargin;
using Paper = suite::PdfPaper;
using Box = suite::PdfBox;
using suite::FitOnPaper;

cairo_status_t WriteToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The font size at which the monospace face advances `advance` points a character.
double FontSizeFor(cairo_t* cr, double advance) {
  cairo_set_font_size(cr, 10);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "M", &e);
  return e.x_advance > 0 ? 10 * advance / e.x_advance : 10;
}

void DrawTextPage(cairo_t* cr, const Paper& paper, const suite::PdfTextPage& page) {
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  const double width = paper.width - 2 * kMargin;
  const double normal = FontSizeFor(cr, width / 80);
  const double condensed = FontSizeFor(cr, width / 130);
  const double lineHeight = (paper.height - 2 * kMargin) / suite::kPdfLinesPerPage;
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (size_t i = 0; i < page.size(); ++i) {
    const suite::PdfTextLine& line = page[i];
    if (line.text.find_first_not_of(' ') == std::string::npos) continue;
    cairo_set_font_size(cr, line.condensed ? condensed : normal);
    cairo_move_to(cr, kMargin, kMargin + lineHeight * (static_cast<double>(i) + 0.8));
    cairo_show_text(cr, suite::Cp437ToUtf8(line.text).c_str());
  }
}

// The screen's characters over the box, each row in its cells, under the picture that is painted
// over them: found by a search and selectable, never seen.
void DrawScreenText(cairo_t* cr, const Box& box, const std::string& screen) {
  std::vector<std::string> rows;
  size_t at = 0;
  while (at < screen.size() && rows.size() < 25) {
    size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    rows.push_back(screen.substr(at, std::min<size_t>(end - at, 80)));
    at = end + 1;
  }
  if (rows.empty()) return;
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, FontSizeFor(cr, box.width / 80));
  cairo_set_source_rgb(cr, 1, 1, 1);
  const double rowHeight = box.height / 25;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string& row = rows[r];
    // Blanks and the characters that draw lines and shades carry no words.
    for (char& c : row) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 32 || (u >= 176 && u <= 223)) c = ' ';
    }
    const size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const size_t last = row.find_last_not_of(' ');
    cairo_move_to(cr, box.x + box.width * static_cast<double>(first) / 80,
                  box.y + rowHeight * (static_cast<double>(r) + 0.8));
    cairo_show_text(cr, suite::Cp437ToUtf8(row.substr(first, last - first + 1)).c_str());
  }
}

struct PngSource {
  const std::string* data;
  size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  PngSource& s = *static_cast<PngSource*>(closure);
  if (s.data->size() - s.at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, s.data->data() + s.at, length);
  s.at += length;
  return CAIRO_STATUS_SUCCESS;
}

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "PDFPRINT: %s\n", message.c_str());
  return code;
}

// Draws the printout as a PDF of its own; returns 0 or the error number, with `problem`.
int Render(const std::string& kind, const std::string& page, const std::string& screen,
           std::string& pdf, std::string& problem) {
  const Paper paper = suite::PdfPaperSize();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToString, &pdf, paper.width, paper.height);
  cairo_t* cr = cairo_create(surface);
  int failure = 0;
  if (kind == "txt") {
    for (const suite::PdfTextPage& p : suite::LayOutPrinterText(page)) {
      DrawTextPage(cr, paper, p);
      cairo_show_page(cr);
    }
  } else if (kind == "png") {
    PngSource source{&page};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadPng, &source);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
      failure = suite::kErrPathFileAccess;
      problem = "not a PNG picture";
    } else {
      const int w = cairo_image_surface_get_width(image);
      const int h = cairo_image_surface_get_height(image);
      const Box box = FitOnPaper(paper, w, h);
      DrawScreenText(cr, box, screen);
      cairo_save(cr);
      cairo_translate(cr, box.x, box.y);
      cairo_scale(cr, box.width / w, box.height / h);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_show_page(cr);
    }
    cairo_surface_destroy(image);
  } else if (kind == "svg") {
    GError* error = nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(page.data()),
                                                page.size(), &error);
    if (svg == nullptr) {
      problem = error ? error->message : "not an SVG drawing";
      failure = suite::kErrPathFileAccess;
    } else {
      gdouble w = 0, h = 0;
      if (!rsvg_handle_get_intrinsic_size_in_pixels(svg, &w, &h) || w <= 0 || h <= 0) {
        RsvgRectangle ink, logical;
        rsvg_handle_get_geometry_for_element(svg, nullptr, &ink, &logical, nullptr);
        w = logical.width > 0 ? logical.width : 4;
        h = logical.height > 0 ? logical.height : 3;
      }
      const Box box = FitOnPaper(paper, w, h);
      RsvgRectangle viewport{box.x, box.y, box.width, box.height};
      if (!rsvg_handle_render_document(svg, cr, &viewport, &error)) {
        problem = error ? error->message : "cannot be drawn";
        failure = suite::kErrPathFileAccess;
      }
      g_object_unref(svg);
      cairo_show_page(cr);
    }
    if (error) g_error_free(error);
  } else {
    failure = 2;
    problem = "unknown kind " + kind;
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (failure == 0 && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    failure = suite::kErrDeviceIo;
    problem = cairo_status_to_string(cairo_surface_status(surface));
  }
  cairo_surface_destroy(surface);
  return failure;
}

}  // namespace

int main(int argc, char** argv) {
  const suite::CommandLineSpec spec{"PDFPRINT", "KIND < PRINTOUT > PDF", 1, 1,
                                    {},         "Printing a screen"};
  if (auto status = suite::CheckCommandLine(argc, argv, spec)) return *status;
  const std::string kind = argv[1];
  std::string input;
  if (suite::ReadAll(STDIN_FILENO, input, size_t{1} << 30) != 0)
    return Fail("standard input: cannot be read", suite::kErrDeviceIo);
  const size_t line = input.find('\n');
  char* end = nullptr;
  const unsigned long length =
      line == std::string::npos ? 0 : std::strtoul(input.c_str(), &end, 10);
  if (line == std::string::npos || end != input.c_str() + line || length > input.size() - line - 1)
    return Fail("standard input: no printout", 2);
  const std::string page = input.substr(line + 1, length);
  const std::string screen = input.substr(line + 1 + length);
  std::string pdf, problem;
  if (const int code = Render(kind, page, screen, pdf, problem); code != 0)
    return Fail(problem, code);
  if (const int err = suite::WriteAll(STDOUT_FILENO, pdf); err != 0)
    return Fail(std::string("standard output: ") + std::strerror(err), suite::ErrorFromErrno(err));
  return 0;
}
