#include "platform/backends/short_terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace suite {
namespace {

// A framed menu as the programs draw it: the frame from row 1 to row 24, a selection field (white
// on blue) on row 8, row 25 left for messages.
TextScreen FramedMenu() {
  TextScreen s;
  s.Colour(15, 9);
  s.Cls();
  s.Colour(10, 0);
  s.Locate(1, 1);
  s.Print("\xC9" + std::string(78, '\xCD') + "\xBB");
  for (int r = 2; r <= 23; ++r) {
    s.Locate(r, 1);
    s.Print("\xBA");
    s.Locate(r, 80);
    s.Print("\xBA");
  }
  s.Locate(24, 1);
  s.Print("\xC8" + std::string(78, '\xCD') + "\xBC");
  s.Colour(15, 9);
  s.Locate(2, 30);
  s.Print("MAIN MENU");
  s.Locate(8, 25);
  s.Print("Enter Selection:");
  s.Colour(15, 1);
  s.Locate(8, 43);
  s.Print(" ");
  s.Colour(0, 0);
  s.Locate(25, 1);
  s.Print(std::string(80, ' '));
  return s;
}

TEST(ShortTerminal, TheRowLeftOutHoldsNothingAUserNeeds) {
  // Row 25 empty: it is left out and every other row keeps its line.
  TextScreen menu = FramedMenu();
  EXPECT_EQ(RowToLeaveOut(TextRowWeights(menu), 8), 25);

  // A message on row 25: the frame's bottom line gives way and the message takes its line.
  TextScreen message = FramedMenu();
  message.Colour(0, 7);
  message.Locate(25, 1);
  message.Print("File not found: C2.DAT");
  EXPECT_EQ(RowToLeaveOut(TextRowWeights(message), 8), 24);
  EXPECT_EQ(LineOfRow(25, 24), 23);
  EXPECT_EQ(LineOfRow(23, 24), 22);
  EXPECT_EQ(LineOfRow(24, 24), -1);

  // Every row with text: the lightest goes, never the cursor's own, the lowest of equals.
  TextScreen full;
  for (int r = 1; r <= 25; ++r) {
    full.Locate(r, 1);
    full.Print(std::string(r == 12 || r == 13 ? 1 : 3, 'X'));
  }
  EXPECT_EQ(RowToLeaveOut(TextRowWeights(full)), 13);
  EXPECT_EQ(RowToLeaveOut(TextRowWeights(full), 13), 12);

  // An empty field (blanks in their own colour) on an otherwise blank row is kept.
  TextScreen field = FramedMenu();
  field.Colour(15, 1);
  field.Locate(24, 10);
  field.Print("   ");
  field.Colour(0, 7);
  field.Locate(25, 1);
  field.Print("ENTER A NAME");
  EXPECT_NE(RowToLeaveOut(TextRowWeights(field), 8), 24);
  EXPECT_NE(RowToLeaveOut(TextRowWeights(field), 8), 25);
}

TEST(ShortTerminal, AChartLeavesOutItsRowWithTheLeastDrawing) {
  GraphicsScreen g(GraphicsMode::k640x200);
  for (int r = 1; r <= 25; ++r) g.Line(0, g.CellY(r), r == 17 ? 10 : 300, g.CellY(r));
  g.PrintAt(25, 1, "NO.     1  - NO.    25");
  EXPECT_EQ(RowToLeaveOut(GraphicsRowWeights(g)), 17);
  g.PrintAt(17, 40, "R CHART");
  EXPECT_NE(RowToLeaveOut(GraphicsRowWeights(g)), 17);
  EXPECT_NE(RowToLeaveOut(GraphicsRowWeights(g)), 25);
}

}  // namespace
}  // namespace suite
