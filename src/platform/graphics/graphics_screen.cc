#include "platform/graphics/graphics_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/console_font.h"

namespace suite {

GraphicsMode ChartModeFor(std::string_view displayType) {
  return displayType == "C" ? GraphicsMode::k640x200 : GraphicsMode::k720x348;
}

GraphicsScreen::GraphicsScreen(GraphicsMode mode)
    : mode_(mode == GraphicsMode::k720x348 ? mode : GraphicsMode::k640x200) {
  // Each screen counts its changes from a start of its own, 2^40 above the previous screen's.
  static uint64_t screensMade = 0;
  version_ = ++screensMade << 40;
  bool mono = mode_ == GraphicsMode::k720x348;
  width_ = mono ? 720 : 640;
  height_ = mono ? 348 : 200;
  cellWidth_ = mono ? 9 : 8;
  cellHeight_ = mono ? 14 : 8;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  text_.fill(' ');
}

void GraphicsScreen::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  text_.fill(' ');
  dashValid_ = false;
  ++version_;
}

void GraphicsScreen::SetPixel(int x, int y, bool on) {
  Plot(x, y, on);
  ++version_;
}

namespace {

// Calls plot(x, y) for every pixel of the line from (x0, y0) to (x1, y1), in order, end points
// included.
template <typename F>
void WalkLine(int x0, int y0, int x1, int y1, F&& plot) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// How far beyond the edges a line is walked pixel by pixel.
constexpr long long kNear = 4096;

long long Steps(long long x0, long long y0, long long x1, long long y1) {
  return std::max(std::llabs(x1 - x0), std::llabs(y1 - y0));
}

// A line reaching far off the screen (a point far off the scale) is first cut to the ground
// within kNear pixels of the screen, so that drawing it takes no longer than a short line; the
// pixels on the screen then follow the cut line. `skipped` is the number of steps cut off at the
// start. False when the line misses that ground.
bool BringNear(int& x0, int& y0, int& x1, int& y1, int width, int height, long long& skipped) {
  skipped = 0;
  auto near = [&](int x, int y) {
    return x >= -kNear && y >= -kNear && x < width + kNear && y < height + kNear;
  };
  if (near(x0, y0) && near(x1, y1)) return true;
  // Liang and Barsky's parametric clipping against the ground.
  double fx = x0, fy = y0, dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  double t0 = 0, t1 = 1;
  double lo[2] = {-static_cast<double>(kNear), -static_cast<double>(kNear)};
  double hi[2] = {width + kNear - 1.0, height + kNear - 1.0};
  double p[4] = {-dx, dx, -dy, dy};
  double q[4] = {fx - lo[0], hi[0] - fx, fy - lo[1], hi[1] - fy};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  int nx0 = static_cast<int>(std::lround(fx + t0 * dx)),
      ny0 = static_cast<int>(std::lround(fy + t0 * dy));
  int nx1 = static_cast<int>(std::lround(fx + t1 * dx)),
      ny1 = static_cast<int>(std::lround(fy + t1 * dy));
  skipped = Steps(x0, y0, nx0, ny0);
  x0 = nx0;
  y0 = ny0;
  x1 = nx1;
  y1 = ny1;
  return true;
}

}  // namespace

void GraphicsScreen::Line(int x0, int y0, int x1, int y1, bool on) {
  long long skipped;
  if (BringNear(x0, y0, x1, y1, width_, height_, skipped)) {
    WalkLine(x0, y0, x1, y1, [&](int x, int y) { Plot(x, y, on); });
  }
  ++version_;
}

void GraphicsScreen::DashedLine(int x0, int y0, int x1, int y1, uint16_t pattern) {
  bool runOn = dashValid_ && dashPattern_ == pattern && dashX_ == x0 && dashY_ == y0;
  // Pixel k of the line (from 0) takes bit `phase + k` of the pattern; the joint of two dashed
  // lines is one pixel, so a line that runs on starts with its second pixel.
  long long phase = runOn ? static_cast<long long>(dashPhase_) - 1 : 0;
  long long total = Steps(x0, y0, x1, y1);
  int ex = x1, ey = y1;
  long long k = 0;
  if (BringNear(x0, y0, x1, y1, width_, height_, k)) {
    WalkLine(x0, y0, x1, y1, [&](int x, int y) {
      if (!(runOn && k == 0) && ((pattern >> (15 - ((phase + k) & 15))) & 1)) Plot(x, y, true);
      ++k;
    });
  }
  dashValid_ = true;
  dashPattern_ = pattern;
  dashX_ = ex;
  dashY_ = ey;
  dashPhase_ = static_cast<unsigned>((phase + total + 1) & 15);
  ++version_;
}

void GraphicsScreen::Box(int x0, int y0, int x1, int y1, bool on) {
  Line(x0, y0, x1, y0, on);
  Line(x1, y0, x1, y1, on);
  Line(x1, y1, x0, y1, on);
  Line(x0, y1, x0, y0, on);
}

void GraphicsScreen::FillBox(int x0, int y0, int x1, int y1, bool on) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  int cx0 = std::max(x0, 0), cx1 = std::min(x1, width_ - 1);
  int cy0 = std::max(y0, 0), cy1 = std::min(y1, height_ - 1);
  if (cx0 > cx1 || cy0 > cy1) return;
  for (int y = cy0; y <= cy1; ++y) {
    std::fill_n(pixels_.begin() + y * width_ + cx0, cx1 - cx0 + 1, on ? 1 : 0);
  }
  if (!on) DropCharsTouched(cx0, cy0, cx1, cy1);
  ++version_;
}

void GraphicsScreen::DropCharsTouched(int x0, int y0, int x1, int y1) {
  int r1 = std::min(y1 / cellHeight_ + 1, kRows), c1 = std::min(x1 / cellWidth_ + 1, kCols);
  for (int r = y0 / cellHeight_ + 1; r <= r1; ++r) {
    for (int c = x0 / cellWidth_ + 1; c <= c1; ++c) text_[(r - 1) * kCols + (c - 1)] = ' ';
  }
}

void GraphicsScreen::Square(int x, int y, bool on) {
  if (x < -1 || y < -1 || x > width_ || y > height_) return;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) Plot(x + dx, y + dy, on);
  }
  ++version_;
}

void GraphicsScreen::Cross(int x, int y, bool on) {
  if (x < -1 || y < -1 || x > width_ || y > height_) return;
  for (int d = -1; d <= 1; ++d) {
    Plot(x + d, y + d, on);
    Plot(x + d, y - d, on);
  }
  ++version_;
}

GraphicsScreen::SavedRect GraphicsScreen::Save(int x0, int y0, int x1, int y1) const {
  SavedRect s;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  s.x0 = std::max(x0, 0);
  s.x1 = std::min(x1, width_ - 1);
  s.y0 = std::max(y0, 0);
  s.y1 = std::min(y1, height_ - 1);
  if (s.x0 > s.x1 || s.y0 > s.y1) {
    s.x1 = s.x0 - 1;
    return s;
  }
  for (int y = s.y0; y <= s.y1; ++y) {
    auto row = pixels_.begin() + y * width_;
    s.pixels.insert(s.pixels.end(), row + s.x0, row + s.x1 + 1);
  }
  s.row0 = s.y0 / cellHeight_ + 1;
  s.row1 = std::min(s.y1 / cellHeight_ + 1, kRows);
  s.col0 = s.x0 / cellWidth_ + 1;
  s.col1 = std::min(s.x1 / cellWidth_ + 1, kCols);
  for (int r = s.row0; r <= s.row1; ++r) {
    for (int c = s.col0; c <= s.col1; ++c) s.chars.push_back(text_[(r - 1) * kCols + (c - 1)]);
  }
  return s;
}

void GraphicsScreen::Restore(const SavedRect& s) {
  // Only a rectangle of this screen's size fits (a saved rectangle of a larger mode does not).
  if (s.x1 < s.x0 || s.x0 < 0 || s.y0 < 0 || s.x1 >= width_ || s.y1 >= height_) return;
  int w = s.x1 - s.x0 + 1;
  if (s.pixels.size() != static_cast<size_t>(w) * (s.y1 - s.y0 + 1)) return;
  for (int y = s.y0; y <= s.y1; ++y) {
    std::copy_n(s.pixels.begin() + (y - s.y0) * w, w, pixels_.begin() + y * width_ + s.x0);
  }
  size_t i = 0;
  for (int r = s.row0; r <= s.row1; ++r) {
    for (int c = s.col0; c <= s.col1 && i < s.chars.size(); ++c) {
      text_[(r - 1) * kCols + (c - 1)] = s.chars[i++];
    }
  }
  ++version_;
}

void GraphicsScreen::PutChar(int row, int col, uint8_t ch) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  text_[(row - 1) * kCols + (col - 1)] = ch;
  const uint8_t* glyph = cellHeight_ == 8 ? kConsoleFont8x8[ch] : kConsoleFont8x14[ch];
  bool ninth = cellWidth_ > 8 && ExtendsIntoNinthColumn(ch);
  int x0 = CellX(col), y0 = CellY(row);
  for (int r = 0; r < cellHeight_; ++r) {
    int y = y0 + r;
    if (y >= height_) break;
    uint8_t bits = glyph[r];
    uint8_t* line = &pixels_[y * width_ + x0];
    for (int c = 0; c < 8; ++c) line[c] = (bits >> (7 - c)) & 1;
    for (int c = 8; c < cellWidth_; ++c) line[c] = ninth ? (bits & 1) : 0;
  }
  ++version_;
}

void GraphicsScreen::PrintAt(int row, int col, std::string_view text) {
  for (unsigned char ch : text) {
    if (col > kCols) break;
    PutChar(row, col++, ch);
  }
}

uint8_t GraphicsScreen::CharAt(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return ' ';
  return text_[(row - 1) * kCols + (col - 1)];
}

std::string GraphicsScreen::RowText(int row) const {
  std::string s(kCols, ' ');
  if (row < 1 || row > kRows) return s;
  for (int c = 0; c < kCols; ++c) s[c] = static_cast<char>(text_[(row - 1) * kCols + c]);
  return s;
}

}  // namespace suite
