// GX's printed page against the reference renderer hp2xx (where it is installed): the same page
// size, every line within a pen width of where hp2xx draws it, and every label inside the body
// its characters take on the plotter (hp2xx's font is wider, so its labels are left out of the
// comparison of lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hpgl/plot_render.h"
#include "platform/graphics/png_image.h"
#include "plotter/page_raster.h"
#include "plotter/plotter.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Ink as one byte a dot, row by row.
struct Ink {
  int width = 0, height = 0;
  std::vector<uint8_t> dots;
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && dots[y * width + x] != 0;
  }
  // Whether there is ink within `r` dots (a square) of (x, y).
  bool Near(int x, int y, int r) const {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (At(x + dx, y + dy)) return true;
    return false;
  }
};

bool ReadPbm(const std::string& data, Ink& ink) {
  std::istringstream pbm(data);
  std::string magic;
  pbm >> magic >> ink.width >> ink.height;
  pbm.get();
  if (magic != "P4" || ink.width <= 0 || ink.height <= 0) return false;
  std::string bits((std::istreambuf_iterator<char>(pbm)), std::istreambuf_iterator<char>());
  const size_t rowBytes = (static_cast<size_t>(ink.width) + 7) / 8;
  if (bits.size() < rowBytes * ink.height) return false;
  ink.dots.assign(static_cast<size_t>(ink.width) * ink.height, 0);
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      ink.dots[y * ink.width + x] =
          (static_cast<unsigned char>(bits[y * rowBytes + x / 8]) >> (7 - x % 8)) & 1;
  return true;
}

bool ReadPage(const std::string& png, Ink& ink) {
  Bitmap page;
  if (!DecodePng(png, page)) return false;
  ink.width = page.width;
  ink.height = page.height;
  ink.dots.resize(page.pixels.size());
  for (size_t i = 0; i < page.pixels.size(); ++i) ink.dots[i] = page.pixels[i] ? 0 : 1;  // dark
  return true;
}

// The dots of each label's body on the page: from a little below the baseline (descenders) to a
// little above the capitals (brackets), widened by `across` of its height to the right (a wider
// font runs on further) and `margin` dots all round.
struct Box {
  int x0, y0, x1, y1;
};
std::vector<Box> LabelBoxes(const plotter::Drawing& drawing, const plotter::PageLayout& layout,
                            double across, int margin) {
  std::vector<Box> boxes;
  std::vector<plotter::LabelBox> all = drawing.labels;
  all.insert(all.end(), drawing.symbols.begin(), drawing.symbols.end());
  for (const plotter::LabelBox& b : all) {
    // The label's direction (along the baseline) and the way up, in plotter units.
    const plotter::Point up{b[3].x - b[0].x, b[3].y - b[0].y};
    const double run = std::hypot(b[1].x - b[0].x, b[1].y - b[0].y);
    const double h = std::hypot(up.x, up.y);
    const plotter::Point along =
        run > 0 ? plotter::Point{(b[1].x - b[0].x) / run, (b[1].y - b[0].y) / run}
                : plotter::Point{up.y / h, -up.x / h};
    Box box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (double a : {0.0, run + h * across}) {
      for (double u : {-0.45, 1.3}) {
        const double x = b[0].x + along.x * a + up.x * u, y = b[0].y + along.y * a + up.y * u;
        box.x0 = std::min(box.x0, layout.X(x) - margin);
        box.x1 = std::max(box.x1, layout.X(x) + margin);
        box.y0 = std::min(box.y0, layout.Y(y) - margin);
        box.y1 = std::max(box.y1, layout.Y(y) + margin);
      }
    }
    boxes.push_back(box);
  }
  return boxes;
}

bool InAny(const std::vector<Box>& boxes, int x, int y) {
  for (const Box& b : boxes)
    if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return true;
  return false;
}

bool Hp2xxInstalled() {
  return std::system("command -v hp2xx >/dev/null 2>&1") == 0;
}

TEST(GxGeometry, EveryLineWithinAPenWidthOfTheReferenceAndLabelsInTheirBodies) {
  if (!Hp2xxInstalled()) GTEST_SKIP() << "hp2xx, the reference renderer, is not installed";
  for (const char* fixture :
       {"ctl25_calculated_shown.plt", "mvg_deleted_skipped.plt", "cap_two_limits.plt",
        "cap_nominal_minus_only.plt", "nor_ctl_nominal.plt", "nor_fit_fails.plt"}) {
    SCOPED_TRACE(fixture);
    Workspace ws;
    const std::string plot = ReadSource(std::string("src/hpgl/testdata/") + fixture);
    ws.Write("PLOT.PLT", plot);
    RunResult r = ws.Run("GX", "", {}, {"PLOT.PLT"});
    ASSERT_EQ(r.status, 0) << r.errors;
    Ink ours, reference;
    ASSERT_TRUE(ReadPage(ws.Read("LPT1-0001.png"), ours));
    ws.Write("prepared.plt", hpgl::PrepareForRenderer(plot));
    ASSERT_EQ(std::system(("hp2xx -q -m pbm -d 150 -D 150 -w 253 -f " + ws.PathOf("page.pbm") +
                           " " + ws.PathOf("prepared.plt"))
                              .c_str()),
              0);
    ASSERT_TRUE(ReadPbm(ws.Read("page.pbm"), reference));
    // The page keeps its size, dot for dot.
    ASSERT_EQ(ours.width, reference.width);
    ASSERT_EQ(ours.height, reference.height);

    const plotter::Drawing drawing = plotter::ReadPlot(plot);
    plotter::PageLayout layout;
    ASSERT_TRUE(plotter::LayOutPage(drawing, 150, 150, layout));
    constexpr int kPen = 2;  // dots
    // Our labels stay inside their bodies (a pen's width round them); the reference's run on
    // further right and higher.
    const std::vector<Box> bodies = LabelBoxes(drawing, layout, 0, kPen + 1);
    const std::vector<Box> wider = LabelBoxes(drawing, layout, 0.7, 6);
    // hp2xx adds a tick of a few dots up and right where a pen goes down after a label (the
    // corners of the histogram's bars, the start of the normal curve): those are let pass, as
    // long as they are few and next to lines drawn.
    int ourStray = 0, referenceStray = 0, referenceFar = 0, ourInk = 0, inLabels = 0;
    for (int y = 0; y < ours.height; ++y) {
      for (int x = 0; x < ours.width; ++x) {
        if (ours.At(x, y)) {
          ++ourInk;
          if (InAny(bodies, x, y)) {
            ++inLabels;
          } else if (!reference.Near(x, y, kPen)) {
            ++ourStray;
            if (ourStray < 5)
              ADD_FAILURE() << "our ink away from the reference at " << x << "," << y;
          }
        }
        if (reference.At(x, y) && !InAny(wider, x, y) && !ours.Near(x, y, kPen)) {
          ++referenceStray;
          if (!ours.Near(x, y, 8) && ++referenceFar < 5)
            ADD_FAILURE() << "reference ink not drawn at " << x << "," << y;
        }
      }
    }
    // Every label is where the reference puts it: the reference's ink in each body.
    int empty = 0;
    for (const Box& b : LabelBoxes(drawing, layout, 0, kPen)) {
      bool any = false;
      for (int y = b.y0; y <= b.y1 && !any; ++y)
        for (int x = b.x0; x <= b.x1 && !any; ++x) any = reference.At(x, y);
      empty += any ? 0 : 1;
    }
    EXPECT_EQ(empty, 0);
    EXPECT_GT(ourInk, 20000);
    EXPECT_GT(inLabels, 5000);
    EXPECT_EQ(ourStray, 0);
    EXPECT_LE(referenceStray, 80);
    EXPECT_EQ(referenceFar, 0);
  }
}

}  // namespace
}  // namespace suite::test
