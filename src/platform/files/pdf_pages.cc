#include "platform/files/pdf_pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/printer.h"

extern char** environ;

namespace suite {
namespace {

constexpr int kNormalColumns = 80;
constexpr int kCondensedColumns = 130;

bool Printed(const PdfTextPage& page) {
  for (const PdfTextLine& line : page) {
    if (line.text.find_first_not_of(' ') != std::string::npos) return true;
  }
  return false;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number of a page file's name (NNNNNN.kind), or -1 for any other name.
long PageNumber(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 12) return -1;
  const std::string kind = name.substr(dot + 1);
  if (kind != "txt" && kind != "png" && kind != "svg") return -1;
  if (name.find_first_not_of("0123456789") != dot) return -1;
  return std::stol(name.substr(0, dot));
}

[[noreturn]] void RaisePrinterError(int err) {
  const int code = ErrorFromErrno(err);
  RaiseError(code, kPrinterPlace);
}

}  // namespace

bool IsPdfPrinter(std::string_view setting) {
  if (setting.empty() || setting[0] == '|' || setting.size() < 4) return false;
  std::string end(setting.substr(setting.size() - 4));
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

std::string PdfPageFolder(const std::string& pdfPath) {
  return pdfPath + ".d";
}

std::vector<PdfTextPage> LayOutPrinterText(std::string_view text) {
  std::vector<PdfTextPage> pages;
  PdfTextPage page;
  PdfTextLine line;
  bool condensed = false;
  size_t column = 0;  // where the next character goes on the line
  auto endPage = [&] {
    if (Printed(page)) pages.push_back(page);
    page.clear();
  };
  auto endLine = [&] {
    page.push_back(line);
    line = PdfTextLine{};
    line.condensed = condensed;
    column = 0;
    if (static_cast<int>(page.size()) >= kPdfLinesPerPage) endPage();
  };
  line.condensed = condensed;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\n':
        endLine();
        continue;
      case '\r':
        column = 0;
        continue;
      case '\f':
        if (!line.text.empty()) endLine();
        endPage();
        continue;
      case 15:
        condensed = true;
        if (line.text.empty()) line.condensed = true;
        continue;
      case 18:
        condensed = false;
        if (line.text.empty()) line.condensed = false;
        continue;
      default:
        break;
    }
    if (c < 32 || c == 127) continue;  // other printer controls print nothing
    const size_t width = line.condensed ? kCondensedColumns : kNormalColumns;
    if (column >= width) endLine();
    if (column < line.text.size()) {
      // Over what the line holds after a carriage return: the later character stands.
      if (ch != ' ') line.text[column] = ch;
    } else {
      line.text.append(column - line.text.size(), ' ');
      line.text += ch;
    }
    ++column;
  }
  if (!line.text.empty()) page.push_back(line);
  endPage();
  return pages;
}

std::vector<std::string> PdfPageFiles(const std::string& folder) {
  std::vector<std::pair<long, std::string>> found;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      long n = PageNumber(name);
      if (n >= 0) found.emplace_back(n, folder + "/" + name);
    }
    ::closedir(d);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> files;
  for (auto& f : found) files.push_back(f.second);
  return files;
}

int PdfPagesOf(const std::string& pageFile) {
  if (pageFile.size() > 4 && pageFile.compare(pageFile.size() - 4, 4, ".txt") == 0)
    return static_cast<int>(LayOutPrinterText(ReadWhole(pageFile)).size());
  return 1;
}

int PdfPageCount(const std::string& folder) {
  int pages = 0;
  for (const std::string& file : PdfPageFiles(folder)) pages += PdfPagesOf(file);
  return pages;
}

std::string AddPdfPage(const std::string& pdfPath, std::string_view kind, std::string_view bytes) {
  const std::string folder = PdfPageFolder(pdfPath);
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) RaisePrinterError(errno);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) RaisePrinterError(errno);
  if (!S_ISDIR(st.st_mode)) RaiseError(kErrPathFileAccess, kPrinterPlace);
  long next = 1;
  for (const std::string& file : PdfPageFiles(folder)) {
    next = std::max(next, PageNumber(file.substr(folder.size() + 1)) + 1);
  }
  // The page is written whole under a temporary name of its own, held locked until it is gone
  // (so one a killed program left is known as stale and goes), then linked under the next free
  // number: two programs printing into one PDF at once never write over each other's page, and
  // nothing planted under a fixed name is followed.
  constexpr std::string_view kPartPrefix = ".page-";
  const std::string pattern = std::string(kPartPrefix) + "XXXXXX";
  RemoveStaleTemporaries(folder, [&](std::string_view name) {
    return name.size() == pattern.size() && name.substr(0, kPartPrefix.size()) == kPartPrefix;
  });
  std::string part = folder + "/" + pattern;
  const int fd = MakeLockedTemporary(part, 0);
  if (fd < 0) RaisePrinterError(errno);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  auto drop = [&] {
    ::unlink(part.c_str());
    ::close(fd);
  };
  int err = WriteAll(fd, bytes);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) {
    drop();
    const int code = ErrorFromErrno(err);
    RaiseError(code == kErrDiskFull ? code : kErrDeviceIo, kPrinterPlace);
  }
  for (int attempt = 0; attempt < 100; ++attempt, ++next) {
    char name[32];
    std::snprintf(name, sizeof name, "/%06ld.", next);
    const std::string path = folder + name + std::string(kind);
    // A name taken meanwhile is never replaced: link fails on it and the next number is tried.
    if (::link(part.c_str(), path.c_str()) == 0) {
      drop();
      return path;
    }
    const int linkErr = errno;
    if (linkErr != EEXIST) {
      drop();
      RaisePrinterError(linkErr);
    }
  }
  drop();
  RaiseError(kErrDeviceIo, kPrinterPlace);
}

namespace {

// PDFPRINT beside the running program (the suite's programs share one folder).
std::string PdfPrintProgram() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  const std::string self = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  const size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/PDFPRINT";
}

// Runs PDFPRINT on the file under the printer's watch and time limit; returns its exit status
// (-1 when it could not start or was killed).
int RunPdfPrint(const std::string& pdfPath) {
  const std::string program = PdfPrintProgram();
  std::vector<std::string> words = {program, pdfPath};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child;
  int rc = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  return WaitForPrinterChild(child);
}

}  // namespace

std::string PrintPdfPage(const std::string& pdfPath, std::string_view kind,
                         std::string_view bytes) {
  int pages = 1;
  if (kind == "txt") {
    pages = static_cast<int>(LayOutPrinterText(bytes).size());
    if (pages == 0) return pdfPath;
  }
  const int first = PdfPageCount(PdfPageFolder(pdfPath)) + 1;
  const std::string page = AddPdfPage(pdfPath, kind, bytes);
  int status = -1;
  try {
    status = RunPdfPrint(pdfPath);
  } catch (...) {
    // Stopped or timed out: the page counts as not printed, and the PDF stays the last good one.
    ::unlink(page.c_str());
    throw;
  }
  if (status != 0) {
    ::unlink(page.c_str());
    // PDFPRINT ends with the run-time's error number of what failed (61 for a full disk).
    const bool known = status > 0 && ErrorText(status) != "Unprintable error";
    RaiseError(known ? status : kErrDeviceIo, kPrinterPlace);
  }
  return pdfPath + (pages == 1 ? ", PAGE " + std::to_string(first)
                               : ", PAGES " + std::to_string(first) + "-" +
                                     std::to_string(first + pages - 1));
}

}  // namespace suite
