#include "platform/backends/graphics_presenter.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/backends/cell_rendering.h"
#include "platform/backends/short_terminal.h"
#include "platform/files/file_descriptors.h"
#include "platform/graphics/sixel_image.h"

namespace suite {

bool AttributesHaveSixel(std::string_view answer) {
  size_t start = answer.find("\x1b[?");
  if (start == std::string_view::npos || answer.empty() || answer.back() != 'c') return false;
  std::string_view params = answer.substr(start + 3, answer.size() - start - 4);
  // The first parameter is the terminal's class; the features follow.
  size_t at = params.find(';');
  while (at != std::string_view::npos) {
    size_t next = params.find(';', at + 1);
    std::string_view p =
        params.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
    if (p == "4") return true;
    at = next;
  }
  return false;
}

std::string QueryTerminal(int outFd, ByteReader& reader, std::string_view query, char last,
                          int timeoutMs) {
  WriteAll(outFd, query);
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string before, answer;
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    int b = reader.Next(left > 0 ? static_cast<int>(left) : 0);
    if (b < 0) break;
    if (answer.empty()) {
      if (b == 0x1b) {
        answer += static_cast<char>(b);
      } else {
        before += static_cast<char>(b);
      }
      continue;
    }
    if (answer.size() == 1 && b != '[') {  // an Esc of a key, not the answer
      before += answer;
      answer.clear();
      reader.Unread(b);
      continue;
    }
    if (b == 0x1b || answer.size() > 64) {  // not an answer after all: a new start
      before += answer;
      answer.clear();
      reader.Unread(b);
      continue;
    }
    answer += static_cast<char>(b);
    if (answer.size() > 2 && b >= 0x40 && b <= 0x7e) {
      if (b == last) break;
      before += answer;  // another sequence (a key): keep it for the program
      answer.clear();
    }
  }
  bool complete = !answer.empty() && answer.back() == last;
  if (!complete) before += answer;
  for (size_t i = before.size(); i-- > 0;) reader.Unread(static_cast<unsigned char>(before[i]));
  return complete ? answer : std::string();
}

void GraphicsPresenter::ChooseWay() {
  chosen_ = true;
  const char* setting = std::getenv("SUITE_GRAPHICS");
  std::string choice = setting ? setting : "";
  if (choice == "cells") {
    way_ = GraphicsWay::kCells;
    return;
  }
  const char* tmux = std::getenv("TMUX");
  if (choice != "sixel" && tmux && *tmux) {
    way_ = GraphicsWay::kCells;
    return;
  }
  if (choice == "sixel") {
    way_ = GraphicsWay::kSixel;
  } else if (adopted_) {
    way_ = adoptedWay_;
    learned_ = true;
  } else {
    way_ = AttributesHaveSixel(QueryTerminal(outFd_, reader_, "\x1b[c", 'c')) ? GraphicsWay::kSixel
                                                                              : GraphicsWay::kCells;
    learned_ = true;
  }
  // A terminal asked for its cell size before has answered (or not) already.
  if (way_ == GraphicsWay::kSixel) UpdateCellSize(!adopted_);
}

std::string GraphicsPresenter::Learned() const {
  if (!learned_) return {};
  if (way_ == GraphicsWay::kCells) return "cells";
  if (toldWidth_ > 0 && toldHeight_ > 0)
    return "sixel " + std::to_string(toldWidth_) + "x" + std::to_string(toldHeight_);
  return "sixel";
}

void GraphicsPresenter::Adopt(std::string_view learned) {
  auto number = [](std::string_view digits, int& value) {
    if (digits.empty() || digits.size() > 4) return false;
    value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return value > 0;
  };
  int w = 0, h = 0;
  if (learned == "cells" || learned == "sixel") {
    adoptedWay_ = learned == "cells" ? GraphicsWay::kCells : GraphicsWay::kSixel;
  } else if (learned.starts_with("sixel ") && learned.find('x') != std::string_view::npos &&
             number(learned.substr(6, learned.find('x') - 6), w) &&
             number(learned.substr(learned.find('x') + 1), h)) {
    adoptedWay_ = GraphicsWay::kSixel;
    toldWidth_ = cellWidth_ = w;
    toldHeight_ = cellHeight_ = h;
  } else {
    return;
  }
  adopted_ = true;
}

void GraphicsPresenter::UpdateCellSize(bool ask) {
  // From the terminal's window size in pixels, else (once) asked for.
  struct winsize ws {};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0 &&
      ws.ws_col > 0 && ws.ws_row > 0) {
    cellWidth_ = ws.ws_xpixel / ws.ws_col;
    cellHeight_ = ws.ws_ypixel / ws.ws_row;
    return;
  }
  if (!ask) return;
  // The cell size itself, else the text area's size in pixels over its lines and columns.
  std::string answer = QueryTerminal(outFd_, reader_, "\x1b[16t", 't');
  int h = 0, w = 0;
  if (std::sscanf(answer.c_str(), "\x1b[6;%d;%dt", &h, &w) != 2) {
    answer = QueryTerminal(outFd_, reader_, "\x1b[14t", 't');
    if (std::sscanf(answer.c_str(), "\x1b[4;%d;%dt", &h, &w) == 2 && LINES > 0 && COLS > 0 &&
        h < 100000 && w < 100000) {
      h /= LINES;
      w /= COLS;
    } else {
      h = w = 0;
    }
  }
  if (h > 0 && w > 0 && w < 10000 && h < 10000) {
    toldWidth_ = cellWidth_ = w;
    toldHeight_ = cellHeight_ = h;
  }
}

void GraphicsPresenter::Present(const GraphicsScreen& screen, bool full, int top, int left) {
  if (!chosen_) ChooseWay();
  if (&screen != shownScreen_ || top != top_ || left != left_) full = true;
  top_ = top;
  left_ = left;
  if (!full && screen.Version() == shownVersion_) return;
  if (way_ == GraphicsWay::kSixel) {
    if (full) UpdateCellSize(false);  // the font may have changed with the size
    if (full || !DrawSixelChanges(screen)) DrawSixel(screen);
  } else {
    DrawCells(screen, full);
  }
  shownScreen_ = &screen;
  shownVersion_ = screen.Version();
}

void GraphicsPresenter::DrawCells(const GraphicsScreen& screen, bool full) {
  constexpr int kCells = GraphicsScreen::kRows * GraphicsScreen::kCols;
  // On a terminal of 24 lines the row with the least drawing (and no text) is left out.
  int leftOut =
      top_ + GraphicsScreen::kRows > LINES ? RowToLeaveOut(GraphicsRowWeights(screen)) : 0;
  if (leftOut != shownLeftOut_) full = true;
  shownLeftOut_ = leftOut;
  if (full || shownCells_.size() != kCells) {
    shownCells_.assign(kCells, 0);
    attrset(A_NORMAL);
    erase();
    clearok(curscr, TRUE);
  }
  for (int r = 1; r <= GraphicsScreen::kRows; ++r) {
    int line = LineOfRow(r, leftOut);
    if (line < 0) continue;
    for (int c = 1; c <= GraphicsScreen::kCols; ++c) {
      char32_t code = CellRendering(screen, r, c);
      char32_t& shown = shownCells_[(r - 1) * GraphicsScreen::kCols + (c - 1)];
      if (code == shown) continue;
      shown = code;
      if (utf8_) {
        wchar_t text[2] = {static_cast<wchar_t>(code), L'\0'};
        cchar_t cc;
        setcchar(&cc, text, A_NORMAL, 0, nullptr);
        mvadd_wch(top_ + line, left_ + c - 1, &cc);
      } else {
        // Without UTF-8: ASCII characters as they are, anything drawn as a dot.
        chtype ch = code < 127 ? static_cast<chtype>(code) : static_cast<chtype>('.');
        mvaddch(top_ + line, left_ + c - 1, ch);
      }
    }
  }
  refresh();
}

// The image goes to the terminal cell (line, column, from 0) of its top left corner; the cursor
// is saved (ESC 7) and restored (ESC 8) around it, so that curses still knows where it is.
void GraphicsPresenter::SendImageAt(int line, int column, const std::string& image) {
  WriteAll(outFd_, "\x1b" + std::string("7") + "\x1b[" + std::to_string(line + 1) + ";" +
                       std::to_string(column + 1) + "H" + image + "\x1b" + "8");
}

void GraphicsPresenter::DrawSixel(const GraphicsScreen& screen) {
  // Curses is told the screen is blank, so that going back to text redraws everything.
  attrset(A_NORMAL);
  erase();
  refresh();
  shownCells_.clear();
  // An image down to the terminal's last line would scroll the screen: where the screen's 25 rows
  // reach it (a terminal of 25 or 24 lines), the image covers the lines above it, keeping its
  // shape.
  int rows = std::max(1, std::min(GraphicsScreen::kRows, LINES - top_ - 1));
  int w = cellWidth_ > 0 ? cellWidth_ * GraphicsScreen::kCols * rows / GraphicsScreen::kRows : 0;
  int h = cellHeight_ > 0 ? cellHeight_ * rows : 0;
  SendImageAt(top_, left_, EncodeSixel(screen, w, h));
  sixelPixels_ = screen.Pixels();
  sixelWidth_ = w > 0 ? w : screen.Width();
  sixelHeight_ = h > 0 ? h : screen.Height();
}

// Where the terminal's cell size is known, only the cells that changed since the image was shown
// are sent, as one small image over their place: a blinking cursor costs a cell's image at each
// blink instead of the whole screen. The image need not be scaled by whole cells (on 24 or 25
// lines it is not): the part sent covers whole terminal cells of the image as shown, so it starts
// where the terminal can place an image. False when the whole image is to be sent instead: the
// cell size is unknown, or much changed.
bool GraphicsPresenter::DrawSixelChanges(const GraphicsScreen& screen) {
  const std::vector<uint8_t>& now = screen.Pixels();
  if (sixelPixels_.size() != now.size() || cellWidth_ <= 0 || cellHeight_ <= 0 ||
      sixelWidth_ <= 0 || sixelHeight_ <= 0)
    return false;
  // The changed pixels' bounds on the screen.
  const int width = screen.Width(), height = screen.Height();
  int py0 = height, py1 = -1, px0 = width, px1 = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = now.data() + static_cast<size_t>(y) * width;
    const uint8_t* b = sixelPixels_.data() + static_cast<size_t>(y) * width;
    if (std::memcmp(a, b, static_cast<size_t>(width)) == 0) continue;
    int first = 0, last = width - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    py0 = std::min(py0, y);
    py1 = std::max(py1, y);
    px0 = std::min(px0, first);
    px1 = std::max(px1, last);
  }
  if (py1 < 0) return true;  // drawn again as it was: nothing to send
  // The image's pixels that show them (the image shows screen pixel i * screen / image at its
  // pixel i), then the terminal cells of the image around those.
  auto firstShowing = [](int p, int screenSize, int imageSize) {
    return static_cast<int>((static_cast<long>(p) * imageSize + screenSize - 1) / screenSize);
  };
  int ix0 = firstShowing(px0, width, sixelWidth_);
  int ix1 = std::max(ix0, firstShowing(px1 + 1, width, sixelWidth_) - 1);
  int iy0 = firstShowing(py0, height, sixelHeight_);
  int iy1 = std::max(iy0, firstShowing(py1 + 1, height, sixelHeight_) - 1);
  const int c0 = ix0 / cellWidth_, c1 = std::min(ix1, sixelWidth_ - 1) / cellWidth_;
  const int r0 = iy0 / cellHeight_, r1 = std::min(iy1, sixelHeight_ - 1) / cellHeight_;
  if ((r1 - r0 + 1) * (c1 - c0 + 1) * 4 > GraphicsScreen::kRows * GraphicsScreen::kCols)
    return false;
  // Sixel images are drawn in bands of six pixel rows: the part is made whole bands high (with
  // the unchanged pixels below it), so that a last short band cannot blank what lies beneath.
  const int x0 = c0 * cellWidth_, x1 = std::min(sixelWidth_ - 1, (c1 + 1) * cellWidth_ - 1);
  const int y0 = r0 * cellHeight_;
  const int y1 = std::min(sixelHeight_ - 1, y0 + ((r1 - r0 + 1) * cellHeight_ + 5) / 6 * 6 - 1);
  if (x0 > x1 || y0 > y1) return false;
  std::string image = EncodeSixelPart(screen, sixelWidth_, sixelHeight_, x0, y0, x1, y1);
  if (image.empty()) return false;
  SendImageAt(top_ + r0, left_ + c0, image);
  sixelPixels_ = now;
  return true;
}

}  // namespace suite
