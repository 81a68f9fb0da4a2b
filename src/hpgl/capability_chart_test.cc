#include "hpgl/capability_chart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "capability/capability_stats.h"
#include "charts/chart_statistics.h"
#include "hpgl/page_frame.h"
#include "hpgl/plot_files_for_test.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::hpgl {
namespace {

using capability::CapabilityStudy;
using capability::NormalStudy;
using capability::StatsProblem;
using test::FixturePath;
using test::ReadFile;
using test::RenderWithHp2xx;

// Deterministic near-normal readings: twelve uniform numbers of the standard Mersenne twister
// summed and centred, scaled, and rounded to the block's decimals.
std::vector<float> NormalReadings(int n, double mean, double sd, int decimals, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int k = 0; k < 12; ++k) sum += rng() / 4294967296.0;
    out.push_back(capability::RoundTo(static_cast<float>(mean + sd * (sum - 6)), decimals));
  }
  return out;
}

// The parts of a block every fixture shares: header, digits, tolerance values as given.
ChartDataSet Header(const std::string& kind) {
  ChartDataSet d;
  d.PartNo = "4471-A";
  d.Identification = "SHAFT";
  d.HeaderLabel1 = "MACHINE   ";
  d.HeaderValue1 = "LATHE 4   ";
  d.HeaderLabel2 = "          ";
  d.HeaderValue2 = "          ";
  d.HeaderLabel3 = "OPERATOR  ";
  d.HeaderValue3 = "J. DOE    ";
  d.FirstSampleNo = 26;
  d.LastSampleNo = 50;
  d.PeriodFrom = "12-01-2026";
  d.PeriodTo = "12-22-2026";
  d.DisplayType = "C";
  d.ReportTitle = "SHAFT DIAMETER STUDY";
  d.DataKind = kind;
  d.CharMeasured = "DIAMETER";
  d.Units = "MM";
  d.IntegerDigits = 3;
  d.DecimalDigits = 2;
  d.Nominal = kNotGiven;
  d.UpperTolerance = kNotGiven;
  d.LowerTolerance = kNotGiven;
  d.SigmaMethod = "A";
  d.DefaultCells = 7;
  d.PlotMinimum2 = 2;
  FillFactorTable(d, 2);
  return d;
}

// Subgrouped data: `readings` in samples of n, every sample counted.
ChartDataSet CtlBlock(const std::vector<float>& readings, int n) {
  ChartDataSet d = Header("CTL");
  d.SubgroupSize = static_cast<int16_t>(n);
  d.SampleCount = static_cast<int16_t>(readings.size() / n);
  d.ActiveCount = d.SampleCount;
  for (int s = 1; s <= d.SampleCount; ++s) {
    d.SampleStatus[s] = "T";
    for (int j = 1; j <= n; ++j) d.Measurement[s][j] = readings[(s - 1) * n + j - 1];
  }
  return d;
}

ChartDataSet CapBlock(const std::vector<float>& readings) {
  ChartDataSet d = Header("CAP");
  d.SubgroupSize = 1;
  d.ActiveCount = static_cast<int16_t>(readings.size());
  for (size_t i = 0; i < readings.size(); ++i) d.Reading[i + 1] = readings[i];
  return d;
}

ChartDataSet SetSpec(ChartDataSet d, float nominal, float upper, float lower) {
  d.Nominal = nominal;
  d.UpperTolerance = upper;
  d.LowerTolerance = lower;
  return d;
}

// 25 samples of 5 around 10.5, nominal 10.50 +/- 0.30, sigma estimated from the ranges.
ChartDataSet CtlNominal() {
  ChartDataSet d = SetSpec(CtlBlock(NormalReadings(125, 10.5, 0.09, 2, 7), 5), 10.5f, 0.3f, 0.3f);
  d.SigmaMethod = "E";
  d.Measurement[4][3] = kNotGiven;  // a skipped measurement is no reading
  d.SampleStatus[9] = "F";
  return d;
}

// 200 capability readings with a lower limit only; SigmaMethod "E" has no ranges to use.
ChartDataSet CapLower() {
  ChartDataSet d =
      SetSpec(CapBlock(NormalReadings(200, 25.0, 0.4, 1, 11)), kNotGiven, kNotGiven, 24.0f);
  d.DecimalDigits = 1;
  d.IntegerDigits = 2;
  d.SigmaMethod = "E";
  d.DefaultCells = 12;
  d.ReportTitle = "BORE DEPTH, CAPABILITY STUDY OF LINE 3";
  d.Units = "";
  return d;
}

// 40 individual readings with an upper limit only, sigma from the moving ranges.
ChartDataSet MvgUpper() {
  ChartDataSet d =
      SetSpec(CtlBlock(NormalReadings(40, 0.052, 0.004, 3, 5), 1), kNotGiven, 0.065f, kNotGiven);
  d.DataKind = "MVG";
  d.DecimalDigits = 3;
  d.IntegerDigits = 1;
  d.SigmaMethod = "E";
  d.DefaultCells = 6;
  d.SampleStatus[12] = "F";
  d.ActiveCount = 39;
  return d;
}

// Every reading above the upper limit: 100 % outside, the mean outside the tolerance limits.
ChartDataSet CapAllAbove() {
  ChartDataSet d = SetSpec(CapBlock(NormalReadings(30, 11.0, 0.1, 2, 3)), 10.0f, 0.2f, 0.2f);
  d.DefaultCells = 5;
  return d;
}

// Both limits and no nominal.
ChartDataSet CapTwoLimits() {
  ChartDataSet d = SetSpec(CapBlock(NormalReadings(60, 5.0, 0.25, 2, 9)), kNotGiven, 5.8f, 4.4f);
  d.DefaultCells = 8;
  d.HeaderLabel1 = "          ";
  return d;
}

// A nominal with the plus tolerance missing: two-sided with the upper side left out (no upper
// line, count, estimate or capability ratio).
ChartDataSet CtlNominalMinusOnly() {
  return SetSpec(CtlBlock(NormalReadings(48, 4.0, 0.12, 2, 17), 4), 4.0f, kNotGiven, 0.35f);
}

// Readings far inside wide tolerance limits all fall into one cell of the normal chart: no line.
ChartDataSet CtlWideSpec() {
  return SetSpec(CtlBlock(NormalReadings(20, 12.0, 0.05, 2, 13), 4), 10.0f, 40.0f, 20.0f);
}

ChartPageText Page(const ChartDataSet& d) {
  ChartPageText page;
  page.valueTemplate = ValueTemplate(d);
  page.today = "12-23-2026";
  page.comment1 = "FIRST SHIFT";
  page.comment2 = "GAUGE 7";
  page.penSpeed = 24;
  return page;
}

std::string CapabilityPlot(ChartDataSet& d) {
  CapabilityStudy st;
  EXPECT_EQ(capability::StudyCapability(d, d.DefaultCells, st), StatsProblem::kNone);
  StringOutput sink;
  PlotStream out(sink);
  WriteCapabilityChart(out, d, st, Page(d));
  WritePlotEnd(out);
  return sink.text();
}

std::string NormalPlot(ChartDataSet& d) {
  NormalStudy st;
  EXPECT_EQ(capability::StudyNormal(d, st), StatsProblem::kNone);
  StringOutput sink;
  PlotStream out(sink);
  WriteNormalChart(out, d, st, Page(d));
  WritePlotEnd(out);
  return sink.text();
}

struct Fixture {
  const char* file;
  std::function<ChartDataSet()> block;
  bool normal;
};

const Fixture kFixtures[] = {
    {"cap_ctl_nominal.plt", CtlNominal, false},
    {"nor_ctl_nominal.plt", CtlNominal, true},
    {"cap_cap_lower.plt", CapLower, false},
    {"nor_cap_lower.plt", CapLower, true},
    {"cap_mvg_upper.plt", MvgUpper, false},
    {"nor_mvg_upper.plt", MvgUpper, true},
    {"cap_all_above.plt", CapAllAbove, false},
    {"cap_two_limits.plt", CapTwoLimits, false},
    {"nor_fit_fails.plt", CtlWideSpec, true},
    {"cap_nominal_minus_only.plt", CtlNominalMinusOnly, false},
    {"nor_nominal_minus_only.plt", CtlNominalMinusOnly, true},
};

// The fixture files were reviewed instruction by instruction against the charts' layout; with
// SUITE_UPDATE_FIXTURES set the test writes them anew instead of comparing.
TEST(CapabilityChartTest, FixturesByteForByteAndRenderable) {
  const bool update = std::getenv("SUITE_UPDATE_FIXTURES") != nullptr;
  auto dir = std::filesystem::temp_directory_path() /
             ("capability_chart_test." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    ChartDataSet d = f.block();
    std::string plot = f.normal ? NormalPlot(d) : CapabilityPlot(d);
    if (update) {
      std::ofstream(FixturePath(f.file), std::ios::binary) << plot;
    } else {
      EXPECT_EQ(plot, ReadFile(FixturePath(f.file)));
    }
    std::string messages;
    std::string png = (dir / (std::string(f.file) + ".png")).string();
    EXPECT_EQ(RenderWithHp2xx(FixturePath(f.file), png, messages), 0) << messages;
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
  }
  std::filesystem::remove_all(dir);
}

// The steps of a plot that contain `text`.
std::vector<std::string> StepsWith(const std::string& plot, const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(plot);
  for (std::string line; std::getline(in, line);) {
    if (line.find(text) != std::string::npos) out.push_back(line);
  }
  return out;
}

TEST(CapabilityChartTest, InformationBlockFollowsTheSpecification) {
  const std::string etx(1, kLabelEnd);
  ChartDataSet all = CapAllAbove();
  std::string p = CapabilityPlot(all);
  // 100 % does not fit "##.##" and is written whole after "%".
  EXPECT_NE(p.find("PA0,27;LB% > SPEC. : %100.00 ACT. " + etx), std::string::npos);
  // Every reading above the upper limit: Cpk and Z min. are negative, (USL - mean) / (3 s) from
  // the readings themselves (Montgomery: Cpk < 0 when the mean lies outside the limits).
  {
    double sum = 0, sq = 0;
    const int n = all.ActiveCount;
    for (int i = 1; i <= n; ++i) sum += all.Reading[i];
    const double mean = sum / n;
    for (int i = 1; i <= n; ++i) sq += (all.Reading[i] - mean) * (all.Reading[i] - mean);
    const double cpk = (10.2 - mean) / (3 * std::sqrt(sq / (n - 1)));
    EXPECT_NEAR(cpk, -2.463, 5e-4);
  }
  EXPECT_NE(p.find("PA0,33;LBCpk       : -2.463" + etx), std::string::npos);
  EXPECT_NE(p.find("PA0,35;LBZ MIN.    : -7.39 " + etx), std::string::npos);
  EXPECT_NE(p.find("PA0,31;LBCAP.RATIO :"), std::string::npos);

  ChartDataSet lower = CapLower();
  p = CapabilityPlot(lower);
  EXPECT_EQ(p.find("CAP.RATIO"), std::string::npos);  // no nominal
  EXPECT_EQ(p.find("% > SPEC."), std::string::npos);
  EXPECT_NE(p.find("PA0,34;LBSIGMA ACT.: "), std::string::npos);  // "CAP" data with "E"
  EXPECT_EQ(lower.SigmaMethod, "A");
  EXPECT_EQ(p.find("PA0,9;"), std::string::npos);  // a header label of 10 blanks is left out
  EXPECT_NE(p.find("PA0,10;LBOPERATOR  :  J. DOE    " + etx), std::string::npos);

  ChartDataSet ctl = CtlNominal();
  p = CapabilityPlot(ctl);
  EXPECT_NE(p.find("PA0,34;LBSIGMA EST.: "), std::string::npos);
  EXPECT_NE(p.find("PA0,18;LBSAMPLE SIZE:  119" + etx), std::string::npos);  // 24 x 5 - 1

  ChartDataSet two = CapTwoLimits();
  p = CapabilityPlot(two);
  EXPECT_NE(p.find("PA0,12;LBMAXIMUM:   5.80  " + etx), std::string::npos);
  EXPECT_NE(p.find("PA0,13;LBMINIMUM:   4.40  " + etx), std::string::npos);
}

TEST(CapabilityChartTest, NormalCurveAlwaysSpansThreeSigma) {
  for (auto block : {CtlNominal, CapAllAbove}) {
    ChartDataSet d = block();
    std::string p = CapabilityPlot(d);
    size_t curve = p.find("SP5;\r\n");
    ASSERT_NE(curve, std::string::npos);
    size_t table = p.find("IP1000,850,6000,3150;");
    // The start with the pen down, then 101 points from -3.00 to 3.00 in steps of .06.
    EXPECT_EQ(StepsWith(p.substr(curve, table - curve), "PA").size(), 102u);
  }
}

TEST(NormalChartTest, UnfittedLineLeavesTheLineOutAndShowsNoCorrelation) {
  ChartDataSet d = CtlWideSpec();
  NormalStudy st;
  ASSERT_EQ(capability::StudyNormal(d, st), StatsProblem::kNone);
  EXPECT_FALSE(st.line.fitted);
  std::string p = NormalPlot(d);
  EXPECT_NE(p.find("SC0,1,-4,4;SP5;\r\nSP3;SI.12,.24;\r\n"), std::string::npos);
  EXPECT_NE(p.find("PA0,26;LBCORRELATION:    --" + std::string(1, kLabelEnd)), std::string::npos);
  ChartDataSet fitted = MvgUpper();
  EXPECT_NE(NormalPlot(fitted).find("PA0,26;LBCORRELATION:  0.99" + std::string(1, kLabelEnd)),
            std::string::npos);
}

struct RoutineRun {
  std::vector<std::string> screen;  // notices and texts, in order
  std::string plot;
};

RoutineRun RunRoutine(ChartRoutine routine, ChartDataSet& d) {
  RoutineRun run;
  StringOutput sink;
  PlotStream out(sink);
  // The same page as the fixtures'.
  const ChartPageText page = Page(d);
  PlotSettings settings;
  settings.valueTemplate = page.valueTemplate;
  settings.today = page.today;
  settings.comment1 = page.comment1;
  settings.comment2 = page.comment2;
  settings.penSpeed = page.penSpeed;
  ChartContext c{d, settings, out, [&](std::string_view t) { run.screen.emplace_back(t); }};
  c.show = [&](int row, int column, std::string_view t) {
    run.screen.push_back(std::to_string(row) + "," + std::to_string(column) + ":" + std::string(t));
  };
  try {
    routine(c);
  } catch (...) {
    run.plot = sink.text();
    throw;
  }
  run.plot = sink.text();
  return run;
}

TEST(ChartRoutinesTest, DispatchedForChoicesTwoAndThreeWithTheirNotices) {
  ASSERT_EQ(ChartFor(2), &PlotCapabilityChart);
  ASSERT_EQ(ChartFor(3), &PlotNormalChart);
  // Choices without a chart are not available (the plotting program says so).
  for (int16_t choice : {0, 4, -1}) EXPECT_EQ(ChartFor(choice), nullptr) << choice;
  ChartDataSet d = CtlNominal();
  RoutineRun cap = RunRoutine(PlotCapabilityChart, d);
  EXPECT_EQ(cap.screen,
            (std::vector<std::string>{"            PLEASE WAIT",
                                      "PLOTTING HISTOGRAM/CAPABILITY CHART", "PLEASE WAIT"}));
  EXPECT_TRUE(cap.plot + "SP0;\r\n" == ReadFile(FixturePath("cap_ctl_nominal.plt")));
  ChartDataSet wide = CtlWideSpec();
  RoutineRun nor = RunRoutine(PlotNormalChart, wide);
  EXPECT_EQ(nor.screen, (std::vector<std::string>{"      PLEASE WAIT", "PLOTTING NORMAL PROBABILY",
                                                  "PLEASE WAIT", "23,60:UNABLE TO FIT LINE"}));
  EXPECT_EQ(wide.DefaultCells, 12);
}

// Texts of a hand-edited block holding the label end or other control characters never end a
// label early: every label of every chart ends once, with nothing but the label end, carriage
// return and line feed below a blank in the whole plot.
TEST(ChartRoutinesTest, ControlCharactersInTextsStayInsideTheirLabels) {
  for (int16_t choice : {1, 2, 3}) {
    SCOPED_TRACE(choice);
    ChartDataSet d = choice == 1 ? test::Ctl25Calculated() : CtlNominal();
    const std::string hostile = "A\x03PD;PA0,0;DF;\x1b.\x7f\tB";
    for (std::string* text :
         {&d.ReportTitle, &d.PartNo, &d.Identification, &d.CharMeasured, &d.Units, &d.HeaderLabel1,
          &d.HeaderValue1, &d.PeriodFrom, &d.PeriodTo, &d.SampleComment[2]})
      *text = hostile;
    RoutineRun run = RunRoutine(ChartFor(choice), d);
    size_t labels = 0, ends = 0;
    for (size_t at = run.plot.find("LB"); at != std::string::npos; at = run.plot.find("LB", at)) {
      ++labels;
      at = run.plot.find(kLabelEnd, at);
      ASSERT_NE(at, std::string::npos);
    }
    for (char c : run.plot) {
      if (c == kLabelEnd) ++ends;
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == kLabelEnd || c == '\r' || c == '\n')
          << static_cast<int>(c);
      EXPECT_NE(static_cast<unsigned char>(c), 127);
    }
    EXPECT_EQ(labels, ends);
    EXPECT_NE(run.plot.find("A PD;PA0,0;DF; .  B"), std::string::npos);
  }
}

// The texts the data manager puts in the block, each as long as its room (title 52, part texts
// 20, header items and period ends 10, units 10, comments 50), keep every chart inside the page:
// hp2xx draws it at the size of a chart with short texts. A character more of title shrinks it.
TEST(ChartRoutinesTest, TextsAtTheirRoomDoNotShrinkThePage) {
  auto dir =
      std::filesystem::temp_directory_path() / ("text_room_test." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto pageHeight = [&](ChartRoutine routine, int16_t choice, size_t title, bool full) {
    ChartDataSet d = choice == 1 ? test::Ctl25Calculated() : CtlNominal();
    const std::string w(60, 'W');
    d.ReportTitle = w.substr(0, title);
    if (full) {
      for (std::string* text : {&d.PartNo, &d.Identification, &d.CharMeasured})
        *text = w.substr(0, 20);
      for (std::string* text :
           {&d.HeaderLabel1, &d.HeaderValue1, &d.PeriodFrom, &d.PeriodTo, &d.Units})
        *text = w.substr(0, 10);
      d.SampleComment[3] = w.substr(0, 50);
    }
    const std::string plot = (dir / "p.plt").string(), png = (dir / "p.png").string();
    std::ofstream(plot, std::ios::binary) << RunRoutine(routine, d).plot << "SP0;\r\n";
    std::string messages;
    EXPECT_EQ(RenderWithHp2xx(plot, png, messages), 0) << messages;
    const std::string head = ReadFile(png).substr(0, 24);  // the PNG header: height at 20
    return (static_cast<unsigned char>(head[22]) << 8) | static_cast<unsigned char>(head[23]);
  };
  for (int16_t choice : {1, 2, 3}) {
    SCOPED_TRACE(choice);
    const int plain = pageHeight(ChartFor(choice), choice, 5, false);
    EXPECT_EQ(pageHeight(ChartFor(choice), choice, 52, true), plain);
    if (choice == 1) {
      EXPECT_LT(pageHeight(ChartFor(choice), choice, 53, false), plain);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(ChartRoutinesTest, RefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    ChartDataSet block;
    std::string_view message;
  };
  ChartDataSet noDigits = CtlNominal();
  noDigits.IntegerDigits = 0;
  noDigits.DecimalDigits = 0;
  const Case cases[] = {
      {"equal readings", CapBlock(std::vector<float>(25, 4.25f)), "ALL READINGS EQUAL: SIGMA IS 0"},
      {"one reading", CapBlock(std::vector<float>(1, 4.25f)),
       capability::StatsProblemMessage(StatsProblem::kTooFewReadings)},
      {"no digits to show values", noDigits, kNoDigitsText},
  };
  for (const Case& k : cases) {
    for (ChartRoutine routine : {&PlotCapabilityChart, &PlotNormalChart}) {
      SCOPED_TRACE(k.what);
      ChartDataSet d = k.block;
      const ChartDataSet before = d;
      StringOutput sink;
      PlotStream out(sink);
      PlotSettings settings;
      settings.valueTemplate = ValueTemplate(d);
      ChartContext c{d, settings, out, nullptr};
      try {
        routine(c);
        ADD_FAILURE() << "no refusal";
      } catch (const ChartNotDrawn& e) {
        EXPECT_EQ(e.what(), std::string(k.message));
      }
      EXPECT_EQ(sink.text(), "");
      d.DefaultCells = before.DefaultCells;  // the normal chart's 12 is set first
      EXPECT_TRUE(SameBits(d, before));
    }
  }
}

}  // namespace
}  // namespace suite::hpgl
