// PDFPRINT NAME.pdf: writes the PDF printer's file anew from the pages kept beside it in
// NAME.pdf.d/ (see platform/pdf_pages.h), in order: printer text as text pages (monospace,
// code page 437 shown as Unicode, 80 columns or the condensed 130, 66 lines a page), pictures as
// lossless images of their own shape, drawings (SVG) as vector pages. The new file is written
// under a temporary name beside the old one and renamed over it, so NAME.pdf is always either
// the old whole file or the new one. Exits 0, or with the run-time's error number of what failed
// (61 for a full disk, 75 for a page that cannot be read, ...).
#include <cairo-pdf.h>
#include <cairo.h>
#include <dirent.h>
#include <fcntl.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/error.h"
#include "platform/files/pdf_pages.h"
#include "platform/runtime/command_line.h"

namespace {

constexpr double kLetterWidth = 612, kLetterHeight = 792;  // points
constexpr double kMargin = 36;
constexpr double kTextWidth = kLetterWidth - 2 * kMargin;
constexpr double kPictureWidth = 576;  // 8 inches: a screen page
constexpr double kDrawingWidth = 720;  // 10 inches: a plot page

struct Output {
  int fd = -1;
  int err = 0;  // the errno of the first failed write
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  Output& out = *static_cast<Output*>(closure);
  while (length > 0 && out.err == 0) {
    ssize_t n = ::write(out.fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.err = errno;
      break;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return out.err == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

std::string ReadWhole(const std::string& path, int& err) {
  std::string data;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return data;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

bool EndsWith(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The font size at which the monospace face advances `advance` points a character.
double FontSizeFor(cairo_t* cr, double advance) {
  cairo_set_font_size(cr, 10);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "M", &e);
  return e.x_advance > 0 ? 10 * advance / e.x_advance : 10;
}

void DrawTextPage(cairo_t* cr, const suite::PdfTextPage& page) {
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  const double normal = FontSizeFor(cr, kTextWidth / 80);
  const double condensed = FontSizeFor(cr, kTextWidth / 130);
  const double lineHeight = (kLetterHeight - 2 * kMargin) / suite::kPdfLinesPerPage;
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (size_t i = 0; i < page.size(); ++i) {
    const suite::PdfTextLine& line = page[i];
    if (line.text.find_first_not_of(' ') == std::string::npos) continue;
    cairo_set_font_size(cr, line.condensed ? condensed : normal);
    cairo_move_to(cr, kMargin, kMargin + lineHeight * (static_cast<double>(i) + 0.8));
    cairo_show_text(cr, suite::Cp437ToUtf8(line.text).c_str());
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

}  // namespace

int main(int argc, char** argv) {
  const suite::CommandLineSpec spec{"PDFPRINT", "NAME.pdf", 1, 1, {}, "Printing a screen"};
  if (auto status = suite::CheckCommandLine(argc, argv, spec)) return *status;
  const std::string pdf = argv[1];
  const std::vector<std::string> files = suite::PdfPageFiles(suite::PdfPageFolder(pdf));
  if (files.empty()) return Fail(pdf + ": no pages", suite::kErrFileNotFound);

  // What a run that was killed part-way left behind.
  const size_t slash = pdf.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : pdf.substr(0, slash);
  const std::string stale = (slash == std::string::npos ? pdf : pdf.substr(slash + 1)) + ".part-";
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (std::strncmp(e->d_name, stale.c_str(), stale.size()) == 0)
        ::unlink((dir + "/" + e->d_name).c_str());
    }
    ::closedir(d);
  }
  std::string part = pdf + ".part-XXXXXX";
  Output out;
  out.fd = ::mkstemp(part.data());
  if (out.fd < 0) return Fail(pdf + ": " + std::strerror(errno), suite::ErrorFromErrno(errno));
  // The file as any file made here is, not private as the temporary name is made.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(out.fd, 0666 & ~mask);
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToFile, &out, kLetterWidth, kLetterHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "PDFPRINT");
  cairo_t* cr = cairo_create(surface);
  int failure = 0;
  std::string problem;
  auto newPage = [&](double width, double height) {
    cairo_pdf_surface_set_size(surface, width, height);
  };
  for (const std::string& file : files) {
    int readErr = 0;
    const std::string data = ReadWhole(file, readErr);
    if (readErr != 0) {
      failure = suite::ErrorFromErrno(readErr);
      problem = file + ": " + std::strerror(readErr);
      break;
    }
    if (EndsWith(file, ".txt")) {
      for (const suite::PdfTextPage& page : suite::LayOutPrinterText(data)) {
        newPage(kLetterWidth, kLetterHeight);
        DrawTextPage(cr, page);
        cairo_show_page(cr);
      }
    } else if (EndsWith(file, ".png")) {
      PngSource source{&data};
      cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadPng, &source);
      if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        failure = suite::kErrPathFileAccess;
        problem = file + ": not a PNG picture";
        break;
      }
      const int w = cairo_image_surface_get_width(image);
      const int h = cairo_image_surface_get_height(image);
      const double height = kPictureWidth * h / w;
      newPage(kPictureWidth, height);
      cairo_save(cr);
      cairo_scale(cr, kPictureWidth / w, height / h);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(image);
      cairo_show_page(cr);
    } else {
      GError* error = nullptr;
      RsvgHandle* svg = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.data()),
                                                  data.size(), &error);
      if (svg == nullptr) {
        problem = file + ": " + (error ? error->message : "not an SVG drawing");
        if (error) g_error_free(error);
        failure = suite::kErrPathFileAccess;
        break;
      }
      gdouble w = 0, h = 0;
      if (!rsvg_handle_get_intrinsic_size_in_pixels(svg, &w, &h) || w <= 0 || h <= 0) {
        RsvgRectangle ink, logical;
        rsvg_handle_get_geometry_for_element(svg, nullptr, &ink, &logical, nullptr);
        w = logical.width > 0 ? logical.width : 4;
        h = logical.height > 0 ? logical.height : 3;
      }
      const double height = kDrawingWidth * h / w;
      newPage(kDrawingWidth, height);
      RsvgRectangle viewport{0, 0, kDrawingWidth, height};
      if (!rsvg_handle_render_document(svg, cr, &viewport, &error)) {
        problem = file + ": " + (error ? error->message : "cannot be drawn");
        if (error) g_error_free(error);
        g_object_unref(svg);
        failure = suite::kErrPathFileAccess;
        break;
      }
      g_object_unref(svg);
      cairo_show_page(cr);
    }
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (failure == 0 && out.err != 0) {
    failure = suite::ErrorFromErrno(out.err);
    problem = pdf + ": " + std::strerror(out.err);
  } else if (failure == 0 && status != CAIRO_STATUS_SUCCESS) {
    failure = suite::kErrDeviceIo;
    problem = pdf + ": " + cairo_status_to_string(status);
  }
  if (failure == 0 && ::fsync(out.fd) != 0) {
    failure = suite::ErrorFromErrno(errno);
    problem = pdf + ": " + std::strerror(errno);
  }
  if (::close(out.fd) != 0 && failure == 0) {
    failure = suite::ErrorFromErrno(errno);
    problem = pdf + ": " + std::strerror(errno);
  }
  if (failure == 0 && ::rename(part.c_str(), pdf.c_str()) != 0) {
    failure = suite::ErrorFromErrno(errno);
    problem = pdf + ": " + std::strerror(errno);
  }
  if (failure != 0) {
    ::unlink(part.c_str());
    return Fail(problem, failure);
  }
  return 0;
}
