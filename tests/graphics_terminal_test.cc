// The graphics screen in a terminal: GRAPHDEMO on a pseudo-terminal that plays the part of a
// terminal emulator, answering (or not) the device attributes query with sixel graphics.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "platform/graphics/sixel_image.h"
#include "platform/terminal/fake_backend.h"
#include "tests/graphics/graphics_scene.h"
#include "tests/harness.h"

extern char** environ;

namespace suite::test {
namespace {

const std::string kDemo = std::string(SUITE_TEST_DIR) + "/GRAPHDEMO";

class FakeTerminal {
 public:
  // answer: what the terminal says to the primary device attributes query ("" says nothing).
  // The terminal has `cols` columns and `rows` lines of cells 10 x 20 pixels.
  // `program` (GRAPHDEMO by default, else a program of the suite with its arguments) runs in it.
  FakeTerminal(const Workspace& ws, std::string answer, std::map<std::string, std::string> env,
               int rows = 30, int cols = 80, std::vector<std::string> program = {},
               bool pixelSize = true)
      : answer_(std::move(answer)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    ::grantpt(master_);
    ::unlockpt(master_);
    std::string slave = ::ptsname(master_);
    struct winsize ws80 {};
    ws80.ws_row = static_cast<unsigned short>(rows);
    ws80.ws_col = static_cast<unsigned short>(cols);
    // pixelSize false: the window size in pixels is not told (0), as over some links.
    ws80.ws_xpixel = static_cast<unsigned short>(pixelSize ? 10 * cols : 0);
    ws80.ws_ypixel = static_cast<unsigned short>(pixelSize ? 20 * rows : 0);
    ::ioctl(master_, TIOCSWINSZ, &ws80);

    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      size_t eq = kv.find('=');
      if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const char* drop :
         {"TMUX", "SUITE_DISPLAY", "SUITE_GRAPHICS", "SUITE_SHARED", "LINES", "COLUMNS"}) {
      vars.erase(drop);
    }
    vars["TERM"] = "xterm-256color";
    vars["LANG"] = "C.UTF-8";
    vars["LC_ALL"] = "C.UTF-8";
    vars["LSAN_OPTIONS"] =
        "suppressions=" + std::string(SUITE_SOURCE_DIR) + "/tests/lsan_curses.supp";
    for (auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> strings;
    for (auto& [k, v] : vars) strings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      int fd = ::open(slave.c_str(), O_RDWR);
      if (fd < 0 || ::chdir(ws.dir().c_str()) != 0) _exit(126);
      ::ioctl(fd, TIOCSCTTY, 0);
      ::dup2(fd, 0);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::alarm(30);
      std::string path = program.empty() ? kDemo : BinDir() + "/" + program[0];
      if (program.empty()) program.push_back("GRAPHDEMO");
      std::vector<char*> argv;
      for (std::string& arg : program) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execve(path.c_str(), argv.data(), envp.data());
      _exit(127);
    }
  }
  ~FakeTerminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (master_ >= 0) ::close(master_);
  }

  // Reads what the program writes until `text` shows up after `from` (answering queries
  // meanwhile); false after the time runs out.
  bool ReadUntil(const std::string& text, size_t from = 0, int timeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (output.find(text, from) != std::string::npos) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[65536];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return output.find(text, from) != std::string::npos;
      output.append(buf, static_cast<size_t>(n));
      for (size_t at; (at = output.find("\x1b[c", answered_)) != std::string::npos;) {
        answered_ = at + 3;
        ++queries;
        if (!answer_.empty()) Send(answer_);
      }
      for (auto& [query, reply] : answers) {
        for (size_t at; (at = output.find(query, answeredOther_[query])) != std::string::npos;) {
          answeredOther_[query] = at + query.size();
          Send(reply);
        }
      }
    }
  }
  void Send(const std::string& bytes) {
    [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
  }
  // Reads until the program ends; its exit status.
  int Wait() {
    ReadUntil("\x01never\x01", 0, 3000);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The sixel images written from `from` on.
  std::vector<std::string> Images(size_t from = 0) const {
    std::vector<std::string> images;
    for (size_t at = output.find("\x1bP", from); at != std::string::npos;
         at = output.find("\x1bP", at + 2)) {
      size_t end = output.find("\x1b\\", at);
      if (end == std::string::npos) break;
      images.push_back(output.substr(at, end + 2 - at));
    }
    return images;
  }

  std::string output;
  int queries = 0;
  // Answers to other queries (the cell size, the window size in pixels).
  std::map<std::string, std::string> answers;

 private:
  std::string answer_;
  int master_ = -1;
  pid_t pid_ = -1;
  size_t answered_ = 0;
  std::map<std::string, size_t> answeredOther_;
};

bool HasBraille(const std::string& s) {
  for (const char* lead : {"\xE2\xA0", "\xE2\xA1", "\xE2\xA2", "\xE2\xA3"})
    if (s.find(lead) != std::string::npos) return true;
  return false;
}

GraphicsScreen SceneScreen() {
  FakeBackend backend;
  Terminal expected(backend);
  expected.SetGraphicsMode(GraphicsMode::k640x200);
  DrawScene(expected);
  return *expected.graphics();
}

// How many pixels of an image differ from the screen scaled to its size (nearest pixel).
int PixelsNotAsScaled(const Bitmap& image, const GraphicsScreen& g) {
  int wrong = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      wrong +=
          image.At(x, y) != g.Pixel(x * g.Width() / image.width, y * g.Height() / image.height);
  return wrong;
}

TEST(GraphicsTerminal, SixelTerminalGetsTheScreenAsOneScaledImage) {
  Workspace ws;
  FakeTerminal term(ws, "\x1b[?62;4;22c", {}, 30, 100);
  ASSERT_TRUE(term.ReadUntil("GRAPHDEMO text screen"));
  term.Send("C");
  ASSERT_TRUE(term.ReadUntil("\x1b\\"));
  EXPECT_EQ(term.queries, 1);
  std::vector<std::string> images = term.Images();
  ASSERT_EQ(images.size(), 1u);
  // At the top left cell of the 80 x 25 screen centred in the 100 x 30 terminal.
  EXPECT_NE(term.output.find("\x1b[3;11H\x1bP"), std::string::npos);
  Bitmap shown;
  ASSERT_TRUE(DecodeSixel(images[0], shown));
  // Scaled to the terminal's 80 x 25 cells of 10 x 20 pixels.
  ASSERT_EQ(shown.width, 800);
  ASSERT_EQ(shown.height, 500);
  EXPECT_EQ(PixelsNotAsScaled(shown, SceneScreen()), 0);

  // A key that changes nothing draws nothing; the pop-up is drawn as a new image.
  size_t mark = term.output.size();
  term.Send("x");
  term.ReadUntil("\x1bP", mark, 400);
  EXPECT_TRUE(term.Images(mark).empty());
  term.Send("M");
  ASSERT_TRUE(term.ReadUntil("\x1b\\", mark));
  EXPECT_EQ(term.Images(mark).size(), 1u);
  term.Send("q\x1b");
  EXPECT_EQ(term.Wait(), 0) << term.output.substr(term.output.size() - 2000);
  // The terminal is given back: the normal screen and the cursor.
  EXPECT_NE(term.output.rfind("\x1b[?1049l"), std::string::npos);
}

// A field with the blinking block cursor on a chart: each blink sends the cells it changed as a
// small image over their place, not the whole screen again, also where the image is not scaled
// by whole cells (on 25 and 24 lines it keeps off the last one); an idle screen sends nothing.
TEST(GraphicsTerminal, ABlinkingCursorSendsOnlyItsCells) {
  for (int lines : {30, 25, 24}) {
    SCOPED_TRACE(lines);
    Workspace ws;
    FakeTerminal term(ws, "\x1b[?62;4;22c", {}, lines);
    ASSERT_TRUE(term.ReadUntil("GRAPHDEMO text screen"));
    term.Send("H");
    ASSERT_TRUE(term.ReadUntil("\x1b\\"));
    size_t mark = term.output.size();
    term.ReadUntil("\x01never\x01", mark, 600);
    EXPECT_EQ(term.output.size(), mark);  // idle: nothing at all
    term.Send("B");
    term.ReadUntil("\x01never\x01", mark, 1300);  // about five halves of a blink
    std::vector<std::string> images = term.Images(mark);
    EXPECT_GE(images.size(), 3u);
    EXPECT_LT(term.output.size() - mark, 2000u);
    for (size_t k = 0; k < images.size(); ++k) {
      SCOPED_TRACE(k);
      Bitmap part;
      ASSERT_TRUE(DecodeSixel(images[k], part));
      // First the empty field of six cells, then the cell of each blink: the terminal's cells
      // of 10 x 20 pixels around it (the screen's cells of 9 x 14 pixels scaled onto them lie
      // across two lines, and across two columns where the image is narrower than the
      // terminal), whole bands of six pixel rows high.
      if (lines == 30) {
        EXPECT_EQ(part.width, k == 0 ? 60 : 10);
      } else {
        EXPECT_LE(part.width, k == 0 ? 70 : 20);
      }
      EXPECT_LE(part.height, 42);
      EXPECT_EQ(part.height % 6, 0);
    }
    // Placed at the field's first cell (row 20, column 30 of the screen centred in 30 lines).
    if (lines == 30) {
      EXPECT_NE(term.output.find("\x1b[22;30H\x1bP", mark), std::string::npos);
    }
    term.Send("\r\x1b");
    EXPECT_EQ(term.Wait(), 0);
  }
}

// On a terminal of only 25 or 24 lines an image down to the last one would scroll the screen:
// the whole screen is scaled into the lines above it.
TEST(GraphicsTerminal, SixelImageKeepsOffTheLastLineOfAShortTerminal) {
  struct Case {
    int lines, width, height;
  } cases[] = {{25, 768, 480}, {24, 736, 460}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Workspace ws;
    FakeTerminal term(ws, "\x1b[?62;4;22c", {}, c.lines);
    ASSERT_TRUE(term.ReadUntil("GRAPHDEMO text screen"));
    term.Send("C");
    ASSERT_TRUE(term.ReadUntil("\x1b\\"));
    Bitmap shown;
    ASSERT_TRUE(DecodeSixel(term.Images().at(0), shown));
    EXPECT_EQ(shown.width, c.width);
    EXPECT_EQ(shown.height, c.height);
    EXPECT_EQ(PixelsNotAsScaled(shown, SceneScreen()), 0);
    term.Send("\x1b");
    EXPECT_EQ(term.Wait(), 0);
  }
}

// Where the window size in pixels is not told, the terminal is asked for its cell size, else for
// its text area's size in pixels; the image is scaled to the cells that way, and a blink sends its
// cell alone. A terminal that tells neither gets the screen at its own size.
TEST(GraphicsTerminal, TheCellSizeIsAskedForWhereTheWindowDoesNotTellIt) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> answers;
    int width, height;
  } cases[] = {{"cell size", {{"\x1b[16t", "\x1b[6;20;10t"}}, 800, 500},
               {"text area", {{"\x1b[14t", "\x1b[4;600;1000t"}}, 800, 500},
               {"neither", {}, 720, 348}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    FakeTerminal term(ws, "\x1b[?62;4;22c", {}, 30, 100, {}, false);
    term.answers = c.answers;
    ASSERT_TRUE(term.ReadUntil("GRAPHDEMO text screen"));
    term.Send("H");
    ASSERT_TRUE(term.ReadUntil("\x1b\\"));
    Bitmap shown;
    ASSERT_TRUE(DecodeSixel(term.Images().at(0), shown));
    EXPECT_EQ(shown.width, c.width);
    EXPECT_EQ(shown.height, c.height);
    if (c.width == 800) {
      size_t mark = term.output.size();
      term.Send("B");
      term.ReadUntil("\x01never\x01", mark, 1300);
      EXPECT_GE(term.Images(mark).size(), 3u);
      EXPECT_LT(term.output.size() - mark, 2000u);
      term.Send("\r");
    }
    term.Send("\x1b");
    EXPECT_EQ(term.Wait(), 0);
  }
}

// A hand-off from a chart screen: the next program starts on a cleared screen, and the terminal
// is given back at the end.
TEST(GraphicsTerminal, HandOffFromAGraphicsScreenClearsIt) {
  for (std::string choice : {"sixel", "cells"}) {
    SCOPED_TRACE(choice);
    Workspace ws;
    FakeTerminal term(ws, "\x1b[?62;4c", {{"SUITE_GRAPHICS", choice}});
    ASSERT_TRUE(term.ReadUntil("GRAPHDEMO text screen"));
    term.Send("C");
    ASSERT_TRUE(term.ReadUntil(choice == "sixel" ? "\x1b\\" : "NO.     1"));
    size_t mark = term.output.size();
    term.Send("X");
    ASSERT_TRUE(term.ReadUntil("GRAPHDEMO text screen", mark));
    std::string between = term.output.substr(mark, term.output.find("GRAPHDEMO text", mark) - mark);
    EXPECT_NE(between.find("\x1b[2J"), std::string::npos) << testing::PrintToString(between);
    term.Send("\x1b");
    EXPECT_EQ(term.Wait(), 0);
    EXPECT_NE(term.output.rfind("\x1b[?1049l"), std::string::npos);
  }
}

// What the terminal said is carried across a hand-off: the next program does not ask again (a
// terminal that never answers would cost each program a quarter second).
TEST(GraphicsTerminal, TheTerminalIsAskedOncePerSuite) {
  struct Case {
    const char* name;
    std::string answer;
    bool sixel;
  } cases[] = {{"sixel", "\x1b[?62;4;22c", true}, {"no answer", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    FakeTerminal term(ws, c.answer, {});
    ASSERT_TRUE(term.ReadUntil("GRAPHDEMO text screen"));
    term.Send("C");
    ASSERT_TRUE(term.ReadUntil(c.sixel ? "\x1b\\" : "NO.     1"));
    size_t mark = term.output.size();
    term.Send("X");
    ASSERT_TRUE(term.ReadUntil("GRAPHDEMO text screen", mark));
    mark = term.output.size();
    term.Send("C");
    ASSERT_TRUE(term.ReadUntil(c.sixel ? "\x1b\\" : "NO.     1", mark));
    EXPECT_EQ(term.Images(mark).size(), c.sixel ? 1u : 0u);
    if (!c.sixel) {
      EXPECT_TRUE(HasBraille(term.output.substr(mark)));
    }
    EXPECT_EQ(term.queries, 1);
    term.Send("\x1b");
    EXPECT_EQ(term.Wait(), 0);
  }
}

TEST(GraphicsTerminal, OtherTerminalsGetCharactersAndBraille) {
  struct Case {
    const char* name;
    std::string answer;
    std::map<std::string, std::string> env;
    int queries;
  } cases[] = {
      {"no sixel", "\x1b[?62;22c", {}, 1},
      {"no answer", "", {}, 1},
      {"cells chosen", "\x1b[?62;4c", {{"SUITE_GRAPHICS", "cells"}}, 0},
      {"inside tmux", "\x1b[?62;4c", {{"TMUX", "/tmp/x,1,0"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    FakeTerminal term(ws, c.answer, c.env);
    ASSERT_TRUE(term.ReadUntil("GRAPHDEMO text screen"));
    size_t mark = term.output.size();
    term.Send("C");
    ASSERT_TRUE(term.ReadUntil("X BAR CHART", mark));
    term.ReadUntil("NO.     1", mark, 1000);
    EXPECT_TRUE(HasBraille(term.output.substr(mark)));
    EXPECT_TRUE(term.Images().empty());
    // Back to text mode and out: the program still takes keys after an unanswered query.
    term.Send("T");
    EXPECT_TRUE(term.ReadUntil("BACK IN TEXT MODE", mark));
    term.Send("\x1b");
    EXPECT_EQ(term.Wait(), 0) << term.output.substr(term.output.size() -
                                                    std::min<size_t>(term.output.size(), 2000));
    EXPECT_EQ(term.queries, c.queries);
  }
}

// The road through the control charts on a terminal of 80 x 24, in both renderings: the menus'
// texts and notes, a chart whole (as one image scaled into the 23 lines above the last, or as
// characters and braille), its findings and the capability report with their row 25.
TEST(GraphicsTerminal, TheChartsRoadShowsWholeOn80x24) {
  // The chart as the headless backend records its pixels, to compare the image with.
  Workspace expected;
  expected.CopyData("STUDY12.CSV");
  std::filesystem::create_directory(expected.dir() + "/png");
  RunResult r =
      expected.Run("CHARTMGR", "2{Enter}{Enter}{Snap}",
                   {{"SUITE_SCREEN_PNG", expected.dir() + "/png"}, {"SUITE_DATE", "01-31-2026"}},
                   {"STUDY12.CSV", "1"});
  Bitmap chart;
  ASSERT_TRUE(DecodePng(expected.Read("png/0001-SPCVIEW.png"), chart)) << r.errors;

  for (std::string way : {"sixel", "cells"}) {
    SCOPED_TRACE(way);
    Workspace ws;
    ws.CopyData("STUDY12.CSV");
    FakeTerminal term(
        ws, "\x1b[?62;4;22c",
        {{"SUITE_GRAPHICS", way}, {"SUITE_DATE", "01-31-2026"}, {"SUITE_PRINTER", "LPT1.PRN"}}, 24,
        80, {"CHARTMGR", "STUDY12.CSV", "1"});
    for (const char* text : {"REPORT SELECTION", "BATCH REPORTING", "<P> To Print Reports"})
      ASSERT_TRUE(term.ReadUntil(text)) << text;
    EXPECT_EQ(term.output.find("Please enlarge"), std::string::npos);
    EXPECT_EQ(term.output.find("\x1b[8;25;80t"), std::string::npos);
    size_t mark = term.output.size();
    term.Send("2\r");
    ASSERT_TRUE(term.ReadUntil("SCALING OPTIONS:", mark));
    term.ReadUntil("\x01never\x01", term.output.size(), 300);
    mark = term.output.size();
    term.Send("\r");
    if (way == "sixel") {
      ASSERT_TRUE(term.ReadUntil("\x1b\\", mark));
      term.ReadUntil("\x01never\x01", term.output.size(), 300);
      // The whole image, then the parts that changed since, each pasted at its cell (10 x 20
      // pixels) as the terminal shows them.
      std::vector<std::string> images = term.Images(mark);
      ASSERT_FALSE(images.empty());
      Bitmap shown;
      ASSERT_TRUE(DecodeSixel(images.front(), shown));
      EXPECT_EQ(shown.width, 736);
      EXPECT_EQ(shown.height, 460);
      size_t at = term.output.find(images.front(), mark) + images.front().size();
      for (size_t k = 1; k < images.size(); ++k) {
        size_t start = term.output.find(images[k], at);
        size_t place = term.output.rfind("\x1b[", start);
        int line = 0, column = 0;
        ASSERT_EQ(std::sscanf(term.output.c_str() + place, "\x1b[%d;%dH", &line, &column), 2);
        Bitmap part;
        ASSERT_TRUE(DecodeSixel(images[k], part));
        for (int y = 0; y < part.height; ++y)
          for (int x = 0; x < part.width; ++x)
            shown.pixels[static_cast<size_t>((line - 1) * 20 + y) * shown.width +
                         (column - 1) * 10 + x] = part.At(x, y);
        at = start + images[k].size();
      }
      int wrong = 0;
      for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
          wrong += shown.At(x, y) !=
                   chart.At(x * chart.width / shown.width, y * chart.height / shown.height);
      EXPECT_EQ(wrong, 0);
    } else {
      // Row 25's dates among them (the chart's row with the least drawing is the one left out).
      for (const char* text : {"X BAR CHART", "CALCULATED", "01-30-2026"})
        EXPECT_TRUE(term.ReadUntil(text, mark)) << text;
      EXPECT_TRUE(HasBraille(term.output.substr(mark)));
    }
    mark = term.output.size();
    term.Send("F");
    if (way == "cells") {
      EXPECT_TRUE(term.ReadUntil("<PGDN> NEXT PAGE", mark));
    } else {
      EXPECT_TRUE(term.ReadUntil("\x1b\\", mark));
    }
    term.ReadUntil("\x01never\x01", term.output.size(), 300);
    mark = term.output.size();
    term.Send("\x1bOQ");  // F2: back to the chart
    term.ReadUntil("\x01never\x01", mark, 300);
    mark = term.output.size();
    term.Send("N");
    EXPECT_TRUE(term.ReadUntil("PRINTED: LPT1-0001.png", mark));
    term.Send("\x03");
    term.Wait();
  }
}

}  // namespace
}  // namespace suite::test
