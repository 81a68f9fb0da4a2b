#include "platform/terminal/print_screen.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/pdf_pages.h"
#include "platform/files/printer.h"
#include "platform/graphics/console_font.h"

namespace suite {
namespace {

constexpr std::string_view kPlace = "printer";

// Rough brightness of the 16 text colours, to tell which of a cell's two colours is lighter.
constexpr int kBrightness[16] = {0, 2, 5, 6, 3, 4, 5, 9, 6, 8, 11, 12, 8, 10, 13, 15};

}  // namespace

Bitmap TextScreenBitmap(const TextScreen& screen) {
  constexpr int kCellW = 9, kCellH = 14;
  Bitmap b{TextScreen::kCols * kCellW, TextScreen::kRows * kCellH, {}};
  b.pixels.assign(static_cast<size_t>(b.width) * b.height, 0);
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = screen.At(r, c);
      bool inverse = kBrightness[cell.bg & 15] > kBrightness[cell.fg & 15];
      bool hidden = cell.fg == cell.bg;
      const uint8_t* glyph = kConsoleFont8x14[cell.ch];
      for (int y = 0; y < kCellH; ++y) {
        uint8_t bits = hidden ? 0 : glyph[y];
        for (int x = 0; x < kCellW; ++x) {
          bool on = x < 8 ? (bits >> (7 - x)) & 1 : ExtendsIntoNinthColumn(cell.ch) && (bits & 1);
          b.pixels[static_cast<size_t>((r - 1) * kCellH + y) * b.width + (c - 1) * kCellW + x] =
              on != inverse ? 1 : 0;
        }
      }
    }
  }
  return b;
}

PrintPage ScreenPage(const Terminal& term) {
  Bitmap text;
  if (!term.graphics()) text = TextScreenBitmap(term.screen());
  const int width = term.graphics() ? term.graphics()->Width() : text.width;
  const int height = term.graphics() ? term.graphics()->Height() : text.height;
  const uint8_t* pixels = term.graphics() ? term.graphics()->Pixels().data() : text.pixels.data();
  PrintPage page;
  PackedBitmap& out = page.image;
  out.width = width * 2;
  out.height = out.width * 3 / 4;
  const size_t rowBytes = out.RowBytes();
  out.rows.resize(rowBytes * static_cast<size_t>(out.height));
  // Each screen pixel (a byte of 0 or 1) becomes two dots: eight pixels gathered into one byte,
  // leftmost in the top bit (the multiplication moves byte k of the word to bit 7 - k of its top
  // byte), then spread to sixteen dots.
  static const std::array<uint16_t, 256> kSpread = [] {
    std::array<uint16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        if (b & (1 << k)) t[b] |= static_cast<uint16_t>(3u << (2 * k));
    return t;
  }();
  auto doubled = [&](int sy, uint8_t* row) {
    const uint8_t* from = pixels + static_cast<size_t>(sy) * width;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      uint64_t word;
      std::memcpy(&word, from + x, 8);
      uint16_t dots = kSpread[(word * 0x8040201008040201ULL) >> 56];
      row[x / 4] = static_cast<uint8_t>(dots >> 8);
      row[x / 4 + 1] = static_cast<uint8_t>(dots);
    }
    for (; x < width; ++x) {
      uint8_t& b = row[x / 4];
      if (x % 4 == 0) b = 0;
      if (from[x]) b |= static_cast<uint8_t>(0xC0 >> (2 * (x % 4)));
    }
  };
  int madeFrom = -1;  // the screen row the page row before was made from
  for (int y = 0; y < out.height; ++y) {
    int sy = static_cast<int>(static_cast<long>(y) * height / out.height);
    uint8_t* row = out.rows.data() + static_cast<size_t>(y) * rowBytes;
    if (sy == madeFrom) {
      std::memcpy(row, row - rowBytes, rowBytes);
    } else {
      doubled(sy, row);
      madeFrom = sy;
    }
  }
  page.dotsPerInch = out.width / 8;
  return page;
}

std::string NextPrinterImagePath(const std::string& printerFile) {
  size_t slash = printerFile.rfind('/');
  std::string dir = slash == std::string::npos ? "." : printerFile.substr(0, slash);
  std::string name = slash == std::string::npos ? printerFile : printerFile.substr(slash + 1);
  size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  std::string prefix = slash == std::string::npos ? "" : printerFile.substr(0, slash + 1);
  // The next number after the highest one found, of any width (four digits at least). A name
  // the numbering cannot go on from (more than 18 digits, or a number whose next is taken or
  // past them: anyone may plant LPT1-999999999999999999.png in a shared folder) is skipped with
  // its range, and the numbering goes on after the highest number that leaves room.
  constexpr unsigned long long kLimit = 1000000000000000000ULL;  // 19 digits
  std::set<unsigned long long> taken;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string_view n = e->d_name;
      if (n.size() < stem.size() + 6 || n.compare(0, stem.size(), stem) != 0 ||
          n[stem.size()] != '-' || n.compare(n.size() - 4, 4, ".png") != 0) {
        continue;
      }
      std::string_view digits = n.substr(stem.size() + 1, n.size() - stem.size() - 5);
      if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        continue;
      taken.insert(std::stoull(std::string(digits)));
    }
    closedir(d);
  }
  unsigned long long next = 1;
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    if (*it + 1 < kLimit && taken.count(*it + 1) == 0) {
      next = *it + 1;
      break;
    }
  }
  while (taken.count(next) != 0) ++next;  // every number above taken: the first free one
  char number[32];
  std::snprintf(number, sizeof number, "-%04llu.png", next);
  return prefix + stem + number;
}

std::string PrintScreen(const Terminal& term, std::string_view after) {
  PrintPage page = ScreenPage(term);
  std::string png = EncodePng(page.image, true, page.dotsPerInch);
  // A PDF page carries the screen's characters too, as searchable text over the picture.
  if (const std::string setting = PrinterSetting(); IsPdfPrinter(setting)) {
    std::string text;
    for (int r = 1; r <= TextScreen::kRows; ++r)
      text += (term.graphics() ? term.graphics()->RowText(r) : term.screen().RowText(r)) + "\n";
    return PrintPdfPage(setting, "png", png, text);
  }
  return PrintImagePage(png, after);
}

std::string PrintImagePage(const std::string& png, std::string_view after) {
  std::string setting = PrinterSetting();
  // The PDF printer's page is the picture; the line ends and form feed after it print nothing.
  if (IsPdfPrinter(setting)) return PrintPdfPage(setting, "png", png);
  struct stat st {};
  bool device = setting[0] != '|' && ::stat(setting.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
                !S_ISDIR(st.st_mode);
  Printer printer;
  printer.Open();  // the printer's own checks and error numbers, for files and commands alike
  if (setting[0] == '|') {
    // One picture, one job: the page ends the sheet, so what follows it is not sent on its own.
    printer.Write(png);
    printer.Close();
    return PrinterDestination();
  }
  if (device) {
    printer.Write(png);
    printer.Write(after);
    printer.Close();
    return setting;
  }
  // A printer file gets the text that follows the page; the page goes beside it.
  printer.Write(after);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = NextPrinterImagePath(setting);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;  // taken meanwhile: the next number
    if (fd < 0) RaiseError(ErrorFromErrno(errno), kPlace);
    int err = WriteAll(fd, png);
    int closeErr = CloseFd(fd);
    if (err == 0) err = closeErr;
    if (err == 0) {
      // The text after the page fails with the page: a retry must not find this one in place.
      if (int code = Trap([&] { printer.Close(); }); code != 0) {
        ::unlink(path.c_str());
        RaiseError(code, kPlace);
      }
      return path;
    }
    ::unlink(path.c_str());  // no half page left behind
    int code = ErrorFromErrno(err);
    RaiseError(code == kErrDiskFull ? code : kErrDeviceIo, kPlace);
  }
  RaiseError(kErrDeviceIo, kPlace);
}

std::string PrintDrawingPage(const std::string& svg, const std::string& png) {
  const std::string setting = PrinterSetting();
  if (IsPdfPrinter(setting)) return PrintPdfPage(setting, "svg", svg);
  return PrintImagePage(png);
}

}  // namespace suite
