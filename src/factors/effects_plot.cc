/*
 * Turns a factorial's effects into a normal probability plot on the graphics screen.
 * NormalPlotPoints sorts the effects and gives each its score; DrawEffectsPlot takes that sorted
 * list, relies on its first and last entries as the extremes, and fixes both scales before it
 * places a point. Pixels and 8 x 8 text cells share the screen, so places worked out in pixels are
 * turned into 1-based rows and columns for the labels.
 */
#include "factors/effects_plot.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <cstdio>

#include "platform/graphics/graphics_screen.h"
#include "platform/terminal/menu_frame.h"

namespace suite::factors {
namespace {

// The plot box in pixels: columns 9 to 77 and rows 3 to 22 of the 8 x 8 cells.
constexpr int kLeft = 8 * 8, kRight = 77 * 8 - 1, kTop = 2 * 8 + 4, kBottom = 22 * 8 - 4;

std::string Figure(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", x);
  return buffer;
}

}  // namespace

std::vector<PlotPoint> NormalPlotPoints(const std::vector<Effect>& effects) {
  std::vector<PlotPoint> points;
  for (const Effect& e : effects) points.push_back({e.name, e.estimate, 0});
  std::stable_sort(points.begin(), points.end(),
                   [](const PlotPoint& a, const PlotPoint& b) { return a.estimate < b.estimate; });
  const boost::math::normal_distribution<double> normal;
  const double m = static_cast<double>(points.size());
  // With i from 0, i + 0.5 is the rank less one half, which keeps the probability strictly between
  // 0 and 1, where the quantile is finite. Without effects the loop takes no turn, so nothing is
  // divided by m = 0.
  for (size_t i = 0; i < points.size(); ++i)
    points[i].score = boost::math::quantile(normal, (static_cast<double>(i) + 0.5) / m);
  return points;
}

void DrawEffectsPlot(Terminal& t, const std::vector<PlotPoint>& points, const std::string& title) {
  t.SetGraphicsMode(GraphicsMode::k640x200);
  GraphicsScreen& g = *t.graphics();
  t.PrintAt(1, CentreColumn(40, static_cast<int>(title.size())), title);
  g.Box(kLeft, kTop, kRight, kBottom);
  if (points.empty()) return;
  double low = points.front().estimate, high = points.back().estimate;
  // Equal estimates, or a single point, would leave px a zero width to divide by: one effect of 3
  // gets the range 2 to 4, and 1.84 to 4.16 with the margin.
  if (high - low < 1e-12 * std::max(1.0, std::fabs(high))) {
    low -= 1;
    high += 1;
  }
  const double margin = (high - low) * 0.08;
  low -= margin;
  high += margin;
  // The scores are symmetric about 0, so the first is as large in size as the last; the floor of 2
  // keeps the marks from -2 to 2 inside the box.
  const double zMax = std::max(2.0, std::fabs(points.front().score) * 1.15);
  auto px = [&](double x) {
    return kLeft + static_cast<int>(std::lround((x - low) / (high - low) * (kRight - kLeft)));
  };
  auto py = [&](double z) {
    return kBottom - static_cast<int>(std::lround((z + zMax) / (2 * zMax) * (kBottom - kTop)));
  };
  // The zero effect and the normal scores -2 .. 2.
  if (low < 0 && high > 0) g.DashedLine(px(0), kTop + 1, px(0), kBottom - 1, 0xCCCC);
  for (int z = -2; z <= 2; ++z) {
    g.Line(kLeft - 3, py(z), kLeft, py(z));
    const std::string label = z > 0 ? "+" + std::to_string(z) : std::to_string(z);
    t.PrintAt(py(z) / 8 + 1, 6, label);
  }
  t.PrintAt(12, 1, "SCORE");
  t.PrintAt(23, 9, Figure(low));
  const std::string right = Figure(high);
  t.PrintAt(23, 78 - static_cast<int>(right.size()), right);
  t.PrintAt(23, 36, "EFFECT ESTIMATE");
  // The line through the first and third quartile points, across the box.
  const size_t q1 = points.size() / 4, q3 = points.size() - 1 - points.size() / 4;
  if (q3 > q1 && points[q3].estimate != points[q1].estimate) {
    const double slope =
        (points[q3].score - points[q1].score) / (points[q3].estimate - points[q1].estimate);
    const double zLow = points[q1].score + slope * (low - points[q1].estimate);
    const double zHigh = points[q1].score + slope * (high - points[q1].estimate);
    const int y0 = std::clamp(py(zLow), kTop, kBottom), y1 = std::clamp(py(zHigh), kTop, kBottom);
    g.DashedLine(kLeft, y0, kRight, y1, 0xF0F0);
  }
  for (const PlotPoint& p : points) {
    const int x = px(p.estimate), y = py(p.score);
    g.Square(x, y);
    // The name beside the point, to its right (to its left near the right edge).
    int column = x / 8 + 2;
    if (column + static_cast<int>(p.name.size()) > 77)
      column = x / 8 - static_cast<int>(p.name.size());
    t.PrintAt(y / 8 + 1, column, p.name);
  }
}

}  // namespace suite::factors
