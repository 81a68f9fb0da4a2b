#include "platform/backends/terminal_signals.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace suite::ncurses {

volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gResized = 0;
int gWakePipe[2] = {-1, -1};
int gInFd = STDIN_FILENO;
int gOutFd = STDOUT_FILENO;
struct termios gShellModes;
bool gHaveShellModes = false;

namespace {

// The bytes that undo the screen set-up, written by the handlers.
char gRestoreBytes[512];
size_t gRestoreLength = 0;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGFPE};
struct sigaction gPreviousActions[NSIG];

// Gives the terminal back with async-signal-safe calls only.
void RestoreTerminalInSignal() {
  if (!gActive) return;
  gActive = 0;
  size_t done = 0;
  while (done < gRestoreLength) {
    ssize_t n = write(gOutFd, gRestoreBytes + done, gRestoreLength - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (gHaveShellModes) tcsetattr(gInFd, TCSANOW, &gShellModes);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  int savedErrno = errno;
  RestoreTerminalInSignal();
  // The signal goes on to whatever handled it before (normally the default action). A fault
  // raised by the processor recurs by itself when the handler returns; a sent signal is sent
  // again (it stays blocked until this handler returns).
  sigaction(sig, &gPreviousActions[sig], nullptr);
  bool fault = (sig == SIGSEGV || sig == SIGFPE) && info && info->si_code > 0;
  if (!fault) raise(sig);
  errno = savedErrno;
}

void OnResize(int) {
  int savedErrno = errno;
  gResized = 1;
  if (gWakePipe[1] >= 0) {
    char b = 'w';
    [[maybe_unused]] ssize_t n = write(gWakePipe[1], &b, 1);
  }
  errno = savedErrno;
}

void AppendRestore(const char* bytes) {
  if (!bytes || bytes == reinterpret_cast<const char*>(-1)) return;
  size_t n = std::strlen(bytes);
  if (gRestoreLength + n > sizeof gRestoreBytes) return;
  std::memcpy(gRestoreBytes + gRestoreLength, bytes, n);
  gRestoreLength += n;
}

}  // namespace

void DrainWakePipe() {
  char buf[64];
  while (read(gWakePipe[0], buf, sizeof buf) > 0) {
  }
}

void InstallSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  if (pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) gWakePipe[0] = gWakePipe[1] = -1;

  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, nullptr);

  for (int sig : kFatalSignals) {
    struct sigaction fatal {};
    fatal.sa_sigaction = OnFatalSignal;
    fatal.sa_flags = SA_SIGINFO;
    sigemptyset(&fatal.sa_mask);
    struct sigaction previous {};
    if (sigaction(sig, nullptr, &previous) != 0) continue;
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
    gPreviousActions[sig] = previous;
    sigaction(sig, &fatal, nullptr);
  }
}

void PrepareRestoreBytes() {
  gRestoreLength = 0;
  AppendRestore(tigetstr("sgr0"));
  AppendRestore(tigetstr("op"));
  char* cup = tigetstr("cup");
  if (cup && cup != reinterpret_cast<char*>(-1)) AppendRestore(tparm(cup, LINES - 1, 0));
  AppendRestore(tigetstr("cnorm"));
  AppendRestore(tigetstr("rmcup"));
}

}  // namespace suite::ncurses
