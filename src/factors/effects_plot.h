// The normal probability plot of a two-level factorial's effects: the effects in order of their
// estimates against the normal scores of their plotting positions. Effects that are only noise
// fall near a straight line through the middle; real ones stand off it at the ends.
#pragma once

#include <string>
#include <vector>

#include "factors/anova.h"
#include "platform/terminal/terminal.h"

namespace suite::factors {

struct PlotPoint {
  std::string name;
  double estimate = 0;
  double score = 0;  // the standard normal quantile of (i - 0.5) / m, i the rank from 1
};

// The m effects sorted by estimate (ties in standard order) with their normal scores.
std::vector<PlotPoint> NormalPlotPoints(const std::vector<Effect>& effects);

// Draws the plot on the 640 x 200 graphics screen: the box, the points with their names, the line
// through the first and third quartile points, the axis figures, the title on row 1 and a
// prompt on row 25. Leaves the terminal in the graphics mode; the caller waits for the key.
void DrawEffectsPlot(Terminal& t, const std::vector<PlotPoint>& points, const std::string& title);

}  // namespace suite::factors
