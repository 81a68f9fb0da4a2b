#include "cpkview/histogram_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "capability/capability_stats.h"
#include "charts/cell_options.h"

namespace suite::cpk {
namespace {

ChartDataSet Block(const char* options) {
  ChartDataSet d;
  d.DataKind = "CAP";
  d.DecimalDigits = 1;
  d.DefaultCells = 5;
  d.Nominal = kNotGiven;
  d.UpperTolerance = kNotGiven;
  d.LowerTolerance = kNotGiven;
  d.CellOptions = options;
  return d;
}

// The text the option screen writes reads back as the settings it was written from; anything
// but six slash-ended numbers reads as nothing.
TEST(CellOptionsText, ReadsBackWhatTheOptionScreenWrites) {
  ChartDataSet d;
  const CellSettings written{2, 10.5f, 0.25f, 1, 9, 12};
  BuildCellOptions(d, written);
  const auto read = ParseCellOptions(d.CellOptions);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->CellMethod, 2);
  EXPECT_EQ(read->FirstCellValue, 10.5f);
  EXPECT_EQ(read->HistCellWidth, 0.25f);
  EXPECT_EQ(read->PlotRangeGiven, 1);
  EXPECT_EQ(read->PlotFrom, 9);
  EXPECT_EQ(read->PlotTo, 12);
  for (const char* bad : {"", " 1/ 0/ 0/ 0/ 0/", " 1/ 0/ 0/ 0/ 0/ 0", " 1/ 0/ x/ 0/ 0/ 0/",
                          " 1/ 0/ 0/ 0/ 0/ 0/ 7/", " 1/ 0/ 1e99/ 0/ 0/ 0/", " 1/ / 0/ 0/ 0/ 0/"})
    EXPECT_FALSE(ParseCellOptions(bad)) << "\"" << bad << "\"";
}

// Given boundaries: a reading on a boundary belongs to the cell below it; readings outside all
// cells are counted apart. Midvalues give the same cells half a width lower.
TEST(HistogramCells, GivenCellsIncludeTheirUpperBoundary) {
  const std::vector<float> readings = {1.0f, 1.5f, 2.0f, 2.25f, 3.5f, 3.75f, 0.5f};
  for (const char* options : {" 3/ 1/ .5/ 0/ 0/ 0/", " 2/ 1.25/ .5/ 0/ 0/ 0/"}) {
    SCOPED_TRACE(options);
    const HistogramCells h = PlanCells(readings, Block(options));
    EXPECT_FALSE(h.optionsUnusable);
    EXPECT_EQ(h.boundary, (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f}));
    EXPECT_EQ(h.midValue, (std::vector<float>{0, 1.25f, 1.75f, 2.25f, 2.75f, 3.25f}));
    EXPECT_EQ(h.frequency, (std::vector<int>{0, 1, 1, 1, 0, 1}));
    EXPECT_EQ(h.below, 2);  // 0.5 and 1.0, on the first lower boundary
    EXPECT_EQ(h.above, 1);
    EXPECT_EQ(h.largest, 1);
  }
}

// Automatic cells, no options, and every option that cannot be used, give the capability
// statistics' cells; only options given and not usable are noted.
TEST(HistogramCells, AutomaticAndUnusableOptionsGiveTheStatisticsCells) {
  const std::vector<float> readings = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f,
                                       1.6f, 1.7f, 1.8f, 1.9f, 2.0f};
  capability::Cells want = capability::MakeCells(1.0f, 1.0f, 5, 1);
  capability::CountIntoCells(readings, want);
  struct Case {
    const char* options;
    bool unusable;
  } cases[] = {{" 1/ 0/ 0/ 0/ 0/ 0/", false},
               {"", false},  // none given: nothing to say about them
               {"   ", false},
               {" 0/ 1/ .5/ 0/ 0/ 0/", true},
               {" 2/ 1/ 0/ 0/ 0/ 0/", true},
               {" 3/ 1/ -1/ 0/ 0/ 0/", true},
               {" 1/ 0/ 0/ 1/ 5/ 5/", true},
               {" 1/ 0/ 0/ 2/ 0/ 9/", true},
               // Boundaries beyond the reals, or too close to tell apart.
               {" 3/ 0/ 1E+38/ 0/ 0/ 0/", true},
               {" 3/ 1E+30/ 1/ 0/ 0/ 0/", true},
               {" 1/ 0/ 0/ 1/ -3E+38/ 3E+38/", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const HistogramCells h = PlanCells(readings, Block(c.options));
    EXPECT_EQ(h.optionsUnusable, c.unusable);
    EXPECT_EQ(h.source, CellSource::kAutomatic);
    EXPECT_EQ(h.boundary, want.boundary);
    EXPECT_EQ(h.frequency, want.countRaw);
  }
}

// The frequency scale ends at the first multiple of 4 that the tallest value does not pass.
TEST(HistogramScale, FrequencyTop) {
  const struct {
    float tallest;
    int top;
  } cases[] = {{0, 4}, {3.9f, 4}, {4, 4}, {4.01f, 8}, {7.99f, 8}, {8, 8}, {8.01f, 12}, {41, 44}};
  for (const auto& c : cases) EXPECT_EQ(FrequencyTop(c.tallest), c.top) << c.tallest;
}

// The curve is N w / sigma times the standard normal density: published ordinates 0.398942 at
// the mean, 0.241971 at one sigma and 0.053991 at two, the same on either side.
TEST(HistogramScale, ExpectedFrequencyIsTheScaledNormalDensity) {
  const float mean = 10, sigma = 0.5f, width = 0.25f;
  const int readings = 80;
  const float scale = readings * width / sigma;  // 40
  const struct {
    float z, density;
  } cases[] = {{0, 0.398942f}, {1, 0.241971f}, {-1, 0.241971f}, {2, 0.053991f}, {-2, 0.053991f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(ExpectedFrequency(mean + c.z * sigma, mean, sigma, width, readings),
                scale * c.density, 1e-4f)
        << c.z;
  }
}

}  // namespace
}  // namespace suite::cpk
