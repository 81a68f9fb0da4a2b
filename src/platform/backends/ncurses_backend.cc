#include "platform/backends/ncurses_backend.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backends/curses_looks.h"
#include "platform/backends/graphics_presenter.h"
#include "platform/backends/key_decoder.h"
#include "platform/backends/short_terminal.h"
#include "platform/backends/terminal_hand_over.h"
#include "platform/backends/terminal_reader.h"
#include "platform/backends/terminal_signals.h"
#include "platform/core/cp437.h"
#include "platform/core/error.h"
#include "platform/core/program_exit.h"

namespace suite {

namespace {

// The backend's pieces: the signal handlers' state, the byte reader, the looks of the cells and
// what a hand-off passes on.
using namespace ncurses;

int EscapeWaitMs() {
  return EscapeWaitFromSetting(std::getenv("ESCDELAY"));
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
