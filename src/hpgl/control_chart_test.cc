#include "hpgl/control_chart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hpgl/chart_blocks_for_test.h"
#include "hpgl/page_frame.h"
#include "platform/error.h"

extern char** environ;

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
    settings.valueTemplate = PlotValueTemplate(d.IntegerDigits, d.DecimalDigits);
  }
  if (settings.today.empty()) settings.today = "12-23-2026";
  ChartContext c{d, settings, out, [](std::string_view) {}};
  PlotControlChart(c);
  WritePlotEnd(out);
  return sink.text();
}

// 25 samples of 5, calculated limits, deleted samples shown ("T"): sample 1 deleted (no D on the
// upper chart, a D on the lower), sample 9 deleted, sample 14 skipped, sample 20 above the upper
// limit, six remarks of which five are written.
ChartDataSet Ctl25Calculated() {
  ChartDataSet d = SubgroupBlock(25, 5);
  d.SampleStatus[1] = "F";
  d.SampleStatus[9] = "F";
  d.SampleStatus[14] = "S";
  d.Measurement[14][2] = kNotGiven;
  for (int j = 1; j <= 5; ++j) d.Measurement[20][j] += 0.25f;
  const int remarkAt[] = {3, 5, 8, 11, 17, 22};
  for (int s : remarkAt) d.SampleComment[s] = Padded("TOOL CHANGE " + std::to_string(s), 20);
  ComputeSampleStatistics(d);
  return d;
}

// 26 samples of 4, specified limits, deleted samples hidden ("F"): sample 4 deleted far outside
// (it must not widen the scales), sample 10 skipped, sample 7's average exactly on the upper
// limit; no nominal, so the maximum and minimum are written.
ChartDataSet Ctl26Specified() {
  ChartDataSet d = SubgroupBlock(26, 4);
  d.DisplayFlags = "F";
  d.SampleStatus[4] = "F";
  for (int j = 1; j <= 4; ++j) d.Measurement[4][j] = 14.0f + static_cast<float>(j);
  d.SampleStatus[10] = "S";
  for (int j = 1; j <= 4; ++j) d.Measurement[7][j] = 10.75f;
  ComputeSampleStatistics(d);
  d.SpecLclXbar = 10.25f;
  d.SpecUclXbar = 10.75f;
  d.SpecUclRange = 0.5f;
  d.Nominal = kNotGiven;
  d.UpperTolerance = 10.9f;
  d.LowerTolerance = 10.1f;
  d.ReportTitle = "SHAFT DIAMETER, SECOND SHIFT OF DECEMBER";
  return d;
}

// Individual readings with sample 1 deleted and sample 3 skipped: the first moving range drawn
// is |X(4) - X(2)| at sample 4.
ChartDataSet MvgDeletedSkipped() {
  ChartDataSet d =
      IndividualsBlock({5.2f, 5.6f, 9.9f, 5.1f, 5.4f, 5.8f, 5.3f, 5.5f, 5.0f, 5.7f}, "FTSTTTTTTT");
  d.Nominal = kNotGiven;
  d.UpperTolerance = 6.5f;
  d.LowerTolerance = kNotGiven;
  d.SampleComment[4] = Padded("GAUGE RECALIBRATED", 20);
  return d;
}

struct Fixture {
  const char* file;
  ChartDataSet (*block)();
  PlotSettings settings;
};

const Fixture kFixtures[] = {
    {"ctl25_calculated_shown.plt", Ctl25Calculated,
     PlotSettings{"FIRST SHIFT", "NEW INSERT AT SAMPLE 10", 24.f}},
    {"ctl26_specified_hidden.plt", Ctl26Specified, PlotSettings{"", "", 0.f}},
    {"mvg_deleted_skipped.plt", MvgDeletedSkipped, PlotSettings{"BORE 2", "", 38.1f}},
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

// Runs hp2xx on a plot file without a shell; returns its exit status and what it wrote to
// standard error.
int RenderWithHp2xx(const std::string& plot, const std::string& png, std::string& messages) {
  std::string log = png + ".log";
  std::vector<std::string> args = {"hp2xx", "-q", "-m", "png", "-f", png, plot};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawnp(&pid, "hp2xx", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  messages = ReadFile(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The fixture files were reviewed step by step against the chart's layout; with
// SUITE_UPDATE_FIXTURES set the test writes them anew instead of comparing.
TEST(ControlChartTest, FixturesByteForByteAndRenderable) {
  const bool update = std::getenv("SUITE_UPDATE_FIXTURES") != nullptr;
  auto dir =
      std::filesystem::temp_directory_path() / ("control_chart_test." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& f : kFixtures) {
    SCOPED_TRACE(f.file);
    ChartDataSet d = f.block();
    std::string plot = Plot(d, f.settings);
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

TEST(ControlChartTest, LimitsSpecifiedOrCalculated) {
  struct Case {
    const char* name;
    const char* kind;
    float specLcl, specUcl, specRange;
    float ucl, lcl, rangeUcl, grandAverage, averageRange;
  } cases[] = {
      // Calculated from GrandAverage 10 and AverageRange 0.5 with A2 0.577 and D4 2.114 (n = 5).
      {"calculated CTL", "CTL", kNotGiven, 0, 0, 10.2885f, 9.7115f, 1.057f, 10, 0.5f},
      // 2.66 and 3.27 for moving ranges of two.
      {"calculated MVG", "MVG", kNotGiven, 0, 0, 11.33f, 8.67f, 1.635f, 10, 0.5f},
      // A specified lower limit of 0 is a limit: only the exact marker means none.
      {"specified CTL, LCL 0", "CTL", 0.f, 2.f, 1.057f, 2.f, 0.f, 1.057f, 1.f, 0.5f},
      {"specified MVG", "MVG", 9.f, 11.f, 3.27f, 11.f, 9.f, 3.27f, 10.f, 1.f},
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
