#include "platform/backends/headless_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/cell_rendering.h"
#include "platform/backends/key_script.h"
#include "platform/core/cp437.h"
#include "platform/core/program_exit.h"

namespace suite {
namespace {

// Reads standard input one byte at a time, so that a program started by a hand-off (which
// inherits the descriptor) goes on with the very next key.
int ReadStdinByte() {
  unsigned char c;
  for (;;) {
    ssize_t n = ::read(0, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

void WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::string name) : name_(std::move(name)) {}

  Key WaitKey(const TextScreen& screen) override {
    if (pendingSnap_) Snapshot(screen);
    pendingSnap_ = false;
    for (;;) {
      ScriptToken t = ReadScriptToken(ReadStdinByte);
      switch (t.kind) {
        case ScriptToken::kKey:
          return t.key;
        case ScriptToken::kSnap:
          Snapshot(screen);
          break;
        case ScriptToken::kEnd:
          Snapshot(screen);
          EndProgram(3);
        case ScriptToken::kError:
          std::fprintf(stderr, "%s: key script: %s\n", name_.c_str(), t.error.c_str());
          EndProgram(2);
      }
    }
  }

  // The next key of the script when there is one to read now; at the script's end nothing (the
  // next wait ends the program as usual). A {Snap} stops the reading until the next wait, which
  // writes the screen first: the screen a script asks for is the one the program waits on.
  Key KeyIfTyped(const TextScreen&) override {
    while (!ended_ && !pendingSnap_) {
      pollfd p{0, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) return {};
      ScriptToken t = ReadScriptToken(ReadStdinByte);
      switch (t.kind) {
        case ScriptToken::kKey:
          return t.key;
        case ScriptToken::kSnap:
          pendingSnap_ = true;
          break;
        case ScriptToken::kEnd:
          ended_ = true;
          break;
        case ScriptToken::kError:
          std::fprintf(stderr, "%s: key script: %s\n", name_.c_str(), t.error.c_str());
          EndProgram(2);
      }
    }
    return {};
  }

  void Snapshot(const TextScreen& screen) override {
    const char* colours = std::getenv("SUITE_SCREEN_COLOURS");
    bool withColours = colours && std::strcmp(colours, "1") == 0;
    std::string dump = graphics() ? GraphicsDump(name_, screen, *graphics(), withColours)
                                  : ScreenDump(name_, screen, withColours);
    const char* path = std::getenv("SUITE_SCREEN");
    if (path && *path) {
      int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (fd >= 0) {
        WriteAll(fd, dump);
        ::close(fd);
        return;
      }
      std::fprintf(stderr, "%s: cannot write the screen to %s: %s\n", name_.c_str(), path,
                   std::strerror(errno));
    }
    std::fflush(stdout);
    WriteAll(1, dump);
  }

  bool IsHeadless() const override { return true; }

 private:
  std::string name_;
  bool ended_ = false;
  bool pendingSnap_ = false;
};

}  // namespace

std::string ScreenDump(const std::string& programName, const TextScreen& screen, bool colours) {
  std::string out = "--- " + programName + " row=" + std::to_string(screen.CursorRow()) +
                    " col=" + std::to_string(screen.CursorCol()) +
                    " cursor=" + (screen.CursorVisible() ? "on" : "off") + " ---\n";
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    out += Cp437ScreenUtf8(screen.RowText(r));
    out += '\n';
  }
  if (colours) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int r = 1; r <= TextScreen::kRows; ++r) {
      for (int c = 1; c <= TextScreen::kCols; ++c) {
        const Cell& cell = screen.At(r, c);
        out += kHex[cell.fg & 15];
        out += kHex[cell.bg & 15];
      }
      out += '\n';
    }
  }
  return out;
}

std::unique_ptr<Backend> MakeHeadlessBackend(const std::string& programName) {
  return std::make_unique<HeadlessBackend>(programName);
}

}  // namespace suite
