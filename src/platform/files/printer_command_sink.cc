// The sink of a printer command ("|command"): the text piped to a program run without a shell,
// watched while it runs and ended at the time limit. What reached a command cannot be taken back.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/printer.h"
#include "platform/files/printer_sink.h"
#include "platform/files/printer_wait.h"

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

// The exit status of a process that has ended: -1 when a signal ended it.
int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

class CommandSink : public PrinterSink {
 public:
  CommandSink(std::string_view command, PrintWatch* watch) : watch_(watch) {
    fd_ = StartPrinterCommand(command, pid_);
    startMs_ = NowMs();
  }
  ~CommandSink() override { Release(); }  // a command still running is ended

  bool IsOpen() const override { return fd_ >= 0; }

  void Write(std::string_view text) override {
    pending_ += text;
    if (pending_.size() < kWriteChunk) return;
    int err = Send(pending_);
    pending_.clear();
    if (err == 0) return;
    // A command that stopped reading cannot take the rest of the report: let it go.
    Release();
    RaiseError(PrinterErrorNumber(err), kPrinterPlace);
  }

  std::string Close() override {
    int err = Send(pending_);
    pending_.clear();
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
    return PrinterDestination();
  }

 private:
  // Pieces of at most PIPE_BUF bytes go into a pipe whole or not at all, so a full pipe (a
  // command that does not read) loses nothing while the watch and the time limit are checked.
  // Returns 0 or the errno of the failure.
  int Send(std::string_view data) {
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

  // The watch and the time limit while the command runs.
  void Watch() {
    const WaitEnd end = CheckWait(watch_, startMs_, watched_);
    if (end == WaitEnd::kNone) return;
    Release();
    RaiseWaitEnd(end);
  }

  // Kills a command that is still running and waits for it.
  void EndCommand() {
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

  // Closes the pipe and waits for the command, raising nothing.
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    EndCommand();
    if (watched_ && watch_ != nullptr) watch_->End();
    watched_ = false;
    pending_.clear();
  }

  PrintWatch* watch_;
  int fd_ = -1;
  int pid_ = -1;
  long startMs_ = 0;  // when the command started (steady clock)
  bool watched_ = false;
  std::string pending_;
};

}  // namespace

std::unique_ptr<PrinterSink> OpenCommandSink(std::string_view command, PrintWatch* watch) {
  return std::unique_ptr<PrinterSink>(new CommandSink(command, watch));
}

}  // namespace suite
