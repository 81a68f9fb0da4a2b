/*
 * Checks the chart screens by drawing them on a Terminal over a FakeBackend and reading characters
 * and colours back from its text screen. HeaderBlock supplies a filled block that a test may alter
 * before drawing, and Screen gives each test or loop pass a display of its own. No real terminal
 * takes part, and the bells are counted from the backend's record of tones.
 */
#include "charts/chart_screen.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/terminal/fake_backend.h"

namespace suite {
namespace {

// The values are shorter than the fixed-width fields they are printed in, so the expected texts
// also show the padding: study 12 in three places, characteristic 3 in two.
ChartDataSet HeaderBlock() {
  ChartDataSet b;
  b.VolumeName = "VOL1";
  b.DataKind = "CTL";
  b.DisplayType = "C";
  b.PaletteType = "C";
  b.PartNo = "P-100";
  b.Identification = "SHAFT";
  b.StudyNo = 12;
  b.HeaderLabel1 = "MACHINE";
  b.HeaderValue1 = "LATHE 4";
  b.CharacteristicNo = 3;
  b.CharMeasured = "DIAMETER";
  b.FirstSampleNo = 26;
  b.LastSampleNo = 50;
  b.PeriodFrom = "01-02-2026";
  b.PeriodTo = "01-31-2026";
  return b;
}

// backend must stay declared before term, because members are initialised in that order and term
// is built on backend.
struct Screen {
  FakeBackend backend;
  Terminal term{backend};
  std::string Text(int row, int col, int n) const {
    // Screen columns count from 1 and string positions from 0, hence col - 1.
    return term.screen().RowText(row).substr(col - 1, n);
  }
};

TEST(ChartColoursTest, PaletteAndAdapterChooseTheSet) {
  // Palette and adapter are varied separately: "X" keeps the colour set but loses the highlight,
  // and display "H" turns off only colourAdapter while the colours and highlight still follow the
  // palette.
  const struct {
    const char *display, *palette;
    bool colourAdapter;
    int normalFg, normalBg, frameFg, frameBg;
    bool highlight;
  } cases[] = {
      {"C", "C", true, 15, 9, 10, 0, true},  {"C", "M", true, 7, 0, 7, 0, false},
      {"C", "X", true, 15, 9, 10, 0, false}, {"H", "C", false, 15, 9, 10, 0, true},
      {"", "", false, 15, 9, 10, 0, false},
  };
  for (const auto& c : cases) {
    ChartDataSet b;
    b.DisplayType = c.display;
    b.PaletteType = c.palette;
    ChartColours k = ChartColoursFor(b);
    SCOPED_TRACE(std::string(c.display) + "/" + c.palette);
    EXPECT_EQ(k.colourAdapter, c.colourAdapter);
    EXPECT_EQ(k.normalFg, c.normalFg);
    EXPECT_EQ(k.normalBg, c.normalBg);
    EXPECT_EQ(k.frameFg, c.frameFg);
    EXPECT_EQ(k.frameBg, c.frameBg);
    EXPECT_EQ(k.highlight, c.highlight);
  }
}

// SUITE_DATE fixes the date, so the text expected at column 36 does not depend on the day the test
// runs.
TEST(ChartFrameTest, LinesJointsAndRowOne) {
  ::setenv("SUITE_DATE", "12-23-2026", 1);
  Screen s;
  ChartDataSet b = HeaderBlock();
  DrawChartFrame(s.term, b, ChartColoursFor(b), "REPORT SELECTION");
  const TextScreen& scr = s.term.screen();
  // Besides the corners and joints, the table samples line cells right next to them, such as
  // columns 49 and 79 of row 11, so a line drawn one cell short is noticed. The codes are unsigned
  // because they lie above 127.
  const struct {
    int row, col;
    unsigned char ch;
  } joints[] = {{1, 1, 201},   {1, 80, 187},  {25, 1, 200},  {25, 80, 188}, {1, 48, 203},
                {25, 48, 202}, {11, 48, 204}, {11, 80, 185}, {2, 1, 186},   {24, 48, 186},
                {12, 80, 186}, {11, 49, 205}, {11, 79, 205}, {25, 47, 205}, {10, 48, 186}};
  for (const auto& j : joints) EXPECT_EQ(scr.At(j.row, j.col).ch, j.ch) << j.row << "," << j.col;
  EXPECT_EQ(s.Text(1, 2, 3), "CTL");
  EXPECT_EQ(s.Text(1, 36, 10), "12-23-2026");
  EXPECT_EQ(s.Text(1, 49, 11), "VOL: VOL1 0");
  // 21 - 16 / 2 = 13.
  EXPECT_EQ(s.Text(1, 13, 16), "REPORT SELECTION");
  EXPECT_EQ(s.Text(11, 58, 11), "INSTRUCTION");
  // Frame in 10 on 0, panes in 15 on 9, normal colours left selected.
  EXPECT_EQ(scr.At(1, 1).fg, 10);
  EXPECT_EQ(scr.At(1, 1).bg, 0);
  EXPECT_EQ(scr.At(5, 5).bg, 9);
  // The frame was drawn in 10 on 0, so 15 on 9 here proves that the colours were switched back at
  // the end.
  EXPECT_EQ(scr.Foreground(), 15);
  EXPECT_EQ(scr.Background(), 9);
}

TEST(ChartFrameTest, MonochromeAdapterKeepsItsColours) {
  Screen s;
  ChartDataSet b = HeaderBlock();
  b.DisplayType = "H";
  DrawChartFrame(s.term, b, ChartColoursFor(b), "HISTOGRAM");
  // With "H" no colour is ever selected, so the cells keep the 7 on 0 the terminal starts with,
  // although the palette is still "C".
  EXPECT_EQ(s.term.screen().At(1, 1).fg, 7);
  EXPECT_EQ(s.term.screen().At(5, 5).bg, 0);
}

TEST(HeaderBlockTest, RowsAndTemplates) {
  Screen s;
  ChartDataSet b = HeaderBlock();
  DrawHeaderBlock(s.term, b);
  EXPECT_EQ(s.Text(3, 49, 15), "PART NO.: P-100");
  EXPECT_EQ(s.Text(4, 49, 21), "IDENTIFICATION: SHAFT");
  EXPECT_EQ(s.Text(5, 49, 15), "STUDY NO. :  12");
  // Label and value each fill ten places: 10 + 1 for the colon + 2 spaces + 10 = 23 characters.
  EXPECT_EQ(s.Text(6, 49, 23), "MACHINE   :  LATHE 4   ");
  EXPECT_EQ(s.Text(7, 49, 22), "CHARACTERISTIC  NO.  3");
  EXPECT_EQ(s.Text(8, 49, 22), "CHAR. MEAS. : DIAMETER");
  EXPECT_EQ(s.Text(9, 49, 22), "SAMPLES    26 TO    50");
  EXPECT_EQ(s.Text(10, 49, 24), "01-02-2026 TO 01-31-2026");

  // The period row belongs to "CTL" data, unless asked for every kind.
  for (bool every : {false, true}) {
    // A new screen for each pass, so that a period row from one pass cannot be mistaken for output
    // of the other.
    Screen c;
    b.DataKind = "CAP";
    DrawHeaderBlock(c.term, b, every);
    EXPECT_EQ(c.Text(9, 49, 20), "MEAS.    26 TO    50");
    EXPECT_EQ(c.Text(10, 49, 4), every ? "01-0" : "    ");
  }
}

TEST(NoticeTest, TextsAndPlaces) {
  // One screen serves all three notices on purpose: the blank rows expected after the second and
  // third show that each notice clears the one before it.
  Screen s;
  ShowLoadingNotice(s.term);
  EXPECT_EQ(s.Text(12, 20, 39), "        LOADING SELECTED ROUTINE       ");
  EXPECT_EQ(s.Text(14, 30, 21), "     PLEASE WAIT     ");
  ShowReportNotice(s.term);
  EXPECT_EQ(s.Text(12, 20, 39), std::string(39, ' '));
  EXPECT_EQ(s.Text(13, 35, 11), "PLEASE WAIT");
  EXPECT_EQ(s.Text(14, 28, 25), "LOADING REPORTING PROGRAM");
  ShowPlainNotice(s.term);
  EXPECT_EQ(s.Text(13, 35, 11), "PLEASE WAIT");
  EXPECT_EQ(s.Text(14, 28, 25), std::string(25, ' '));
}

TEST(CountMessageTest, ThreeBellsAndThreeLines) {
  for (const char* kind : {"CTL", "CAP"}) {
    Screen s;
    ChartDataSet b = HeaderBlock();
    b.DataKind = kind;
    // A count of 1 is below the minimum of 2, and no maximum is passed, so the minimum line must
    // appear.
    b.ActiveCount = 1;
    ShowCountMessage(s.term, b, 2);
    EXPECT_EQ(s.backend.tones.size(), 3u);
    // Both texts are compared over 26 columns, the length of the longer one, so the shorter is
    // padded with five spaces.
    EXPECT_EQ(s.Text(21, 49, 26), std::string(kind) == "CTL" ? "1 NON-DELETED SAMPLES     "
                                                             : "1 NON-DELETED MEASUREMENTS");
    EXPECT_EQ(s.Text(22, 49, 30), "MINIMUM NUMBER REQUIRED IS  2 ");
    EXPECT_EQ(s.Text(23, 49, 23), "PRESS <F1> AND RE-ENTER");
    ClearMessageArea(s.term);
    for (int row = 21; row <= 23; ++row) EXPECT_EQ(s.Text(row, 49, 30), std::string(30, ' '));
  }
}

}  // namespace
}  // namespace suite
