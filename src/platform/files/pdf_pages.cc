#include "platform/files/pdf_pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

#include "platform/core/error.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/pdf_pages_file.h"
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

[[noreturn]] void RaiseWriteError(int err) {
  // Room for the printout is room on a disk as far as the user can tell (61 when it is full).
  const int code = ErrorFromErrno(err);
  RaiseError(code == kErrDiskFull ? code : kErrDeviceIo, kPrinterPlace);
}

// Draws the printout with PDFPRINT, under the printer's watch and time limit, into a PDF of its
// own. The printout goes in and the PDF comes back through files in memory, so neither side ever
// blocks on a pipe.
std::string RenderWithPdfPrint(std::string_view kind, std::string_view bytes,
                               std::string_view screen, PrintWatch* watch) {
  const int input = ::memfd_create("pdfprint-input", MFD_CLOEXEC);
  if (input < 0) RaiseWriteError(errno);
  int err = WriteAll(input, std::to_string(bytes.size()) + "\n");
  if (err == 0) err = WriteAll(input, bytes);
  if (err == 0) err = WriteAll(input, screen);
  if (err == 0 && ::lseek(input, 0, SEEK_SET) != 0) err = errno;
  const int output = err == 0 ? ::memfd_create("pdfprint-output", MFD_CLOEXEC) : -1;
  if (err == 0 && output < 0) err = errno;
  if (err != 0) {
    ::close(input);
    RaiseWriteError(err);
  }
  // PDFPRINT's words about a failure go to the error line, never onto the screen the program
  // draws: its standard error is kept in memory too.
  const int errors = err == 0 ? ::memfd_create("pdfprint-errors", MFD_CLOEXEC) : -1;
  if (errors < 0) {
    ::close(input);
    ::close(output);
    RaiseWriteError(errno);
  }
  const std::string program = PdfPrintProgram();
  std::vector<std::string> words = {program, std::string(kind)};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  pid_t child;
  const int rc = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input);
  if (rc != 0) {
    ::close(output);
    ::close(errors);
    RaiseError(kErrDeviceIo, kPrinterPlace);
  }
  int status = -1;
  try {
    status = WaitForPrinterChild(child, watch);
  } catch (...) {
    ::close(output);
    ::close(errors);
    throw;
  }
  std::string said;
  if (status != 0 && ::lseek(errors, 0, SEEK_SET) == 0) ReadAll(errors, said, 4096);
  ::close(errors);
  std::string pdf;
  if (status == 0) {
    if (::lseek(output, 0, SEEK_SET) != 0 || ReadAll(output, pdf, size_t{1} << 30) != 0)
      status = -1;
  }
  ::close(output);
  if (status != 0) {
    // PDFPRINT ends with the run-time's error number of what failed.
    const bool known = status > 0 && ErrorText(status) != "Unprintable error";
    const int code = known ? status : kErrDeviceIo;
    // The first line it wrote, in plain characters.
    said = said.substr(0, said.find('\n'));
    for (char& c : said)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    KeepPrinterFaultWords(code, said);
    RaiseError(code, kPrinterPlace);
  }
  return pdf;
}

// Nobody the user need fear: the user and the superuser.
bool Trusted(uid_t uid) {
  return uid == ::geteuid() || uid == 0;
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies the old file's bytes into the new one: shared on the disk where the file system can
// (a reflink), else copied inside the kernel, else through the program.
int CopyWhole(int from, int to, long size) {
  if (::ioctl(to, FICLONE, from) == 0) return ::lseek(to, 0, SEEK_END) == size ? 0 : EIO;
  loff_t in = 0;
  while (in < size) {
    const ssize_t n = ::copy_file_range(from, &in, to, nullptr, static_cast<size_t>(size - in), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      std::string buf(1 << 20, '\0');
      while (in < size) {
        const ssize_t r = ::pread(from, buf.data(), buf.size(), in);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r < 0 ? errno : EIO;
        if (const int e = WriteAll(to, std::string_view(buf.data(), static_cast<size_t>(r)));
            e != 0)
          return e;
        in += r;
      }
      return 0;
    }
    if (n <= 0) return n < 0 ? errno : EIO;
  }
  return 0;
}

// The PDF printer's file, open and locked for one printout.
struct LockedPdf {
  int fd = -1;  // -1: no file under the name yet
  struct stat st {};
  ~LockedPdf() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens the file under `path` (a plain file or none, links already followed) and waits for its
// lock. Refuses a pipe, a device or a folder (75) without reading it, and another user's file in
// a folder others may write (70): what is printed would be theirs to read.
bool OpenAndLock(const std::string& path, LockedPdf& pdf, PrintWatch* watch) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    RaiseError(ErrorFromErrno(errno), kPrinterPlace);
  }
  pdf.fd = fd;
  if (::fstat(fd, &pdf.st) != 0) RaiseError(ErrorFromErrno(errno), kPrinterPlace);
  if (!S_ISREG(pdf.st.st_mode)) RaiseError(kErrPathFileAccess, kPrinterPlace);
  struct stat folder {};
  if (!Trusted(pdf.st.st_uid) &&
      (::stat(FolderOfPath(path).c_str(), &folder) != 0 || !Trusted(folder.st_uid) ||
       (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
    RaiseError(kErrPermissionDenied, kPrinterPlace);
  }
  // Taking turns with other programs printing into the file, watched as a printer command is.
  WaitForPrinterTurn([&] { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }, watch);
  // The file under the name must still be the one locked: another program may have put its new
  // file in its place meanwhile (then it is that one's turn to be taken).
  struct stat now {};
  if (::lstat(path.c_str(), &now) != 0 || now.st_ino != pdf.st.st_ino ||
      now.st_dev != pdf.st.st_dev)
    return false;
  if (::fstat(fd, &pdf.st) != 0) RaiseError(ErrorFromErrno(errno), kPrinterPlace);
  return true;
}

std::string NowAsPdfDate() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "D:%Y%m%d%H%M%SZ", &tm);
  return buf;
}

// Adds the pages of `pages` (a whole PDF) to the PDF printer's file at `path`: the old bytes
// copied to a temporary file beside it, the update after them, the copy renamed over the old
// file while its lock is held (a new file is linked into place only where none is). Returns the
// numbers the pages got.
std::pair<int, int> AddToPdfFile(const std::string& path, std::string_view pages,
                                 PrintWatch* watch) {
  const PdfInfo info{gPdfTitle, "Statistics suite for quality engineers", NowAsPdfDate()};
  const std::string prefix = "." + BaseOfPath(path) + ".";
  RemoveStaleTemporaries(FolderOfPath(path), [&](std::string_view name) {
    return name.size() == prefix.size() + 10 && name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - 4) == ".tmp";
  });
  for (int attempt = 0; attempt < 1000; ++attempt) {
    LockedPdf old;
    if (!OpenAndLock(path, old, watch)) continue;
    std::unique_ptr<PdfFile> source;
    if (old.fd >= 0) source = std::make_unique<PdfFile>(old.fd, static_cast<long>(old.st.st_size));
    PdfAddition addition;
    std::string problem;
    if (const int code = AddPdfPages(source.get(), pages, info, addition, problem); code != 0)
      RaiseError(code, kPrinterPlace);
    std::string temp =
        path.substr(0, path.size() - BaseOfPath(path).size()) + prefix + "XXXXXX.tmp";
    const int fd = MakeLockedTemporary(temp, 4);
    if (fd < 0) RaiseError(ErrorFromErrno(errno), kPrinterPlace);
    if (old.fd >= 0) {
      // The file as it was: its mode, and its owner and group where the user may set them.
      if (::fchown(fd, old.st.st_uid, old.st.st_gid) != 0) {
        [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st.st_gid);
      }
      ::fchmod(fd, old.st.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd, 0666 & ~mask);
    }
    int err = old.fd >= 0 ? CopyWhole(old.fd, fd, static_cast<long>(old.st.st_size)) : 0;
    if (err == 0) err = WriteAll(fd, addition.bytes);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (err == 0 && (old.fd >= 0 ? ::rename(temp.c_str(), path.c_str())
                                 : ::link(temp.c_str(), path.c_str())) != 0)
      err = errno;
    // The temporary name goes while it is still held locked (a clean-up takes an unlocked one
    // for a killed program's).
    if (old.fd < 0 || err != 0) ::unlink(temp.c_str());
    if (const int closeErr = CloseFd(fd); err == 0) err = closeErr;
    if (old.fd < 0 && err == EEXIST) continue;  // a file made meanwhile: added to instead
    if (err != 0) RaiseWriteError(err);
    return {addition.firstPage, addition.lastPage};
  }
  RaiseError(kErrDeviceIo, kPrinterPlace);
}

}  // namespace

std::string PrintPdfPage(const std::string& pdfPath, std::string_view kind, std::string_view bytes,
                         std::string_view screen, PrintWatch* watch) {
  if (kind == "txt" && LayOutPrinterText(bytes).empty()) return pdfPath;
  // The file the pages go into: links at the name followed only where nobody else could have
  // planted them, anything but a plain file refused.
  const std::string path = ReplacedPath(pdfPath, kPrinterPlace);
  // A screen page goes in as its picture stands; text, drawings and other pictures are drawn.
  std::string pages = kind == "png" ? ScreenPagePdf(bytes, screen, PdfPaperSize()) : "";
  if (pages.empty()) pages = RenderWithPdfPrint(kind, bytes, screen, watch);
  const auto [first, last] = AddToPdfFile(path, pages, watch);
  return pdfPath + (first == last
                        ? ", PAGE " + std::to_string(first)
                        : ", PAGES " + std::to_string(first) + "-" + std::to_string(last));
}

std::string PrintPdfVectorPage(const std::string& pdfPath, std::string_view content,
                               const PdfPaper& paper, PrintWatch* watch) {
  const std::string path = ReplacedPath(pdfPath, kPrinterPlace);
  return pdfPath + ", PAGE " +
         std::to_string(AddToPdfFile(path, VectorPagePdf(content, paper), watch).first);
}

}  // namespace suite
