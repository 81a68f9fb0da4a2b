#include "platform/terminal/menu_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/fake_backend.h"

namespace suite {
namespace {

// The characters of row `row` from column `col` on, `n` of them.
std::string Text(const Terminal& t, int row, int col, int n) {
  return t.screen().RowText(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(n));
}

const std::string kRule78(78, '\xCD');

// What the user sees of the menu frame: the lines and bars where they belong, the title centred,
// "<Esc> Exit" in the lower band, the bottom-right corner left open; with the designed-experiments
// colours and with a chart palette the lines and bars stand apart from the inside of the frame
// and every text can be read on its background.
TEST(MenuFrame, ShowsItsLinesAndTextsInPlaceAndApartFromTheScreen) {
  for (const FrameColours& colours : {FrameColours{}, FrameColours{14, 1, 7, 12}}) {
    FakeBackend backend;
    Terminal t(backend);
    DrawMenuFrame(t, "MAIN MENU", colours);
    EXPECT_EQ(Text(t, 1, 1, 80), "\xC9" + kRule78 + "\xBB");
    EXPECT_EQ(Text(t, 4, 1, 80), "\xCC" + kRule78 + "\xB9");
    EXPECT_EQ(Text(t, 22, 1, 80), "\xCC" + kRule78 + "\xB9");
    EXPECT_EQ(Text(t, 24, 1, 80), "\xC8" + kRule78 + " ");  // no bottom-right corner
    for (int row : {2, 10, 23}) {
      EXPECT_EQ(Text(t, row, 1, 1), "\xBA") << row;
      EXPECT_EQ(Text(t, row, 80, 1), "\xBA") << row;
    }
    EXPECT_EQ(Text(t, 2, 36, 9), "MAIN MENU");  // centred on column 40
    EXPECT_EQ(Text(t, 23, 35, 10), "<Esc> Exit");
    const Cell& inside = t.screen().At(10, 40);
    for (auto [row, col] : {std::pair{1, 1}, {4, 40}, {2, 40}, {23, 30}, {10, 80}}) {
      const Cell& line = t.screen().At(row, col);
      EXPECT_NE(line.bg, inside.bg) << row << "," << col;
      EXPECT_NE(line.fg, line.bg) << row << "," << col;
    }
    EXPECT_NE(t.screen().At(2, 36).fg, t.screen().At(2, 36).bg);    // the title
    EXPECT_NE(t.screen().At(23, 35).fg, t.screen().At(23, 35).bg);  // "<Esc> Exit"
    // What the program prints next stands on the inside of the frame.
    EXPECT_EQ(t.screen().Background(), inside.bg);
    EXPECT_NE(t.screen().Foreground(), inside.bg);
  }
}

// The two-box screen: the left box to column 42, the right one from 44 with its bars on rows 10
// to 12, the black bar on row 25, the bottom-right corner closed only when asked.
TEST(MenuFrame, TwoBoxFrameShowsBothBoxesApartFromTheScreen) {
  for (bool closed : {false, true}) {
    FakeBackend backend;
    Terminal t(backend);
    DrawTwoBoxFrame(t, closed);
    const std::string left40(40, '\xCD'), right35(35, '\xCD');
    EXPECT_EQ(Text(t, 1, 1, 80), "\xC9" + left40 + "\xBB \xC9" + right35 + "\xBB");
    EXPECT_EQ(Text(t, 3, 1, 80), "\xCC" + left40 + "\xB9 \xCC" + right35 + "\xB9");
    EXPECT_EQ(Text(t, 10, 44, 37), "\xCC" + right35 + "\xB9");
    EXPECT_EQ(Text(t, 12, 44, 37), "\xCC" + right35 + "\xB9");
    EXPECT_EQ(Text(t, 24, 1, 80),
              "\xC8" + left40 + "\xBC \xC8" + right35 + (closed ? "\xBC" : " "));
    EXPECT_EQ(Text(t, 5, 42, 3), "\xBA \xBA");
    const Cell& inside = t.screen().At(5, 20);
    for (auto [row, col] : {std::pair{1, 1}, {2, 20}, {11, 60}, {25, 40}, {5, 42}})
      EXPECT_NE(t.screen().At(row, col).bg, inside.bg) << row << "," << col;
    EXPECT_NE(t.screen().At(5, 1).fg, t.screen().At(5, 1).bg);
  }
}

}  // namespace
}  // namespace suite
