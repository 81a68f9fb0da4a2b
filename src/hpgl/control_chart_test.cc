#include "hpgl/control_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "charts/control_limits.h"
#include "hpgl/page_frame.h"
#include "hpgl/plot_render.h"
#include "platform/core/error.h"
#include "plotter/page_raster.h"
#include "plotter/plotter.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::hpgl {
namespace {

using test::ComputeSampleStatistics;
using test::IndividualsBlock;
using test::Padded;
using test::SubgroupBlock;

std::string Plot(ChartDataSet& d, PlotSettings settings = {}) {
  StringOutput sink;
  PlotStream out(sink);
  if (settings.valueTemplate.empty()) {
    settings.valueTemplate = ValueTemplate(d);
  }
  if (settings.today.empty()) settings.today = "12-23-2026";
  ChartContext c{d, settings, out, [](std::string_view) {}};
  PlotControlChart(c);
  WritePlotEnd(out);
  return sink.text();
}

struct Fixture {
  const char* file;
  ChartDataSet (*block)();
  PlotSettings settings;
};

PlotSettings Settings(const char* comment1, const char* comment2, float penSpeed) {
  PlotSettings s;
  s.comment1 = comment1;
  s.comment2 = comment2;
  s.penSpeed = penSpeed;
  return s;
}

const Fixture kFixtures[] = {
    {"ctl25_calculated_shown.plt", test::Ctl25Calculated,
     Settings("FIRST SHIFT", "NEW INSERT AT SAMPLE 10", 24.f)},
    {"ctl26_specified_hidden.plt", test::Ctl26Specified, Settings("", "", 0.f)},
    {"mvg_deleted_skipped.plt", test::MvgDeletedSkipped, Settings("BORE 2", "", 38.1f)},
    {"ctl60_ten_deleted.plt", test::Ctl60TenDeleted, Settings("", "", 0.f)},
    {"ctl100_last_forty_counted.plt", test::Ctl100LastFortyCounted, Settings("", "", 0.f)},
};

std::string FixturePath(const char* name) {
  return std::string(SUITE_SOURCE_DIR) + "/src/hpgl/testdata/" + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixture files were reviewed step by step against the chart's layout; with
// SUITE_UPDATE_FIXTURES set the test writes them anew instead of comparing.
TEST(ControlChartTest, FixturesByteForByteAndRenderable) {
  const bool update = std::getenv("SUITE_UPDATE_FIXTURES") != nullptr;
  for (const auto& f : kFixtures) {
    SCOPED_TRACE(f.file);
    ChartDataSet d = f.block();
    std::string plot = Plot(d, f.settings);
    if (update) {
      std::ofstream(FixturePath(f.file), std::ios::binary) << plot;
    } else {
      EXPECT_EQ(plot, ReadFile(FixturePath(f.file)));
    }
    PackedBitmap page;
    EXPECT_TRUE(plotter::DrawPage(plotter::ReadPlot(ReadFile(FixturePath(f.file))), 50, 50, page));
    EXPECT_GT(page.width, 400);
    EXPECT_TRUE(page.AnySet());
  }
}

// Beyond 50 samples the sample axis runs to the last sample: every point lies inside the chart
// (no x past the scale) and no sample number overflows its field.
TEST(ControlChartTest, EverySampleInsideTheChartBeyondFifty) {
  for (auto block : {test::Ctl60TenDeleted, test::Ctl100LastFortyCounted}) {
    ChartDataSet d = block();
    const int last = d.SampleCount;
    SCOPED_TRACE(last);
    std::string plot = Plot(d);
    EXPECT_EQ(plot.find('%'), std::string::npos);
    const std::string scale = "SC0," + std::to_string(last) + ",0,1;";
    EXPECT_NE(plot.find(scale), std::string::npos);
    EXPECT_EQ(plot.find("SC0,50,0,1;"), std::string::npos);
    EXPECT_NE(plot.find("PA" + std::to_string(last) + ","), std::string::npos);
  }
  // The minimum alone takes the maximum's line.
  ChartDataSet d = test::Ctl60TenDeleted();
  EXPECT_NE(Plot(d).find("PA0,13;LBMINIMUM:"), std::string::npos);
}

TEST(ControlChartTest, LimitsSpecifiedOrCalculated) {
  struct Case {
    const char* name;
    const char* kind;
    float specLcl, specUcl, specRange;
    float ucl, lcl, rangeUcl, grandAverage, averageRange;
    float baseCentre = 0, baseSpread = 0;  // a base period 1-3 when the centre is above 0
  } cases[] = {
      // Calculated from GrandAverage 10 and AverageRange 0.5 with A2 0.577 and D4 2.114 (n = 5).
      {"calculated CTL", "CTL", kNotGiven, 0, 0, 10.2885f, 9.7115f, 1.057f, 10, 0.5f},
      // 2.66 and 3.27 for moving ranges of two.
      {"calculated MVG", "MVG", kNotGiven, 0, 0, 11.33f, 8.67f, 1.635f, 10, 0.5f},
      // A specified lower limit of 0 is a limit: only the exact marker means none.
      {"specified CTL, LCL 0", "CTL", 0.f, 2.f, 1.057f, 2.f, 0.f, 1.057f, 1.f, 0.5f},
      {"specified MVG", "MVG", 9.f, 11.f, 3.27f, 11.f, 9.f, 3.27f, 10.f, 1.f},
      // A base period's centre 12 and average range 0.4 in place of the block's statistics, and
      // written into the block for the centre lines; specified limits win over it.
      {"base CTL", "CTL", kNotGiven, 0, 0, 12.2308f, 11.7692f, 0.8456f, 12, 0.4f, 12, 0.4f},
      {"base MVG", "MVG", kNotGiven, 0, 0, 13.064f, 10.936f, 1.308f, 12, 0.4f, 12, 0.4f},
      {"specified over base", "CTL", 9.f, 11.f, 1.057f, 11.f, 9.f, 1.057f, 10.f, 0.5f, 12, 0.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChartDataSet d = SubgroupBlock(5, 5);
    d.DataKind = c.kind;
    d.GrandAverage = 10;
    d.AverageRange = 0.5f;
    d.SpecLclXbar = c.specLcl;
    d.SpecUclXbar = c.specUcl;
    d.SpecUclRange = c.specRange;
    if (c.baseCentre > 0) {
      d.BaseFirst = 1;
      d.BaseLast = 3;
      d.BaseCentre = c.baseCentre;
      d.BaseSpread = c.baseSpread;
    }
    ControlChartValues v = ComputeControlChartValues(d);
    EXPECT_FLOAT_EQ(v.XbarUcl, c.ucl);
    EXPECT_FLOAT_EQ(v.XbarLcl, c.lcl);
    EXPECT_FLOAT_EQ(v.RangeUcl, c.rangeUcl);
    EXPECT_FLOAT_EQ(d.GrandAverage, c.grandAverage);
    EXPECT_FLOAT_EQ(d.AverageRange, c.averageRange);
    EXPECT_LE(v.XbarBottom, v.XbarLcl);
    EXPECT_GE(v.XbarTop, v.XbarUcl);
    EXPECT_GE(v.RangeTop, v.RangeUcl);
  }
}

// Limits from a base period: both charts carry a dotted line halfway between its last sample and
// the next, in the limits' pen, and the information block names the period; with specified
// limits, or when the period ends before the block's first sample, no line.
TEST(ControlChartTest, TheBasePeriodsEndAndName) {
  const std::string line = "SP3;LT1,1;PA 3.5 ,0;PD;PA 3.5 ,1;PU;LT;";
  const std::string name = "PA0,19;LBLIMITS FROM BASE 11-13";
  struct Case {
    const char* what;
    int baseLast;
    float specLcl;
    size_t lines;
    bool named;
  } cases[] = {
      {"calculated", 13, kNotGiven, 2, true},
      {"specified", 13, 9, 0, false},
      {"before the block", 10, kNotGiven, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChartDataSet d = SubgroupBlock(10, 5);
    d.FirstSampleNo = 11;
    d.LastSampleNo = 20;
    d.BaseFirst = static_cast<int16_t>(c.baseLast - 2);
    d.BaseLast = static_cast<int16_t>(c.baseLast);
    d.BaseCentre = 10;
    d.BaseSpread = 0.5f;
    d.SpecLclXbar = c.specLcl;
    d.SpecUclXbar = 11;
    d.SpecUclRange = 1;
    const std::string plot = Plot(d);
    size_t lines = 0;
    for (size_t at = plot.find("SP3;LT1,1;"); at != std::string::npos;
         at = plot.find("SP3;LT1,1;", at + 1))
      ++lines;
    EXPECT_EQ(lines, c.lines) << plot;
    if (c.lines > 0) {
      EXPECT_NE(plot.find(line), std::string::npos) << plot;
    }
    const std::string named = c.baseLast == 13 ? name : "PA0,19;LBLIMITS FROM BASE 8-10";
    EXPECT_EQ(plot.find(named) != std::string::npos, c.named) << plot;
    PackedBitmap page;
    EXPECT_TRUE(plotter::DrawPage(plotter::ReadPlot(plot), 50, 50, page));
  }
}

TEST(ControlChartTest, MovingRangesPassOverDeletedAndSkippedSamples) {
  ChartDataSet d = IndividualsBlock({5.2f, 5.6f, 9.9f, 5.1f, 5.4f}, "FTSTT");
  d.SampleRange[2] = 0.7f;  // the first counted sample keeps what it arrived with
  ComputeIndividualsStatistics(d);
  EXPECT_FLOAT_EQ(d.SampleRange[1], 0);
  EXPECT_FLOAT_EQ(d.SampleRange[2], 0.7f);
  EXPECT_FLOAT_EQ(d.SampleRange[4], 0.5f);  // |X(4) - X(2)|
  EXPECT_FLOAT_EQ(d.SampleRange[5], 5.4f - 5.1f);
  EXPECT_FLOAT_EQ(d.SampleAverage[3], 9.9f);
  EXPECT_FLOAT_EQ(d.GrandAverage, (5.6f + 5.1f + 5.4f) / 3);
  EXPECT_FLOAT_EQ(d.AverageRange, (d.SampleRange[4] + d.SampleRange[5]) / 2);
}

// The first character of the flags decides: a study without corrective-action codes ("TN", "FN")
// shows or hides its deleted samples as one with codes does, and a block without flags does
// neither (no crosses, the deleted samples in the scales).
TEST(ControlChartTest, DeletedSamplesShownOrHiddenByTheFirstFlag) {
  auto plotWith = [](const char* flags) {
    ChartDataSet d = SubgroupBlock(10, 5);
    for (int i = 1; i <= 5; ++i) d.Measurement[4][i] = 40.f + static_cast<float>(i);
    d.SampleStatus[4] = "F";
    d.DisplayFlags = flags;
    ComputeSampleStatistics(d);
    return Plot(d);
  };
  const std::string shown = plotWith("T");
  const std::string hidden = plotWith("F");
  const std::string neither = plotWith("");
  EXPECT_NE(shown.find("SMD;"), std::string::npos);
  EXPECT_EQ(hidden.find("SMD;"), std::string::npos);
  EXPECT_EQ(neither.find("SMD;"), std::string::npos);
  EXPECT_NE(hidden, neither);  // the hidden sample leaves the scales
  struct Case {
    const char* flags;
    const std::string& sameAs;
  } cases[] = {{"TN", shown}, {"FN", hidden}, {"TX", shown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(plotWith(c.flags), c.sameAs);
  }
}

// The tolerance lines of the information block: the nominal value with the tolerances
// given, else the limits given, the minimum on the maximum's line when it stands alone.
TEST(ControlChartTest, ToleranceLinesFollowWhatIsGiven) {
  constexpr float kNone = kNotGiven;
  struct Case {
    float nominal, upper, lower;
    std::vector<std::string> shown;
  } cases[] = {
      {10,
       .3f,
       .2f,
       {"PA0,13;LBSPECIFIED VALUE:", "PA0,14;LBTOLERANCE +:", "PA0,15;LBTOLERANCE -:"}},
      {10, .3f, kNone, {"PA0,13;LBSPECIFIED VALUE:", "PA0,14;LBTOLERANCE +:"}},
      {10, kNone, .2f, {"PA0,13;LBSPECIFIED VALUE:", "PA0,15;LBTOLERANCE -:"}},
      {kNone, 11, 9, {"PA0,13;LBMAXIMUM:", "PA0,14;LBMINIMUM:"}},
      {kNone, 11, kNone, {"PA0,13;LBMAXIMUM:"}},
      {kNone, kNone, 9, {"PA0,13;LBMINIMUM:"}},
      {kNone, kNone, kNone, {}},
  };
  const char* const kAll[] = {"SPECIFIED VALUE", "TOLERANCE +", "TOLERANCE -", "MAXIMUM",
                              "MINIMUM"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nominal) + " " + std::to_string(c.upper) + " " +
                 std::to_string(c.lower));
    ChartDataSet d = SubgroupBlock(10, 5);
    d.Nominal = c.nominal;
    d.UpperTolerance = c.upper;
    d.LowerTolerance = c.lower;
    ComputeSampleStatistics(d);
    const std::string plot = Plot(d);
    int labels = 0;
    for (const char* label : kAll) labels += plot.find(label) != std::string::npos;
    EXPECT_EQ(labels, static_cast<int>(c.shown.size()));
    for (const std::string& line : c.shown) EXPECT_NE(plot.find(line), std::string::npos) << line;
  }
}

// Remarks and header labels that are empty count as none, as blank ones do.
TEST(ControlChartTest, EmptyRemarksAndLabelsAreNotWritten) {
  ChartDataSet d = test::Ctl25Calculated();
  d.HeaderLabel2 = "";
  for (int s = 1; s <= 25; ++s) d.SampleComment[s] = "";
  d.SampleComment[7] = "NEW GAUGE";
  std::string plot = Plot(d);
  EXPECT_EQ(plot.find("PA0,9;"), std::string::npos);
  EXPECT_NE(plot.find("PA0,8;LBMACHINE   :"), std::string::npos);
  EXPECT_NE(plot.find("LBCOMMENTS:\x03"
                      "CP;\r\nLB 7    NEW GAUGE \x03 CP;SP0;\r\n"),
            std::string::npos);
}

// All averages on one value with the limits on it too, or all ranges 0: the scale has no height.
TEST(ControlChartTest, NoSpreadRaisesDivisionByZero) {
  ChartDataSet flat = SubgroupBlock(5, 2);
  for (int s = 1; s <= 5; ++s) flat.Measurement[s][1] = flat.Measurement[s][2] = 4;
  ComputeSampleStatistics(flat);
  ChartDataSet oneReading = IndividualsBlock({5.f, 6.f}, "TF");
  for (ChartDataSet* d : {&flat, &oneReading}) {
    StringOutput sink;
    PlotStream out(sink);
    PlotSettings settings;
    settings.valueTemplate = "###.##  ";
    ChartContext c{*d, settings, out, [](std::string_view) {}};
    EXPECT_EQ(Trap([&] { PlotControlChart(c); }), kErrDivisionByZero);
  }
}

}  // namespace
}  // namespace suite::hpgl
