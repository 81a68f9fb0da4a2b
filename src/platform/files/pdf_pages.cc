#include "platform/files/pdf_pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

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

std::string gPdfTitle;

}  // namespace

bool IsPdfPrinter(std::string_view setting) {
  if (setting.empty() || setting[0] == '|' || setting.size() < 4) return false;
  std::string end(setting.substr(setting.size() - 4));
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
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

void SetPdfTitle(std::string title) {
  gPdfTitle = std::move(title);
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

// Runs PDFPRINT on the printout under the printer's watch and time limit; returns its exit
// status (-1 when it could not start or was killed) and what it wrote on standard output.
int RunPdfPrint(const std::string& pdfPath, std::string_view kind, std::string_view bytes,
                std::string_view screen, std::string& output) {
  // The printout goes in through a file in memory: PDFPRINT reads it whole before it waits for
  // the PDF, and the program never blocks on a pipe.
  const int input = ::memfd_create("pdfprint-input", MFD_CLOEXEC);
  if (input < 0) return -1;
  int err = WriteAll(input, std::to_string(bytes.size()) + "\n");
  if (err == 0) err = WriteAll(input, bytes);
  if (err == 0) err = WriteAll(input, screen);
  if (err == 0 && ::lseek(input, 0, SEEK_SET) != 0) err = errno;
  if (err != 0) {
    ::close(input);
    // Room for the printout is room on a disk as far as the user can tell (61 when it is full).
    const int code = ErrorFromErrno(err);
    RaiseError(code == kErrDiskFull ? code : kErrDeviceIo, kPrinterPlace);
  }
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(input);
    return -1;
  }
  const std::string program = PdfPrintProgram();
  std::vector<std::string> words = {program, pdfPath, std::string(kind)};
  if (!gPdfTitle.empty()) words.push_back(gPdfTitle);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t child;
  int rc = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return -1;
  }
  int status = -1;
  try {
    status = WaitForPrinterChild(child);
  } catch (...) {
    ::close(out[0]);
    throw;
  }
  // A few bytes, written before PDFPRINT ended: they wait in the pipe.
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  ReadAll(out[0], output, 256);
  ::close(out[0]);
  return status;
}

}  // namespace

std::string PrintPdfPage(const std::string& pdfPath, std::string_view kind, std::string_view bytes,
                         std::string_view screen) {
  if (kind == "txt" && LayOutPrinterText(bytes).empty()) return pdfPath;
  std::string output;
  const int status = RunPdfPrint(pdfPath, kind, bytes, screen, output);
  if (status != 0) {
    // PDFPRINT ends with the run-time's error number of what failed (61 for a full disk).
    const bool known = status > 0 && ErrorText(status) != "Unprintable error";
    RaiseError(known ? status : kErrDeviceIo, kPrinterPlace);
  }
  long first = 0, last = 0;
  if (std::sscanf(output.c_str(), "%ld %ld", &first, &last) != 2 || first < 1 || last < first)
    RaiseError(kErrDeviceIo, kPrinterPlace);
  return pdfPath + (first == last
                        ? ", PAGE " + std::to_string(first)
                        : ", PAGES " + std::to_string(first) + "-" + std::to_string(last));
}

}  // namespace suite
