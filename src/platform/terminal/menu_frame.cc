/*
 * Paints two full-screen frames of 80 columns and 25 rows from double-line characters. Both clear
 * the screen in its own colours first, then draw bars and borders over it, later prints replacing
 * earlier cells. The first leaves the text colours on the screen background for the caller, the
 * second leaves the frame colours set.
 */
#include "platform/terminal/menu_frame.h"

#include <string>

#include "platform/core/number_text.h"

namespace suite {

// A length of 10 around centre 40 starts at column 35; an odd length leaves a half for RoundToInt
// to settle.
int CentreColumn(int centre, int length) {
  return RoundToInt(static_cast<float>(centre) - static_cast<float>(length) / 2.0f);
}

void DrawMenuFrame(Terminal& t, std::string_view title, const FrameColours& c) {
  const std::string rule(78, '\xCD');
  t.Colour(c.text, c.screen);
  t.Cls();
  t.Colour(c.frame, c.bar);
  t.PrintAt(25, 1, std::string(80, ' '));
  t.PrintAt(1, 1, "\xC9" + rule + "\xBB");
  t.PrintAt(24, 1, "\xC8" + rule);
  for (int r = 2; r <= 23; ++r) t.PrintAt(r, 1, "\xBA");
  for (int r = 2; r <= 23; ++r) t.PrintAt(r, 80, "\xBA");
  // Drawn after the sides, so that the junctions replace the plain verticals in columns 1 and 80.
  t.PrintAt(4, 1, "\xCC" + rule + "\xB9");
  t.PrintAt(22, 1, "\xCC" + rule + "\xB9");
  for (int r : {2, 3, 23}) t.PrintAt(r, 2, std::string(78, ' '));
  t.Colour(c.text, c.bar);
  t.PrintAt(23, 35, "<Esc> Exit");
  t.PrintAt(2, CentreColumn(40, static_cast<int>(title.size())), title);
  t.PrintAt(3, CentreColumn(40, 2), "  ");
  t.Colour(c.text, c.screen);
}

void DrawTwoBoxFrame(Terminal& t, bool closedBottomRight, const FrameColours& c) {
  const char v = '\xBA', h = '\xCD';
  auto box = [&](char left, int width, char right) {
    return std::string(1, left) + std::string(width, h) + right;
  };
  t.Colour(c.text, c.screen);
  t.Cls();
  t.Colour(c.frame, c.bar);
  t.PrintAt(25, 1, std::string(80, ' '));
  t.PrintAt(2, 2, std::string(78, ' '));
  for (int row = 2; row <= 23; ++row) {
    t.PrintAt(row, 1, std::string(1, v));
    t.PrintAt(row, 42, std::string{v, ' ', v});
    t.PrintAt(row, 80, std::string(1, v));
  }
  // Each box is its width plus two corners: 42 columns, a gap at 43, then 37 columns ending at 80.
  t.PrintAt(1, 1, box('\xC9', 40, '\xBB') + " " + box('\xC9', 35, '\xBB'));
  t.PrintAt(3, 1, box('\xCC', 40, '\xB9') + " " + box('\xCC', 35, '\xB9'));
  t.PrintAt(10, 44, box('\xCC', 35, '\xB9'));
  t.PrintAt(11, 45, std::string(35, ' '));
  t.PrintAt(12, 44, box('\xCC', 35, '\xB9'));
  std::string bottom = box('\xC8', 40, '\xBC') + " \xC8" + std::string(35, h);
  if (closedBottomRight) bottom += '\xBC';
  t.PrintAt(24, 1, bottom);
}

}  // namespace suite
