// The pen plotter in software: an HP-GL plot read once into the strokes the plotter's pens would
// draw, in plotter units (1/40 mm, y up), for the printed page (page_raster.h) and the SVG drawing
// (svg_drawing.h) alike.
//
// What is read: IN, IP, SC, SP, PU, PD, PA, PR (with and without coordinates), LT (the plotter's
// seven line types and their pattern length), TL, XT, YT, SI, DI, CP, LB (ended by character 3;
// CR, LF and BS inside move the pen as on the plotter), SM, EA and UC; VS and anything else is
// passed over with its parameters. Labels are drawn in the stroke font (stroke_font.h) with the
// plotter's proportions: each character in a body SI's width wide and its height tall, a cell
// of 1.5 widths across and 2 heights down.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace suite::plotter {

struct Point {
  double x = 0, y = 0;
};

// One pen-down run of the plotter: the points joined in order; a single point is a dot.
struct Stroke {
  int pen = 1;
  std::vector<Point> points;
  bool character = false;  // part of a label's or a symbol's character
};

// The body every character of one label line (or of one symbol or user-defined character) is
// drawn in, as the four corners from the start of the baseline round (in the label's direction).
using LabelBox = std::array<Point, 4>;

struct Drawing {
  std::vector<Stroke> strokes;
  std::vector<LabelBox> labels;   // labels' lines and user-defined characters
  std::vector<LabelBox> symbols;  // the symbols of symbol mode, centred on their points
  bool tooLarge = false;          // reading stopped at kMaxPoints

  bool Empty() const { return strokes.empty(); }
  // The box around every point drawn; false for an empty drawing.
  bool Bounds(Point& low, Point& high) const;

  // The box around every point, kept up by ReadPlot as it adds them.
  Point low, high;
};

// A plot stops being read past this many points (a chart has some tens of thousands).
inline constexpr size_t kMaxPoints = 2'000'000;

// The default corners P1 and P2 of the plotter's page, which the charts are laid out on.
inline constexpr Point kDefaultP1{250, 596}, kDefaultP2{10250, 7796};

Drawing ReadPlot(std::string_view hpgl);

}  // namespace suite::plotter
