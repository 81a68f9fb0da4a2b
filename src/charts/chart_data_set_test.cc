/*
 * Checks the rules that the chart programs share about a ChartDataSet: the not-given marker,
 * bitwise comparison, the print templates, the default cell count and the choice of display
 * adapter. Each test sets only the fields its function reads, so the rest stay at their defaults.
 * The tables hold the edge cases where a count is clamped or a text is cut.
 */
#include "charts/chart_data_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace suite {
namespace {

TEST(NotGivenMarker, IsTheExactBitPatternNearestFiveTimesTenToTheMinusTen) {
  // The literal 5E-10f rounds to the marker itself, so code that writes 5E-10f stores "not given".
  EXPECT_EQ(kNotGiven, 5E-10f);
  EXPECT_TRUE(IsNotGiven(kNotGiven));
  EXPECT_TRUE(IsNotGiven(5E-10f));
  // Zero and the neighbours of the marker are ordinary values.
  for (float v : {0.0f, -0.0f, std::nextafter(kNotGiven, 1.0f), std::nextafter(kNotGiven, 0.0f),
                  5E-10f * -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FALSE(IsNotGiven(v)) << v;
  }
}

TEST(ChartDataSet, StartsAtZeroEmptyAndCompareBitForBit) {
  ChartDataSet a;
  EXPECT_EQ(a.HandOffCode, 0);
  EXPECT_EQ(a.Measurement[100][6], 0.0f);
  EXPECT_EQ(a.FactorTable[6][4], 0.0f);
  EXPECT_EQ(a.Reading[1000], 0.0f);
  EXPECT_TRUE(a.SampleStatus[100].empty());

  ChartDataSet b = a;
  EXPECT_TRUE(SameBits(a, b));
  b.Measurement[3][2] = -0.0f;  // equal by value, not by bits
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(SameBits(a, b));
  b = a;
  // A NaN is unequal to itself under ==, but the same bits stand in both blocks.
  a.Reading[7] = b.Reading[7] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(SameBits(a, b));
  b.Reserved42[7] = 1;
  EXPECT_FALSE(SameBits(a, b));
  b = a;
  b.CellOptions = "x";
  EXPECT_FALSE(SameBits(a, b));
}

TEST(ChartDataSet, ValueAndFineTemplates) {
  // A template without any digit place gets one "#" before the point. For 0, 0 the fine template
  // already has its extra place and stays ".#"; for -1, -2 the extra place only raises -2 to -1,
  // so both get the "#". 1, 7 makes 9 characters, cut to 8.
  struct Case {
    int16_t i, d;
    const char* value;
    const char* fine;
  } cases[] = {
      {3, 2, "###.##  ", "###.###  "}, {0, 0, "#.      ", ".#       "},
      {5, 4, "#####.##", "#####.###"}, {-1, -2, "#.      ", "#.       "},
      {0, 2, ".##     ", ".###     "}, {1, 7, "#.######", "#.#######"},
  };
  for (const auto& c : cases) {
    ChartDataSet d;
    d.IntegerDigits = c.i;
    d.DecimalDigits = c.d;
    EXPECT_EQ(ValueTemplate(d), c.value) << c.i << "," << c.d;
    EXPECT_EQ(FineTemplate(d), c.fine) << c.i << "," << c.d;
  }
}

TEST(ChartDataSet, DefaultCellsFromTheSquareRootOfTheReadings) {
  // The root is cut, not rounded: 143 readings give 11.96 and so 11 cells, 144 give 12. A negative
  // product takes no root and gets the least, 5.
  struct Case {
    int16_t n, active, cells;
  } cases[] = {{5, 10, 7}, {1, 4, 5},  {4, 100, 12}, {1, 1000, 12}, {6, 0, 5},
               {1, 36, 6}, {1, 35, 5}, {1, 143, 11}, {1, 144, 12},  {-1, 10, 5}};
  for (const auto& c : cases) {
    ChartDataSet d;
    d.SubgroupSize = c.n;
    d.ActiveCount = c.active;
    SetDefaultCells(d);
    EXPECT_EQ(d.DefaultCells, c.cells) << c.n << " x " << c.active;
  }
}

// DisplayType is compared whole: only "C" and "H" name an adapter of their own.
TEST(DisplayAdapterOf, NamesTheAdapterOfDisplayType) {
  const struct {
    const char* type;
    DisplayAdapter adapter;
  } cases[] = {{"C", DisplayAdapter::kColour}, {"H", DisplayAdapter::kMonochromeGraphics},
               {"M", DisplayAdapter::kOther},  {"", DisplayAdapter::kOther},
               {"c", DisplayAdapter::kOther},  {"CH", DisplayAdapter::kOther}};
  for (const auto& c : cases) {
    ChartDataSet set;
    set.DisplayType = c.type;
    EXPECT_EQ(DisplayAdapterOf(set), c.adapter) << c.type;
  }
}

}  // namespace
}  // namespace suite
