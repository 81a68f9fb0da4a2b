// The graphics screen: a one-bit pixel grid with a text layer, in the two sizes of the chart
// screens. 640 x 200 pixels with 8 x 8 character cells (the colour adapter, DisplayType "C"), or
// 720 x 348 pixels with 9 x 14 cells (the monochrome graphics adapter, any other DisplayType).
// Either way the cells form the 25 x 80 grid of the text screen; pixel y grows downward.
//
// How a program uses it (through its Terminal, platform/terminal/terminal.h):
//
//   term.SetGraphicsMode(GraphicsMode::k640x200);   // clears; text now goes onto the pixels
//   GraphicsScreen& g = *term.graphics();
//   g.Box(x0, y0, x1, y1);                          // draw with pixel coordinates
//   g.DashedLine(x0, y, x1, y, 0xF0F0);
//   term.PrintAt(3, 19, "X BAR CHART");             // text by row and column as on the text screen
//   term.WaitKey();                                 // presents the screen, as in text mode
//   term.SetGraphicsMode(GraphicsMode::kText);      // back to the (cleared) text screen
//
// Terminal::Print and the calls built on it write each character into the text screen (which
// keeps the cursor) and draw it into its cell here. Headlessly the screen dump of a graphics
// screen is its cell rendering (platform/backends/cell_rendering.h) with "graphics=WxH" in the
// header.
//
// Drawing is clipped: points off the screen are dropped. Every character written by row and
// column is also kept in the text layer, so a program and its tests can read what a chart says.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

enum class GraphicsMode { kText, k640x200, k720x348 };

// "C" works in text mode and shows charts in the 640 x 200 mode; anything else works throughout
// in the 720 x 348 mode.
GraphicsMode ChartModeFor(std::string_view displayType);

class GraphicsScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // mode is k640x200 or k720x348 (kText is taken as k640x200). The screen starts clear.
  explicit GraphicsScreen(GraphicsMode mode = GraphicsMode::k640x200);

  GraphicsMode Mode() const { return mode_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }

  // Clears every pixel and the text layer.
  void Clear();

  // Pixels. Off-screen points read as clear and are never written.
  bool Pixel(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && pixels_[y * width_ + x] != 0;
  }
  void SetPixel(int x, int y, bool on = true);
  void ClearPixel(int x, int y) { SetPixel(x, y, false); }

  // A straight line from (x0, y0) to (x1, y1), both end points included (Bresenham).
  void Line(int x0, int y0, int x1, int y1, bool on = true);
  // A line drawn with a 16-bit pattern: the top bit for the first pixel, then one bit per pixel
  // along the line; a 1 bit sets the pixel, a 0 bit leaves it alone. The pattern runs on as a pen
  // would: a dashed line that starts where the previous one (with the same pattern) ended goes on
  // with the next bit instead of starting the pattern again.
  void DashedLine(int x0, int y0, int x1, int y1, uint16_t pattern);
  // The outline of the rectangle with corners (x0, y0) and (x1, y1).
  void Box(int x0, int y0, int x1, int y1, bool on = true);
  // Every pixel of the rectangle. Clearing also drops the characters of the text cells it touches.
  void FillBox(int x0, int y0, int x1, int y1, bool on = true);
  // A filled 3 x 3 square centred on (x, y).
  void Square(int x, int y, bool on = true);
  // A 3 x 3 cross of two diagonal strokes centred on (x, y).
  void Cross(int x, int y, bool on = true);

  // The pixels of a rectangle (and the characters of the cells it touches), to put back later.
  struct SavedRect {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // clipped to the screen; empty when x1 < x0
    std::vector<uint8_t> pixels;
    int row0 = 1, col0 = 1, row1 = 0, col1 = 0;
    std::vector<uint8_t> chars;
  };
  SavedRect Save(int x0, int y0, int x1, int y1) const;
  void Restore(const SavedRect& saved);

  // Text by row and column (from 1): each character is drawn over its whole cell (its pixels
  // replaced) and kept in the text layer. Cells off the 25 x 80 grid are dropped.
  void PutChar(int row, int col, uint8_t ch);
  // Characters from (row, col) to the right, cut at column 80.
  void PrintAt(int row, int col, std::string_view text);
  // The character last written into the cell, or a blank.
  uint8_t CharAt(int row, int col) const;
  // One row of the text layer as 80 code-page-437 characters.
  std::string RowText(int row) const;

  // Pixel x and y of the top left corner of a cell.
  int CellX(int col) const { return (col - 1) * cellWidth_; }
  int CellY(int row) const { return (row - 1) * cellHeight_; }

  // The pixels, row by row, one byte (0 or 1) each.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Goes up with every change, so that a presenter redraws only a changed screen. Screens made
  // one after another never share a version (a new screen may take the old one's place).
  uint64_t Version() const { return version_; }

 private:
  void Plot(int x, int y, bool on) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = on ? 1 : 0;
  }
  void DropCharsTouched(int x0, int y0, int x1, int y1);

  GraphicsMode mode_;
  int width_, height_, cellWidth_, cellHeight_;
  std::vector<uint8_t> pixels_;
  std::array<uint8_t, kRows * kCols> text_{};
  uint64_t version_;
  // Where the last dashed line ended, to run the pattern on.
  bool dashValid_ = false;
  int dashX_ = 0, dashY_ = 0;
  uint16_t dashPattern_ = 0;
  unsigned dashPhase_ = 0;
};

}  // namespace suite
