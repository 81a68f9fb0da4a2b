#include "platform/backends/ncurses_backend.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "platform/backends/graphics_presenter.h"
#include "platform/backends/key_decoder.h"
#include "platform/backends/short_terminal.h"
#include "platform/core/cp437.h"
#include "platform/core/error.h"
#include "platform/core/program_exit.h"

namespace suite {

namespace {

// ---- What the signal handlers need: plain data, set up before the handlers are installed. ----

// True while the terminal is in the program's mode (between start or Resume and Suspend).
volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gResized = 0;
int gWakePipe[2] = {-1, -1};
int gInFd = STDIN_FILENO;
int gOutFd = STDOUT_FILENO;
// The terminal's modes before the program took it, and the bytes that undo the screen set-up.
struct termios gShellModes;
bool gHaveShellModes = false;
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

void DrainWakePipe() {
  char buf[64];
  while (read(gWakePipe[0], buf, sizeof buf) > 0) {
  }
}

// Installed once per process, before curses starts (so that curses keeps its hands off these
// signals). Signals the parent set to be ignored stay ignored.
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

void AppendRestore(const char* bytes) {
  if (!bytes || bytes == reinterpret_cast<const char*>(-1)) return;
  size_t n = std::strlen(bytes);
  if (gRestoreLength + n > sizeof gRestoreBytes) return;
  std::memcpy(gRestoreBytes + gRestoreLength, bytes, n);
  gRestoreLength += n;
}

// The bytes that end the program's use of the screen: plain attributes, the cursor at the
// bottom left and visible, and the normal screen back.
void PrepareRestoreBytes() {
  gRestoreLength = 0;
  AppendRestore(tigetstr("sgr0"));
  AppendRestore(tigetstr("op"));
  char* cup = tigetstr("cup");
  if (cup && cup != reinterpret_cast<char*>(-1)) AppendRestore(tparm(cup, LINES - 1, 0));
  AppendRestore(tigetstr("cnorm"));
  AppendRestore(tigetstr("rmcup"));
}

// ---- Bytes from the terminal. ----

// Reads the terminal one byte at a time: whatever a key does not need stays in the terminal's own
// queue, so a program started by a hand-off (which inherits the terminal) gets the keys typed
// ahead. Only a byte read past the end of a broken escape sequence can be left behind.
class TerminalReader : public ByteReader {
 public:
  explicit TerminalReader(int fd) : fd_(fd), terminal_(isatty(fd)) {}

  int Next(int timeoutMs) override {
    if (pending_.empty()) Fill(timeoutMs);
    if (pending_.empty()) return -1;
    int b = pending_.front();
    pending_.pop_front();
    return b;
  }
  void Unread(int byte) override { pending_.push_front(static_cast<unsigned char>(byte)); }

  bool HasPending() const { return !pending_.empty(); }
  // True when a byte can be had without waiting.
  bool Ready() {
    if (pending_.empty()) Fill(0);
    return !pending_.empty();
  }
  bool Ended() const { return ended_; }
  // True when the input ended through a read error (the terminal went away) rather than its end.
  bool Broken() const { return broken_; }
  void Clear() { pending_.clear(); }

  // Reads one byte, waiting up to timeoutMs (-1: no limit) for it.
  void Fill(int timeoutMs) {
    if (ended_) return;
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      int wait = timeoutMs;
      if (timeoutMs > 0) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        wait = left > 0 ? static_cast<int>(left) : 0;
      }
      pollfd p{fd_, POLLIN, 0};
      int r = poll(&p, 1, wait);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return;
      unsigned char b;
      ssize_t n = read(fd_, &b, 1);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        // A terminal gives no end of input in the program's mode (at least one byte per
        // read): nothing to read there means it hung up.
        ended_ = true;
        broken_ = n < 0 || terminal_;
        return;
      }
      pending_.push_back(b);
      return;
    }
  }

 private:
  int fd_;
  bool terminal_;
  std::deque<unsigned char> pending_;
  bool ended_ = false;
  bool broken_ = false;
};

// ---- Colours. ----

// Curses colour numbers of the eight dark PC colours (black, blue, green, cyan, red, magenta,
// brown, light grey); the bright ones are 8 higher where the terminal has 16 colours.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Look {
  attr_t attr = A_NORMAL;
  short pair = 0;
  bool hidden = false;  // monochrome only: the text is drawn in its background colour
};

// Looks for every (foreground, background) pair, index fg * 16 + bg.
std::array<Look, 256> SetUpColours() {
  std::array<Look, 256> looks{};
  int shades = 0;  // colours per layer the pairs use: 16, 8 or none
  bool pairZero = false;
  if (has_colors() && start_color() != ERR) {
    for (int n : {16, 8}) {
      if (COLORS < n) continue;
      if (COLOR_PAIRS > n * n) {
        shades = n;
        break;
      }
      if (COLOR_PAIRS == n * n) {  // one pair short: pair 0 is light grey on black
        shades = n;
        pairZero = true;
        break;
      }
    }
  }
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      Look& look = looks[fg * 16 + bg];
      if (shades == 0) {
        // Light boxes (dark text on a light background) and the dark coloured backgrounds (blue
        // to brown: the input fields) show in reverse video, so that they stand apart from the
        // light blue screen and the black bars, which both show as plain text.
        auto light = [](int c) { return c == 7 || c >= 9; };
        if ((light(bg) && !light(fg)) || (bg >= 1 && bg <= 6)) {
          look.attr = A_REVERSE;
        } else if (fg >= 8) {
          look.attr = A_BOLD;
        }
        look.hidden = fg == bg;
        continue;
      }
      int f = fg, b = bg;
      if (shades == 8) {
        if (f >= 8) look.attr = A_BOLD;
        f &= 7;
        // No bright backgrounds: the dark counterpart stands in, and the dark colours themselves
        // (blue to brown) are shown in reverse video, so that an input field on blue stays apart
        // from the light blue screen around it.
        if (b >= 1 && b <= 6) look.attr |= A_REVERSE;
        b &= 7;
      }
      int index = pairZero ? (f ^ 7) + b * shades : f + b * shades + 1;
      look.pair = static_cast<short>(index);
      auto curses = [](int c) { return static_cast<short>(kCursesColour[c & 7] + (c & 8)); };
      if (index != 0) init_pair(look.pair, curses(f), curses(b));
    }
  }
  if (pairZero) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  return looks;
}

// Without a UTF-8 locale: the nearest line-drawing or ASCII character.
chtype PlainGlyph(uint8_t ch) {
  if (ch >= 32 && ch < 127) return ch;
  switch (ch) {
    case 0:
    case 255:
      return ' ';
    case 176:
    case 177:
    case 178:
      return ACS_CKBOARD;
    case 179:
    case 186:
      return ACS_VLINE;
    case 196:
    case 205:
      return ACS_HLINE;
    case 218:
    case 201:
    case 213:
    case 214:
      return ACS_ULCORNER;
    case 191:
    case 187:
    case 183:
    case 184:
      return ACS_URCORNER;
    case 192:
    case 200:
    case 211:
    case 212:
      return ACS_LLCORNER;
    case 217:
    case 188:
    case 189:
    case 190:
      return ACS_LRCORNER;
    case 195:
    case 204:
    case 198:
    case 199:
      return ACS_LTEE;
    case 180:
    case 185:
    case 181:
    case 182:
      return ACS_RTEE;
    case 194:
    case 203:
    case 209:
    case 210:
      return ACS_TTEE;
    case 193:
    case 202:
    case 207:
    case 208:
      return ACS_BTEE;
    case 197:
    case 206:
    case 215:
      return ACS_PLUS;
    case 216:
      return ACS_NEQUAL;
    case 219:
    case 220:
    case 221:
    case 222:
    case 223:
      return ACS_BLOCK;
    case 7:
    case 249:
    case 250:
    case 254:
      return ACS_BULLET;
    case 248:
      return ACS_DEGREE;
    case 241:
      return ACS_PLMINUS;
    case 24:
      return ACS_UARROW;
    case 25:
      return ACS_DARROW;
    case 26:
      return ACS_RARROW;
    case 27:
      return ACS_LARROW;
    default:
      return '?';
  }
}

// Takes the user's character type (only LC_CTYPE: number formatting stays in the C locale) and
// tells whether it is UTF-8, which the screen's glyphs need. With no locale chosen at all (C or
// POSIX) the terminal is taken to be UTF-8 when the system has C.UTF-8; a locale chosen with
// another character set is kept, and the screen is drawn with line-drawing and ASCII stand-ins.
bool UseUtf8Locale() {
  auto utf8 = [] {
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
  };
  const char* chosen = std::setlocale(LC_CTYPE, "");
  if (utf8()) return true;
  if (chosen && std::strcmp(chosen, "C") != 0 && std::strcmp(chosen, "POSIX") != 0) return false;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && utf8()) return true;
  std::setlocale(LC_CTYPE, "");
  return false;
}

int EscapeWaitMs() {
  return EscapeWaitFromSetting(std::getenv("ESCDELAY"));
}

// Set in the environment of a program that a hand-off starts: the terminal is already on the
// program screen, and the value holds the terminal's modes from before the suite took it (the
// bytes of a struct termios in hex), which are the ones to give back at the end.
constexpr char kKeptVariable[] = "SUITE_TERMINAL_KEPT";
// Beside it, what a program learned by asking the terminal how to show graphics
// (GraphicsPresenter::Learned), so that the suite asks once.
constexpr char kGraphicsVariable[] = "SUITE_TERMINAL_GRAPHICS";

std::string ModesText(const struct termios& modes) {
  static const char kHex[] = "0123456789abcdef";
  const auto* bytes = reinterpret_cast<const unsigned char*>(&modes);
  std::string text;
  for (size_t i = 0; i < sizeof modes; ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  return text;
}

bool ModesFromText(const char* text, struct termios& modes) {
  if (!text || std::strlen(text) != 2 * sizeof modes) return false;
  auto* bytes = reinterpret_cast<unsigned char*>(&modes);
  for (size_t i = 0; i < sizeof modes; ++i) {
    auto digit = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

// A program that cannot have the terminal ends at once, before anything is drawn.
[[noreturn]] void CannotUseTerminal(const std::string& name, const std::string& why) {
  std::fprintf(stderr,
               "%s: cannot use the terminal: %s\n"
               "(SUITE_DISPLAY=headless runs the program without a terminal)\n",
               name.c_str(), why.c_str());
  std::exit(1);
}

class NcursesBackend;
NcursesBackend* gLive = nullptr;

class NcursesBackend : public Backend {
 public:
  explicit NcursesBackend(const std::string& programName)
      : name_(programName), reader_(gInFd), escapeWaitMs_(EscapeWaitMs()) {
    utf8_ = UseUtf8Locale();
    const char* keptModes = std::getenv(kKeptVariable);
    struct termios handedModes;
    bool handedOver = ModesFromText(keptModes, handedModes) && isatty(gOutFd);
    unsetenv(kKeptVariable);
    if (const char* learned = std::getenv(kGraphicsVariable); learned && handedOver)
      handedGraphics_ = learned;
    unsetenv(kGraphicsVariable);
    if (handedOver) {
      gShellModes = handedModes;
      gHaveShellModes = true;
    } else {
      gHaveShellModes = tcgetattr(gInFd, &gShellModes) == 0;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term) CannotUseTerminal(name_, "TERM is not set");
    // Screens drawn into a file or a pipe would leave the user at a terminal without a word.
    if (!isatty(gOutFd)) CannotUseTerminal(name_, "standard output is not a terminal");
    InstallSignalHandlers();
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_)
      CannotUseTerminal(name_, std::string("the terminal type TERM=") + term + " is unknown");
    set_term(screen_);
    char* cup = tigetstr("cup");
    if (!cup || cup == reinterpret_cast<char*>(-1)) {
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
      CannotUseTerminal(name_,
                        std::string("the terminal type TERM=") + term + " cannot place the cursor");
    }
    // cbreak, not raw: Ctrl-C and Ctrl-\ still end the program. Flow control is off so that
    // Ctrl-S cannot freeze the screen.
    cbreak();
    noecho();
    nonl();
    struct termios modes;
    if (tcgetattr(gInFd, &modes) == 0) {
      modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
      tcsetattr(gInFd, TCSANOW, &modes);
      def_prog_mode();
    }
    typeahead(-1);  // never cut a screen update short because keys wait
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    looks_ = SetUpColours();
    if (handedOver) DropStartBytes();
    struct winsize ws {};
    bool sized = ioctl(gOutFd, TIOCGWINSZ, &ws) == 0;
    // Ask a terminal too small for the screen to grow to its size (the window-size control
    // sequence that many terminals honour), never shrinking it the other way; the notice stays
    // for those that do not. One of 24 lines shows the screen as it is (a row left out), so the
    // window the user opened is left alone.
    if (sized && !BigEnough()) {
      std::string request = "\033[8;" + std::to_string(std::max(LINES, TextScreen::kRows)) + ";" +
                            std::to_string(std::max(COLS, TextScreen::kCols)) + "t";
      [[maybe_unused]] ssize_t n = write(gOutFd, request.data(), request.size());
    }
    PlaceScreen();
    PrepareRestoreBytes();
    gActive = 1;
    gLive = this;
    static bool atExit = false;
    if (!atExit) {
      atExit = true;
      std::atexit([] {
        if (gLive) gLive->Shutdown();
      });
    }
  }

  ~NcursesBackend() override {
    Shutdown();
    if (gLive == this) gLive = nullptr;
    if (screen_) delscreen(screen_);
  }

  void Present(const TextScreen& screen) override { Show(screen, false); }

  Key PollKey(const TextScreen& screen) override {
    Show(screen, true);
    while (reader_.Ready()) {
      Key k = NextKey();
      if (!k.empty()) return k;
    }
    if (reader_.Ended()) EndOfInput();
    return {};
  }

  Key WaitKey(const TextScreen& screen) override { return WaitKeyUntil(screen, -1); }
  Key WaitKeyFor(const TextScreen& screen, int ms) override {
    return WaitKeyUntil(screen, ms < 0 ? 0 : ms);
  }

  // Waits without spinning for a key, at most timeoutMs (-1: no limit); "" when the time ran out.
  Key WaitKeyUntil(const TextScreen& screen, int timeoutMs) {
    Show(screen, true);
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      if (reader_.HasPending()) {
        Key k = NextKey();
        if (!k.empty()) return k;
        continue;
      }
      if (reader_.Ended()) EndOfInput();
      int wait = -1;
      if (timeoutMs >= 0) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return {};
        wait = static_cast<int>(left);
      }
      pollfd fds[2] = {{gInFd, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
      int r = poll(fds, gWakePipe[0] >= 0 ? 2 : 1, wait);
      int pollErrno = errno;
      if (gResized) Show(screen, true);
      if (r < 0) {
        if (pollErrno == EINTR) continue;
        RaiseError(kErrDeviceIo, "keyboard");
      }
      if (r > 0 && fds[0].revents) reader_.Fill(0);
    }
  }

  void DiscardKeys() override {
    reader_.Clear();
    tcflush(gInFd, TCIFLUSH);
  }

  void Tone(int, int) override {
    if (gActive) beep();
  }

  // The next program takes the terminal as it is: still on the program screen and in the
  // program's modes (so keys typed meanwhile are neither echoed nor held back), told so through
  // the environment. Leaving and entering the alternate screen at every hand-off would show the
  // shell's screen for a moment.
  void HandOff() override {
    if (!gActive || !isatty(gOutFd) || !gHaveShellModes) {
      Suspend();
      return;
    }
    refresh();
    setenv(kKeptVariable, ModesText(gShellModes).c_str(), 1);
    std::string learned = presenter_ ? presenter_->Learned() : std::string();
    if (learned.empty()) learned = handedGraphics_;  // no graphics here: what came in goes on
    if (!learned.empty()) setenv(kGraphicsVariable, learned.c_str(), 1);
    handedOff_ = true;
  }

  void Suspend() override {
    if (!gActive) return;
    CancelHandOff();
    endwin();
    // The modes from before the suite took the terminal; curses only knows those it found.
    if (gHaveShellModes) tcsetattr(gInFd, TCSANOW, &gShellModes);
    gActive = 0;
  }

  void Resume() override {
    if (handedOff_) {  // the start failed: the terminal is still this program's
      CancelHandOff();
      shownValid_ = false;
      return;
    }
    if (gActive) return;
    reset_prog_mode();
    gActive = 1;
    gResized = 1;  // the size may have changed meanwhile
    shownValid_ = false;
    noticeShown_.clear();
    refresh();
  }

  // Gives the terminal back for good (end of the process).
  void Shutdown() { Suspend(); }

 private:
  Key NextKey() {
    bool refused = false;
    Key k = DecodeKey(reader_, 0, escapeWaitMs_, &refused);
    if (refused) beep();  // a character the screen's character set does not have
    return k;
  }

  // No more keys can come: the program ends with a plain message instead of an error report
  // nobody can answer.
  [[noreturn]] void EndOfInput() {
    bool broken = reader_.Broken();
    Shutdown();
    std::fprintf(stderr, "%s: %s; the program ends\n", name_.c_str(),
                 broken ? "the terminal is gone" : "the keyboard input has ended");
    EndProgram(1);
  }

  void CancelHandOff() {
    if (!handedOff_) return;
    unsetenv(kKeptVariable);
    unsetenv(kGraphicsVariable);
    handedOff_ = false;
  }

  // The bytes curses sends when it starts (entering the alternate screen among them) go nowhere:
  // the terminal is set up already. The first screen is drawn in full anyway.
  void DropStartBytes() {
    std::fflush(stdout);
    int saved = fcntl(gOutFd, F_DUPFD_CLOEXEC, 3);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0 && dup2(null, gOutFd) >= 0) {
      refresh();
      dup2(saved, gOutFd);
    }
    if (saved >= 0) close(saved);
    if (null >= 0) close(null);
  }

  // Where the 80 x 25 screen stands: centred in a larger terminal.
  void PlaceScreen() {
    top_ = std::max(0, (LINES - TextScreen::kRows) / 2);
    left_ = std::max(0, (COLS - TextScreen::kCols) / 2);
  }

  void UpdateSize() {
    if (gWakePipe[0] >= 0) DrainWakePipe();
    gResized = 0;
    struct winsize ws {};
    if (ioctl(gOutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        (ws.ws_row != LINES || ws.ws_col != COLS)) {
      resizeterm(ws.ws_row, ws.ws_col);
      PrepareRestoreBytes();
    }
    PlaceScreen();
    shownValid_ = false;
    noticeShown_.clear();
  }

  // 24 lines are enough: the screen shows in them with one row left out (short_terminal.h).
  static bool BigEnough() { return LINES >= TextScreen::kRows - 1 && COLS >= TextScreen::kCols; }
  static bool ShortTerminal() { return LINES < TextScreen::kRows; }

  void Show(const TextScreen& screen, bool waitForSize) {
    if (!gActive || handedOff_) Resume();
    if (gResized) UpdateSize();
    if (!BigEnough()) {
      if (!waitForSize) {
        ShowNotice();
        return;
      }
      WaitForSize();
    }
    if (PresentGraphics()) return;
    Draw(screen);
  }

  // The notice of a terminal too small, drawn once for each size on a cleared terminal, its
  // words wrapped to the terminal's width so that it shows whole.
  void ShowNotice() {
    std::string notice = "Please enlarge the terminal to 80 x 25 (now " + std::to_string(COLS) +
                         " x " + std::to_string(LINES) + ")";
    if (notice == noticeShown_) return;
    noticeShown_ = notice;
    attrset(A_NORMAL);
    erase();
    clearok(curscr, TRUE);
    int line = 0;
    std::string rest = notice;
    while (!rest.empty() && line < LINES) {
      size_t take = rest.size();
      if (static_cast<int>(take) > COLS) {
        take = rest.rfind(' ', static_cast<size_t>(COLS));
        if (take == std::string::npos || take == 0) take = static_cast<size_t>(COLS);
      }
      mvaddnstr(line++, 0, rest.c_str(), static_cast<int>(take));
      rest.erase(0, take);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    refresh();
    cursorMode_ = -1;
    shownValid_ = false;
  }

  // While the terminal is too small the notice shows; keys typed meanwhile wait (read into the
  // reader's queue, so that the wait notices a terminal that goes away) and act once the screen
  // shows again.
  void WaitForSize() {
    while (!BigEnough()) {
      ShowNotice();
      pollfd fds[2] = {{gInFd, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
      int r = poll(fds, gWakePipe[0] >= 0 ? 2 : 1, -1);
      if (r < 0 && errno != EINTR) RaiseError(kErrDeviceIo, "terminal size");
      if (r > 0 && fds[0].revents) {
        reader_.Fill(0);
        if (reader_.Ended()) EndOfInput();
      }
      if (gResized) UpdateSize();
    }
    noticeShown_.clear();
  }

  // Draws a cell at terminal line `line` (from 0, below top_) and column `col` (from 0).
  void DrawCell(int line, int col, const Cell& cell) {
    const Look& look = looks_[(cell.fg & 15) * 16 + (cell.bg & 15)];
    uint8_t ch = look.hidden ? ' ' : cell.ch;
    if (!utf8_) {
      mvaddch(top_ + line, left_ + col, PlainGlyph(ch) | look.attr | COLOR_PAIR(look.pair));
      return;
    }
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ScreenGlyph(ch)), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, look.attr, look.pair, nullptr);
    mvadd_wch(top_ + line, left_ + col, &cc);
  }

  // In a graphics mode the graphics screen is shown instead of the text screen (without a cursor);
  // a change between the two redraws everything.
  bool PresentGraphics() {
    bool wanted = graphics() != nullptr;
    if (wanted != showingGraphics_) shownValid_ = false;
    showingGraphics_ = wanted;
    if (!wanted) return false;
    if (!presenter_) {
      presenter_ = std::make_unique<GraphicsPresenter>(gOutFd, reader_, utf8_);
      presenter_->Adopt(handedGraphics_);
    }
    if (cursorMode_ != 0) {
      curs_set(0);
      cursorMode_ = 0;
    }
    presenter_->Present(*graphics(), !shownValid_, top_, left_);
    shownValid_ = true;
    return true;
  }

  void Draw(const TextScreen& screen) {
    bool full = !shownValid_;
    if (full) {
      attrset(A_NORMAL);
      erase();
      clearok(curscr, TRUE);
    }
    // On 24 lines one row is left out; when another one is, every row below moves (curses sends
    // only the cells that differ).
    int leftOut = 0;
    if (ShortTerminal()) {
      leftOut = RowToLeaveOut(TextRowWeights(screen),
                              screen.CursorVisible() ? std::clamp(screen.CursorRow(), 1, 25) : 0);
    }
    if (leftOut != shownLeftOut_) full = true;
    shownLeftOut_ = leftOut;
    for (int r = 1; r <= TextScreen::kRows; ++r) {
      int line = LineOfRow(r, leftOut);
      if (line < 0) continue;
      for (int c = 1; c <= TextScreen::kCols; ++c) {
        const Cell& cell = screen.At(r, c);
        Cell& shown = shown_[(r - 1) * TextScreen::kCols + (c - 1)];
        if (full || !(cell == shown)) {
          DrawCell(line, c - 1, cell);
          shown = cell;
        }
      }
    }
    shownValid_ = true;

    int mode = 0;
    if (screen.CursorVisible()) mode = screen.CursorStart() <= 4 ? 2 : 1;
    if (mode != cursorMode_) {
      if (curs_set(mode) == ERR && mode == 2) curs_set(1);
      cursorMode_ = mode;
    }
    int row = std::clamp(screen.CursorRow(), 1, TextScreen::kRows);
    int col = std::clamp(screen.CursorCol(), 1, TextScreen::kCols);
    int line = LineOfRow(row, leftOut);
    move(top_ + (line < 0 ? row - 2 : line), left_ + col - 1);
    refresh();
  }

  std::string name_;
  SCREEN* screen_ = nullptr;
  TerminalReader reader_;
  int escapeWaitMs_;
  bool utf8_ = true;
  bool handedOff_ = false;
  std::string handedGraphics_;  // what the program before learned of graphics, "" if nothing
  int top_ = 0, left_ = 0;
  std::array<Look, 256> looks_{};
  std::array<Cell, TextScreen::kRows * TextScreen::kCols> shown_{};
  bool shownValid_ = false;
  int shownLeftOut_ = 0;     // the row left out on a terminal of 24 lines, 0 for none
  std::string noticeShown_;  // the notice of a small terminal as it shows, "" when it does not
  int cursorMode_ = -1;
  bool showingGraphics_ = false;
  std::unique_ptr<GraphicsPresenter> presenter_;
};

}  // namespace

std::unique_ptr<Backend> MakeNcursesBackend(const std::string& programName) {
  // A closed descriptor would be taken by the first file the program opens (the wake-up pipe, a
  // table), which would then be read as the keyboard or written as the screen.
  if (fcntl(gInFd, F_GETFD) < 0) CannotUseTerminal(programName, "standard input is closed");
  if (fcntl(gOutFd, F_GETFD) < 0) CannotUseTerminal(programName, "standard output is closed");
  return std::make_unique<NcursesBackend>(programName);
}

}  // namespace suite
