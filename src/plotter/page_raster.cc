#include "plotter/page_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace suite::plotter {
namespace {

constexpr double kMmPerUnit = 0.025;
constexpr double kPictureWidthMm = 253, kPictureHeightMm = 200;
constexpr double kPenMm = 0.3;

// Sets a square of `size` dots from (x, y) right and down, cut at the page's edges.
void Stamp(PackedBitmap& page, int x, int y, int size) {
  const size_t rowBytes = page.RowBytes();
  if (size == 2 && x >= 0 && y >= 0 && x + 2 <= page.width && y + 2 <= page.height) {
    // The page's own pen, well inside: two dots in each of two rows (over a byte's edge or not).
    uint8_t* row = page.rows.data() + static_cast<size_t>(y) * rowBytes + (x >> 3);
    const unsigned bits = 0xC000u >> (x & 7);
    row[0] |= static_cast<uint8_t>(bits >> 8);
    row[rowBytes] |= static_cast<uint8_t>(bits >> 8);
    if (bits & 0xFF) {
      row[1] |= static_cast<uint8_t>(bits);
      row[rowBytes + 1] |= static_cast<uint8_t>(bits);
    }
    return;
  }
  for (int dy = 0; dy < size; ++dy) {
    const int py = y + dy;
    if (py < 0 || py >= page.height) continue;
    uint8_t* row = page.rows.data() + static_cast<size_t>(py) * rowBytes;
    for (int dx = 0; dx < size; ++dx) {
      const int px = x + dx;
      if (px < 0 || px >= page.width) continue;
      row[px >> 3] |= static_cast<uint8_t>(0x80 >> (px & 7));
    }
  }
}

// Bresenham's line from dot to dot, the pen's square at every step.
void Line(PackedBitmap& page, int x0, int y0, int x1, int y1, int size) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Stamp(page, x0, y0, size);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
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

}  // namespace

int PageLayout::X(double x) const {
  return 1 + static_cast<int>(std::lround((x - low.x) * dotsPerUnitX));
}
int PageLayout::Y(double y) const {
  return 1 + static_cast<int>(std::lround((high.y - y) * dotsPerUnitY));
}

bool LayOutPage(const Drawing& drawing, int dotsAcross, int dotsDown, PageLayout& layout) {
  if (!drawing.Bounds(layout.low, layout.high)) return false;
  const double wideMm = std::max(1.0, (layout.high.x - layout.low.x)) * kMmPerUnit;
  const double tallMm = std::max(1.0, (layout.high.y - layout.low.y)) * kMmPerUnit;
  const double mmPerMm = std::min(kPictureWidthMm / wideMm, kPictureHeightMm / tallMm);
  layout.dotsPerUnitX = kMmPerUnit * mmPerMm * dotsAcross / 25.4;
  layout.dotsPerUnitY = kMmPerUnit * mmPerMm * dotsDown / 25.4;
  // Whole dots of the box, a dot of margin either side and one to spare; rows of whole bytes.
  const int across =
      static_cast<int>(std::floor((layout.high.x - layout.low.x) * layout.dotsPerUnitX)) + 3;
  layout.width = (across + 7) / 8 * 8;
  layout.height =
      static_cast<int>(std::floor((layout.high.y - layout.low.y) * layout.dotsPerUnitY)) + 3;
  layout.penDots = std::max(1, static_cast<int>(std::lround(kPenMm / 25.4 * dotsAcross)));
  return true;
}

bool DrawPage(const Drawing& drawing, int dotsAcross, int dotsDown, PackedBitmap& page) {
  PageLayout layout;
  page = PackedBitmap();
  if (!LayOutPage(drawing, dotsAcross, dotsDown, layout)) return false;
  page.width = layout.width;
  page.height = layout.height;
  page.rows.assign(page.RowBytes() * static_cast<size_t>(page.height), 0);
  const int size = layout.penDots;
  const int back = (size - 1) / 2;  // the square round the dot
  for (const Stroke& s : drawing.strokes) {
    int x = layout.X(s.points[0].x) - back, y = layout.Y(s.points[0].y) - back;
    if (s.points.size() == 1) Stamp(page, x, y, size);
    for (size_t i = 1; i < s.points.size(); ++i) {
      const int nx = layout.X(s.points[i].x) - back, ny = layout.Y(s.points[i].y) - back;
      Line(page, x, y, nx, ny, size);
      x = nx;
      y = ny;
    }
  }
  return true;
}

}  // namespace suite::plotter
