#include "platform/files/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"

extern char** environ;

namespace suite {

namespace {

constexpr size_t kWriteChunk = 8192;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A failure while sending to the printer: a full disk keeps its number, all else is 57.
int PrinterErrorNumber(int err) {
  int code = ErrorFromErrno(err);
  return code == kErrDiskFull ? code : kErrDeviceIo;
}

// Starts the printer command with its standard input on a new pipe; returns the pipe's writing
// end and the process. The command's own output goes to /dev/null.
int StartPrinterCommand(std::string_view command, int& pid) {
  constexpr std::string_view kPlace = kPrinterPlace;
  std::vector<std::string> words;
  size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && IsBlank(command[i])) ++i;
    size_t start = i;
    while (i < command.size() && !IsBlank(command[i])) ++i;
    if (i > start) words.emplace_back(command.substr(start, i - start));
  }
  if (words.empty()) RaiseError(kErrDeviceUnavailable, kPlace);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) RaiseError(ErrorFromErrno(errno), kPlace);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child;
  int rc = ::posix_spawnp(&child, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    RaiseError(kErrDeviceUnavailable, kPlace);
  }
  pid = child;
  return fds[1];
}

// Waits for a process; returns its exit status, or -1 when it was ended by a signal.
int WaitFor(int pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Printer::~Printer() {
  if (fd_ >= 0 && !pending_.empty()) {
    if (pipe_) {
      WriteAllToPipe(fd_, pending_);
    } else {
      WriteAll(fd_, pending_);
    }
  }
  Release();
}

void Printer::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (pid_ > 0) WaitFor(pid_);
  pid_ = -1;
  pipe_ = false;
  pending_.clear();
}

namespace {

std::string PrinterSetting() {
  const char* setting = std::getenv("SUITE_PRINTER");
  std::string value = setting != nullptr ? setting : "";
  return value.empty() ? "LPT1.PRN" : value;
}

}  // namespace

std::string PrinterName() {
  std::string value = PrinterSetting();
  if (value[0] != '|') return value;
  size_t start = value.find_first_not_of(" \t", 1);
  if (start == std::string::npos) return "|";
  return value.substr(start, value.find_first_of(" \t", start) - start);
}

void Printer::Open() {
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, kPrinterPlace);
  std::string value = PrinterSetting();
  pending_.clear();
  startSize_ = -1;
  if (value[0] == '|') {
    fd_ = StartPrinterCommand(std::string_view(value).substr(1), pid_);
    pipe_ = true;
  } else {
    fd_ = OpenFile(value, O_WRONLY | O_CREAT | O_APPEND, 0666, kPrinterPlace);
    pipe_ = false;
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) startSize_ = st.st_size;
  }
}

void Printer::Flush() {
  int err = pipe_ ? WriteAllToPipe(fd_, pending_) : WriteAll(fd_, pending_);
  pending_.clear();
  if (err == 0) return;
  TakeBack();
  // A command that stopped reading cannot take the rest of the report: let it go.
  if (pipe_) Release();
  RaiseError(PrinterErrorNumber(err), kPrinterPlace);
}

void Printer::TakeBack() {
  if (fd_ >= 0 && !pipe_ && startSize_ >= 0) {
    [[maybe_unused]] int ignored = ::ftruncate(fd_, startSize_);
  }
}

void Printer::Write(std::string_view text) {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPrinterPlace);
  pending_ += text;
  if (pending_.size() >= kWriteChunk) Flush();
}

void Printer::Close() {
  if (!IsOpen()) return;
  int err = pipe_ ? WriteAllToPipe(fd_, pending_) : WriteAll(fd_, pending_);
  pending_.clear();
  if (err != 0) TakeBack();
  int closeErr = CloseFd(fd_);
  fd_ = -1;
  if (err == 0) err = closeErr;
  int code = err != 0 ? PrinterErrorNumber(err) : 0;
  if (pid_ > 0) {
    if (WaitFor(pid_) != 0 && code == 0) code = kErrDeviceIo;
    pid_ = -1;
  }
  pipe_ = false;
  if (code != 0) RaiseError(code, kPrinterPlace);
}

}  // namespace suite
