#include "platform/files/printer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/pdf_pages.h"

extern char** environ;

namespace suite {

namespace {

constexpr size_t kWriteChunk = 8192;
// How long a printer command runs before the watch begins.
constexpr long kWatchAfterMs = 300;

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
  // A group of its own, so that ending the command ends what it started too.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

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
  // Written without blocking, so that a command that stops reading cannot freeze the program.
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  return fds[1];
}

long NowMs() {
  using namespace std::chrono;
  return static_cast<long>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

PrintWatch* currentWatch = nullptr;

// What ended the wait for a printout that takes a while.
enum class WaitEnd { kNone, kStopped, kTimedOut };

// The watch over a printout under way since `startMs`: it begins once the printout has run
// kWatchAfterMs (a quick one flashes nothing and takes no key); Esc given there stops it, and at
// the time limit it has timed out. `watched` says whether the watch began.
WaitEnd CheckWait(long startMs, bool& watched) {
  const long elapsed = NowMs() - startMs;
  if (currentWatch != nullptr && !watched && elapsed >= kWatchAfterMs) {
    watched = true;
    currentWatch->Begin();
  }
  if (watched && currentWatch->StopAsked()) return WaitEnd::kStopped;
  if (elapsed >= PrintTimeoutMs()) return WaitEnd::kTimedOut;
  return WaitEnd::kNone;
}

// A stopped printout counts as not printed; one that timed out is a device error to retry.
[[noreturn]] void RaiseWaitEnd(WaitEnd end) {
  if (end == WaitEnd::kStopped) throw PrintStopped();
  RaiseError(kErrDeviceTimeout, kPrinterPlace);
}

// The exit status of a process that has ended: -1 when a signal ended it.
int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PrintStopped::PrintStopped() : RunError(kErrDeviceIo, std::string(kPrinterPlace)) {}

void SetPrintWatch(PrintWatch* watch) {
  currentWatch = watch;
}

int PrintTimeoutMs() {
  const char* setting = std::getenv("SUITE_PRINT_TIMEOUT");
  if (setting != nullptr && *setting != '\0') {
    char* end = nullptr;
    long seconds = std::strtol(setting, &end, 10);
    if (*end == '\0' && seconds > 0 && seconds <= 86400) return static_cast<int>(seconds * 1000);
  }
  return 60000;
}

Printer::~Printer() {
  // An unfinished job is given up: a printer file loses it, a command is ended.
  TakeBack();
  Release();
}

void Printer::EndCommand() {
  if (pid_ <= 0) return;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == 0) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

void Printer::Release() {
  pdf_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  EndCommand();
  if (watched_ && currentWatch != nullptr) currentWatch->End();
  watched_ = false;
  pipe_ = false;
  pending_.clear();
}

void Printer::Watch() {
  const WaitEnd end = CheckWait(startMs_, watched_);
  if (end == WaitEnd::kNone) return;
  Release();
  RaiseWaitEnd(end);
}

int Printer::Send(std::string_view data) {
  if (!pipe_) return WriteAll(fd_, data);
  // Pieces of at most PIPE_BUF bytes go into a pipe whole or not at all, so a full pipe (a
  // command that does not read) loses nothing while the watch and the time limit are checked.
  while (!data.empty()) {
    std::string_view piece = data.substr(0, PIPE_BUF);
    int err = WriteAllToPipe(fd_, piece);
    if (err == EAGAIN) {
      Watch();
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 50);
      continue;
    }
    if (err != 0) return err;
    data.remove_prefix(piece.size());
  }
  return 0;
}

int WaitForPrinterChild(int pid) {
  const long start = NowMs();
  bool watched = false;
  for (;;) {
    int status = 0;
    const int done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) {
      if (watched) currentWatch->End();
      return done == pid ? ExitStatus(status) : -1;
    }
    if (const WaitEnd end = CheckWait(start, watched); end != WaitEnd::kNone) {
      // The child is ended and the watch with it before what ended the wait is raised.
      ::kill(pid, SIGKILL);
      int ignored = 0;
      while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
      }
      if (watched) currentWatch->End();
      RaiseWaitEnd(end);
    }
    ::poll(nullptr, 0, 10);
  }
}

void WaitForPrinterTurn(const std::function<bool()>& ready) {
  const long start = NowMs();
  bool watched = false;
  while (!ready()) {
    if (const WaitEnd end = CheckWait(start, watched); end != WaitEnd::kNone) {
      if (watched) currentWatch->End();
      RaiseWaitEnd(end);
    }
    ::poll(nullptr, 0, 10);
  }
  if (watched) currentWatch->End();
}

std::string PrinterSetting() {
  const char* setting = std::getenv("SUITE_PRINTER");
  std::string value = setting != nullptr ? setting : "";
  return value.empty() ? "LPT1.PRN" : value;
}

std::string PrinterDestination() {
  std::string value = PrinterSetting();
  return value[0] == '|' ? "|" + PrinterName() : value;
}

std::string PrintTextJob(std::string_view text) {
  Printer printer;
  printer.Open();
  printer.Write(text);
  printer.Close();
  return printer.Where();
}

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
  where_.clear();
  startSize_ = -1;
  if (IsPdfPrinter(value)) {
    pdf_ = true;
  } else if (value[0] == '|') {
    fd_ = StartPrinterCommand(std::string_view(value).substr(1), pid_);
    pipe_ = true;
    startMs_ = NowMs();
  } else {
    // A link under the name is followed only where nobody else could have planted it.
    fd_ = OpenThroughTrustedLinks(value, O_WRONLY | O_CREAT | O_APPEND, 0666, kPrinterPlace);
    pipe_ = false;
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      HoldFile();
      // Taken once the file is this job's alone, so a roll-back cuts only the job's own bytes.
      if (::fstat(fd_, &st) == 0) startSize_ = st.st_size;
    }
  }
}

void Printer::HoldFile() {
  // Sessions printing into one file take turns for the length of a job: a report written by
  // another session while this job runs would otherwise sit after the start this job rolls back
  // to. The wait is watched as a printer command is (Esc gives the printout up, the time limit
  // makes it a device error); a file system without locks is used without one.
  const long start = NowMs();
  bool watched = false;
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;
    if (const WaitEnd end = CheckWait(start, watched); end != WaitEnd::kNone) {
      if (watched) currentWatch->End();
      ::close(fd_);
      fd_ = -1;
      RaiseWaitEnd(end);
    }
    ::poll(nullptr, 0, 10);
  }
  if (watched) currentWatch->End();
}

void Printer::Flush() {
  int err = Send(pending_);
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
  if (!pdf_ && pending_.size() >= kWriteChunk) Flush();
}

void Printer::Close() {
  if (!IsOpen()) return;
  if (pdf_) {
    std::string text = std::move(pending_);
    pending_.clear();
    pdf_ = false;
    where_ = PrintPdfPage(PrinterSetting(), "txt", text);
    return;
  }
  where_ = PrinterDestination();
  int err = Send(pending_);
  pending_.clear();
  if (err != 0) TakeBack();
  int closeErr = CloseFd(fd_);
  fd_ = -1;
  if (err == 0) err = closeErr;
  int code = err != 0 ? PrinterErrorNumber(err) : 0;
  if (pid_ > 0) {
    int status = 0;
    for (;;) {
      int done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (done < 0 && errno != EINTR) {
        status = -1;
        break;
      }
      Watch();
      ::poll(nullptr, 0, 10);
    }
    pid_ = -1;
    if ((status == -1 || ExitStatus(status) != 0) && code == 0) code = kErrDeviceIo;
  }
  Release();
  if (code != 0) RaiseError(code, kPrinterPlace);
}

namespace {
struct FaultWords {
  int code = 0;
  std::string words;
};
FaultWords gFaultWords;
}  // namespace

void KeepPrinterFaultWords(int code, std::string words) {
  gFaultWords = {code, std::move(words)};
}

std::string TakePrinterFaultWords(int code) {
  FaultWords kept = std::move(gFaultWords);
  gFaultWords = {};
  return kept.code == code ? kept.words : std::string();
}

}  // namespace suite
