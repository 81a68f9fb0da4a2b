#include "platform/terminal/screen.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

TEST(TextScreen, PrintLeavesCursorBehindTextInCurrentColour) {
  TextScreen s;
  s.Colour(15, 9);
  s.Locate(8, 25);
  s.Print("Enter Selection: ");
  EXPECT_EQ(s.CursorRow(), 8);
  EXPECT_EQ(s.CursorCol(), 42);
  EXPECT_EQ(s.At(8, 25), (Cell{'E', 15, 9}));
  EXPECT_EQ(s.At(8, 41), (Cell{' ', 15, 9}));
  EXPECT_EQ(s.At(8, 42), (Cell{' ', 7, 0}));
}

TEST(TextScreen, ClsFillsWithCurrentBackgroundAndHomesCursor) {
  TextScreen s;
  s.Locate(5, 5);
  s.Colour(10, 9);
  s.Cls();
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);
  EXPECT_EQ(s.At(25, 80), (Cell{' ', 10, 9}));
}

// A write reaching column 80 wraps to the next row; a write at row 25 never scrolls the screen.
TEST(TextScreen, WritesAtTheEdgesNeverScroll) {
  TextScreen s;
  s.Locate(24, 1);
  s.Print(std::string(79, '='));  // ends at column 79: cell (24,80) untouched
  EXPECT_EQ(s.At(24, 80).ch, ' ');
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.CursorCol(), 80);

  s.Locate(1, 1);
  s.Print("top");
  s.Locate(25, 1);
  s.Print(std::string(80, 'x'));  // fills row 25; the cursor stays at its last cell
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorCol(), 80);
  s.Print("yz");  // overwrites the last cell of row 25, nothing moves up
  EXPECT_EQ(s.At(25, 80).ch, 'z');
  EXPECT_EQ(s.At(25, 79).ch, 'x');
  EXPECT_EQ(s.RowText(1).substr(0, 3), "top");

  s.Locate(3, 79);
  s.Print("abc");  // 'a' at 79, 'b' at 80, 'c' wraps to row 4
  EXPECT_EQ(s.At(3, 80).ch, 'b');
  EXPECT_EQ(s.At(4, 1).ch, 'c');
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorCol(), 2);
}

TEST(TextScreen, PrintLineEndsTheLine) {
  TextScreen s;
  s.Locate(10, 5);
  s.PrintLine("abc");
  EXPECT_EQ(s.CursorRow(), 11);
  EXPECT_EQ(s.CursorCol(), 1);
  s.Locate(12, 1);
  s.PrintLine(std::string(80, '-'));  // the wrap already ended the line
  EXPECT_EQ(s.CursorRow(), 13);
  EXPECT_EQ(s.CursorCol(), 1);
  s.Locate(25, 1);
  s.PrintLine("last");
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorCol(), 1);
}

TEST(TextScreen, LocateClampsToTheScreen) {
  TextScreen s;
  s.Locate(0, 99);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 80);
}

}  // namespace
}  // namespace suite
