// PDFPRINT NAME.pdf KIND [TITLE]: adds one printout to the PDF printer's file. Standard input
// holds the printout: a line with the length of the page bytes, the page bytes (KIND "txt":
// printer text, "png": a picture, "svg": a drawing) and, for a picture of a screen, the screen's
// characters (code page 437, 25 lines of 80), laid over the picture as invisible text so that the
// page can be searched. The printout is drawn once with cairo (and librsvg for drawings) into a
// small PDF of its own, whose pages are then added to NAME.pdf (platform/files/pdf_pages_file.h):
// the old file's bytes are copied as they stand, the new pages follow as an incremental update,
// and the copy is renamed over the old file, so NAME.pdf is always a whole PDF. Programs printing
// into one file at once take turns on a lock on the file itself.
//
// Every page has the one paper size (SUITE_PAPER, see PaperSize) with half-inch margins: text at
// 80 (or 130 condensed) columns and 66 lines, screens at their 4:3 shape and drawings at their
// own, centred. Writes "FIRST LAST" (the page numbers the printout got) on standard output and
// exits 0, or with the run-time's error number of what failed (61 for a full disk, 70 for a file
// nobody should write into, 75 for a file that is no PDF this printer can extend, ...).
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <langinfo.h>
#include <librsvg/rsvg.h>
#include <linux/fs.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/error.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/pdf_pages.h"
#include "platform/files/pdf_pages_file.h"

namespace {

constexpr double kMargin = 36;  // points: half an inch

struct Paper {
  double width, height;
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The paper: SUITE_PAPER (A4 or LETTER, in any case); else the locale's paper when the locale
// is installed; else by the locale's territory (the part after "_" of LC_ALL, LC_PAPER or LANG,
// the first one set): Letter for the countries that use it, A4 for all others and for none.
Paper PaperSize() {
  constexpr Paper kA4{595.276, 841.890}, kLetter{612, 792};
  if (const char* s = std::getenv("SUITE_PAPER"); s != nullptr && *s != '\0') {
    const std::string v = Upper(s);
    if (v == "LETTER") return kLetter;
    if (v == "A4") return kA4;
  }
  if (const char* name = ::setlocale(LC_PAPER, ""); name != nullptr) {
    const std::string n = name;
    if (n != "C" && n != "POSIX" && n.rfind("C.", 0) != 0) {
      const long width = reinterpret_cast<long>(::nl_langinfo(_NL_PAPER_WIDTH));
      return width == 216 ? kLetter : kA4;
    }
  }
  std::string locale;
  for (const char* var : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') {
      locale = v;
      break;
    }
  }
  const size_t underscore = locale.find('_');
  if (underscore != std::string::npos) {
    const std::string territory = Upper(locale.substr(underscore + 1, 2));
    for (const char* letter :
         {"US", "CA", "MX", "CL", "CO", "CR", "GT", "PA", "PH", "PR", "SV", "VE", "DO", "NI"}) {
      if (territory == letter) return kLetter;
    }
  }
  return kA4;
}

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

// The box of a picture or drawing of w x h at its own shape, as large as the margins allow,
// centred on the paper.
struct Box {
  double x, y, width, height;
};
Box FitOnPaper(const Paper& paper, double w, double h) {
  const double roomW = paper.width - 2 * kMargin, roomH = paper.height - 2 * kMargin;
  const double scale = std::min(roomW / w, roomH / h);
  const double bw = w * scale, bh = h * scale;
  return {(paper.width - bw) / 2, (paper.height - bh) / 2, bw, bh};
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
  const Paper paper = PaperSize();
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

std::string Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "D:%Y%m%d%H%M%SZ", &tm);
  return buf;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary files of the PDF: ".NAME.pdf.XXXXXX.tmp" beside it, as every saved file's.
std::string TempPattern(const std::string& target) {
  const std::string base = BaseOf(target);
  return target.substr(0, target.size() - base.size()) + "." + base + ".XXXXXX.tmp";
}

// Copies the old file's bytes into the new one: shared on the disk where the file system can
// (a reflink), else copied inside the kernel.
int CopyWhole(int from, int to, long size) {
  if (::ioctl(to, FICLONE, from) == 0) return ::lseek(to, 0, SEEK_END) == size ? 0 : EIO;
  loff_t in = 0;
  while (in < size) {
    const ssize_t n = ::copy_file_range(from, &in, to, nullptr, static_cast<size_t>(size - in), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      // Copied through the program instead.
      std::string buf(1 << 20, '\0');
      while (in < size) {
        const ssize_t r = ::pread(from, buf.data(), buf.size(), in);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r < 0 ? errno : EIO;
        if (const int err = suite::WriteAll(to, std::string_view(buf.data(), r)); err != 0)
          return err;
        in += r;
      }
      return 0;
    }
    if (n <= 0) return n < 0 ? errno : EIO;
  }
  return 0;
}

// Nobody the user need fear: the user and the superuser.
bool Trusted(uid_t uid) {
  return uid == ::geteuid() || uid == 0;
}

struct Result {
  int code = 0;
  std::string problem;
  suite::PdfAddition addition;
};

// Adds the rendered pages to the file at `path`, which is a plain file or none.
Result Append(const std::string& path, const std::string& pages, const suite::PdfInfo& info) {
  Result r;
  auto failWith = [&](int err, const std::string& what) {
    r.code = suite::ErrorFromErrno(err);
    r.problem = what + ": " + std::strerror(err);
    return r;
  };
  const std::string folder = FolderOf(path);
  const std::string prefix = "." + BaseOf(path) + ".";
  suite::RemoveStaleTemporaries(folder, [&](std::string_view name) {
    return name.size() == prefix.size() + 10 && name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - 4) == ".tmp";
  });
  for (int attempt = 0; attempt < 10000; ++attempt) {
    const int old = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (old < 0 && errno != ENOENT) return failWith(errno, path);
    struct stat st {};
    if (old >= 0) {
      if (::fstat(old, &st) != 0) {
        const int err = errno;
        ::close(old);
        return failWith(err, path);
      }
      // Never read: a pipe, a device, a folder.
      if (!S_ISREG(st.st_mode)) {
        ::close(old);
        r.code = suite::kErrPathFileAccess;
        r.problem = path + ": not a plain file";
        return r;
      }
      // Another user's file where others may write: what is printed would be theirs to read.
      struct stat folderSt {};
      if (!Trusted(st.st_uid) &&
          (::stat(folder.c_str(), &folderSt) != 0 || !Trusted(folderSt.st_uid) ||
           (folderSt.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
        ::close(old);
        r.code = suite::kErrPermissionDenied;
        r.problem = path + ": another user's file";
        return r;
      }
      // Taking turns: the lock, then the file under the name must still be the one locked
      // (another program may have renamed its new file over it meanwhile).
      int rc;
      do {
        rc = ::flock(old, LOCK_EX);
      } while (rc != 0 && errno == EINTR);
      struct stat now {};
      if (::lstat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
        ::close(old);
        continue;
      }
      if (::fstat(old, &st) != 0) {
        const int err = errno;
        ::close(old);
        return failWith(err, path);
      }
    }
    std::unique_ptr<suite::PdfFile> source;
    if (old >= 0) source = std::make_unique<suite::PdfFile>(old, static_cast<long>(st.st_size));
    r.code = suite::AddPdfPages(source.get(), pages, info, r.addition, r.problem);
    if (r.code != 0) {
      if (old >= 0) ::close(old);
      r.problem = path + ": " + r.problem;
      return r;
    }
    std::string temp = TempPattern(path);
    const int fd = suite::MakeLockedTemporary(temp, 4);
    if (fd < 0) {
      const int err = errno;
      if (old >= 0) ::close(old);
      return failWith(err, path);
    }
    if (old >= 0) {
      // The file as it was: its mode, and its owner and group where the user may set them.
      if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
      }
      ::fchmod(fd, st.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd, 0666 & ~mask);
    }
    int err = old >= 0 ? CopyWhole(old, fd, static_cast<long>(st.st_size)) : 0;
    if (err == 0) err = suite::WriteAll(fd, r.addition.bytes);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (err == 0) {
      // A new file appears only where none is: one made meanwhile is added to instead.
      if (old >= 0 ? ::rename(temp.c_str(), path.c_str()) != 0
                   : ::link(temp.c_str(), path.c_str()) != 0) {
        err = errno;
      }
    }
    // The temporary name goes while it is still held locked (a clean-up takes an unlocked one
    // for a killed program's).
    if (old < 0 || err != 0) ::unlink(temp.c_str());
    if (const int closeErr = suite::CloseFd(fd); err == 0 && closeErr != 0) err = closeErr;
    if (old >= 0) ::close(old);
    if (old < 0 && err == EEXIST) continue;
    if (err != 0) return failWith(err, path);
    return r;
  }
  r.code = suite::kErrDeviceIo;
  r.problem = path + ": changed all the time";
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return Fail("usage: PDFPRINT NAME.pdf KIND [TITLE] < PRINTOUT", 2);
  const std::string name = argv[1];
  const std::string kind = argv[2];
  suite::PdfInfo info;
  info.title = argc == 4 ? argv[3] : "";
  info.creator = "Statistics suite for quality engineers";
  info.date = Now();

  std::string input;
  if (const int err = suite::ReadAll(STDIN_FILENO, input, size_t{1} << 30); err != 0)
    return Fail("standard input: cannot be read", suite::kErrDeviceIo);
  const size_t line = input.find('\n');
  char* end = nullptr;
  const unsigned long length =
      line == std::string::npos ? 0 : std::strtoul(input.c_str(), &end, 10);
  if (line == std::string::npos || end != input.c_str() + line || length > input.size() - line - 1)
    return Fail("standard input: no printout", 2);
  const std::string page = input.substr(line + 1, length);
  const std::string screen = input.substr(line + 1 + length);

  // Where the pages go: the file under the name, through the links nobody else could have planted.
  std::string path;
  if (const int code = suite::Trap([&] { path = suite::ReplacedPath(name, "printer"); }); code != 0)
    return Fail(name + ": " + std::string(suite::ErrorText(code)), code);

  std::string pages, problem;
  if (const int code = Render(kind, page, screen, pages, problem); code != 0)
    return Fail(name + ": " + problem, code);
  const Result r = Append(path, pages, info);
  if (r.code != 0) return Fail(r.problem, r.code);
  std::printf("%d %d\n", r.addition.firstPage, r.addition.lastPage);
  return std::fflush(stdout) == 0 ? 0 : suite::kErrDeviceIo;
}
