/*
 * Turns a drawing's strokes into PDF path operators, gathered into one path per pen. Coordinates
 * stay in whole plotter units, and a single cm matrix scales and shifts them onto the box, pen
 * width included. The closing Q undoes that matrix and the line settings for whatever follows.
 */
#include "plotter/pdf_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "plotter/svg_drawing.h"

namespace suite::plotter {
namespace {

constexpr int kPenUnits = 12;  // 0.3 mm, as the SVG drawing has it

void AppendNumber(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendPoint(std::string& out, long long x, long long y, char op) {
  AppendNumber(out, x);
  out += ' ';
  AppendNumber(out, y);
  out += ' ';
  out += op;
  out += '\n';
}

}  // namespace

// Half a pen is 6 units, so a lone dot at (100, 100) gets the box (94, 94) to (106, 106); the
// width and height PdfDrawingContent divides by are thus not zero.
bool DrawingExtent(const Drawing& drawing, Point& low, Point& high) {
  if (!drawing.Bounds(low, high)) return false;
  const double margin = kPenUnits / 2.0;
  low = {low.x - margin, low.y - margin};
  high = {high.x + margin, high.y + margin};
  return true;
}

std::string PdfDrawingContent(const Drawing& drawing, double x, double y, double width,
                              double height) {
  Point low, high;
  if (!DrawingExtent(drawing, low, high)) return "";
  // Iterated by rising pen number, so a higher pen paints over a lower one whatever the plot's
  // order.
  std::map<int, std::string> paths;  // by pen
  for (const Stroke& s : drawing.strokes) {
    std::string& d = paths[s.pen];
    d.reserve(d.size() + 14 * s.points.size() + 16);
    // Whole units from the rounded points, as the SVG drawing has them.
    const long long x0 = std::llround(s.points[0].x), y0 = std::llround(s.points[0].y);
    AppendPoint(d, x0, y0, 'm');
    if (s.points.size() == 1) AppendPoint(d, x0, y0, 'l');  // a dot: round ends on no length
    for (size_t i = 1; i < s.points.size(); ++i)
      AppendPoint(d, std::llround(s.points[i].x), std::llround(s.points[i].y), 'l');
  }
  // The extent keeps its shape in the box (as an SVG viewer meets it), centred.
  const double w = high.x - low.x, h = high.y - low.y;
  const double scale = std::min(width / w, height / h);
  // A 1000 by 400 extent in a 500 by 400 box has scale 0.5 and drawn height 200, leaving 100 below
  // and above.
  const double left = x + (width - w * scale) / 2 - low.x * scale;
  const double bottom = y + (height - h * scale) / 2 - low.y * scale;
  std::string out;
  char head[160];
  std::snprintf(head, sizeof head, "q %.6f 0 0 %.6f %.4f %.4f cm %d w 1 J 1 j\n", scale, scale,
                left, bottom, kPenUnits);
  out += head;
  size_t size = out.size();
  // The 40 spare bytes a path are for its colour line and the S.
  for (const auto& [pen, d] : paths) size += d.size() + 40;
  out.reserve(size + 8);
  for (const auto& [pen, d] : paths) {
    const unsigned long rgb = std::strtoul(PenColour(pen) + 1, nullptr, 16);
    char colour[48];
    std::snprintf(colour, sizeof colour, "%.4g %.4g %.4g RG\n", ((rgb >> 16) & 255) / 255.0,
                  ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
    out += colour;
    out += d;
    out += "S\n";
  }
  out += "Q\n";
  return out;
}

}  // namespace suite::plotter
