#include "plotter/svg_drawing.h"

#include <charconv>
#include <cmath>
#include <map>

namespace suite::plotter {
namespace {

constexpr int kPenUnits = 12;  // 0.3 mm

void AppendNumber(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

const char* PenColour(int pen) {
  static const char* const kColours[8] = {"#000000", "#d01010", "#108a10", "#1030d0",
                                          "#8a5a10", "#c010c0", "#10a0b0", "#707070"};
  return kColours[((pen - 1) % 8 + 8) % 8];
}

std::string SvgDrawing(const Drawing& drawing) {
  Point low, high;
  if (!drawing.Bounds(low, high)) return "";
  std::map<int, std::string> paths;  // by pen
  for (const Stroke& s : drawing.strokes) {
    std::string& d = paths[s.pen];
    d.reserve(d.size() + 12 * s.points.size() + 8);
    // The first point absolute, the others as moves from the one before (in whole units, from
    // the rounded points, so that nothing drifts): short numbers, a small file.
    long long x = std::llround(s.points[0].x), y = -std::llround(s.points[0].y);
    d += 'M';
    AppendNumber(d, x);
    d += ' ';
    AppendNumber(d, y);
    if (s.points.size() == 1) d += "h0";  // a dot: round ends on a line of no length
    for (size_t i = 1; i < s.points.size(); ++i) {
      const long long nx = std::llround(s.points[i].x), ny = -std::llround(s.points[i].y);
      d += i == 1 ? 'l' : ' ';
      AppendNumber(d, nx - x);
      d += ' ';
      AppendNumber(d, ny - y);
      x = nx;
      y = ny;
    }
  }
  const double margin = kPenUnits / 2.0;
  const double x = low.x - margin, y = -high.y - margin;
  const double w = high.x - low.x + 2 * margin, h = high.y - low.y + 2 * margin;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  char head[320];
  std::snprintf(head, sizeof head,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%.3fmm\" "
                "height=\"%.3fmm\" viewBox=\"%.1f %.1f %.1f %.1f\">\n"
                "<g fill=\"none\" stroke-width=\"%d\" stroke-linecap=\"round\" "
                "stroke-linejoin=\"round\">\n",
                w * 0.025, h * 0.025, x, y, w, h, kPenUnits);
  out += head;
  for (const auto& [pen, d] : paths) {
    out += "<path stroke=\"";
    out += PenColour(pen);
    out += "\" d=\"";
    out += d;
    out += "\"/>\n";
  }
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace suite::plotter
