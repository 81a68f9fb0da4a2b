#include "platform/files/printer_pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/pdf_pages.h"
#include "platform/files/printer.h"

namespace suite {
namespace {

constexpr std::string_view kPlace = "printer";

}  // namespace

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

std::string PrintImagePage(const std::string& png, std::string_view after, PrintWatch* watch) {
  const PrinterChoice choice = ChoosePrinter();
  const std::string& setting = choice.setting;
  // The PDF printer's page is the picture; the line ends and form feed after it print nothing.
  if (choice.kind == PrinterKind::kPdf) return PrintPdfPage(setting, "png", png, {}, watch);
  Printer printer(watch);
  printer.Open();  // the printer's own checks and error numbers, for files and commands alike
  if (choice.kind == PrinterKind::kCommand) {
    // One picture, one job: the page ends the sheet, so what follows it is not sent on its own.
    printer.Write(png);
    printer.Close();
    return PrinterDestination();
  }
  if (choice.kind == PrinterKind::kDevice) {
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

std::string PrintDrawingPage(const std::string& svg, const std::string& png, PrintWatch* watch) {
  if (const PrinterChoice choice = ChoosePrinter(); choice.kind == PrinterKind::kPdf)
    return PrintPdfPage(choice.setting, "svg", svg, {}, watch);
  return PrintImagePage(png, {}, watch);
}

}  // namespace suite
