// The capability chart and the normal probability chart end to end: from the report program's
// item 7 to the plotting program's chart choices 2 and 3, the plot file through the print utility
// to the printer, the block handed back, and a chart that cannot be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "capability/capability_study.h"
#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "hpgl/capability_chart.h"
#include "hpgl/page_frame.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::test {
namespace {

// 25 samples of 5 with a nominal, sigma estimated from the ranges.
ChartDataSet Study() {
  ChartDataSet d = hpgl::test::SubgroupBlock(25, 5);
  hpgl::test::ComputeSampleStatistics(d);
  d.HandOffCode = 2;
  d.SampleStatus[7] = "F";
  d.ActiveCount = 24;
  return d;
}

struct Road {
  Workspace ws;
  Road() {
    ws.CaptureProgram("CHARTMGR");
    ws.CaptureProgram("GXMONO");
  }
  // The report program from the block; its item 7, then the plot screens with `plotKeys`, then
  // F2 back to the report program and F2 on to the data manager.
  RunResult Run(const ChartDataSet& block, const std::string& plotKeys) {
    ws.Write("block.txt", WriteChartBlock(block));
    return ws.Run("SPCVIEW", "7{Enter}" + plotKeys, {}, {"--block", "block.txt"});
  }
  ChartDataSet Received(const std::string& program) { return CapturedBlock(ws, program); }
};

// Comments, medium speed, the printer; the chart; then F2 at PLOT ROUTINES and at the menu.
std::string PrinterKeys(const std::string& chart) {
  return "FIRST SHIFT{Enter}GAUGE 7{Enter}2{Enter}2{Enter}" + chart + "{Enter}{Snap}{F2}{F2}";
}

// The plot file the chart writer makes for `d` on `page`: the capability chart (or else the
// normal chart), then the plot's end.
std::string ExpectedPlotFile(ChartDataSet d, bool capabilityChart,
                             const hpgl::ChartPageText& page) {
  hpgl::StringOutput sink;
  hpgl::PlotStream out(sink);
  if (capabilityChart) {
    SetDefaultCells(d);
    capability::CapabilityStudy st;
    EXPECT_EQ(capability::StudyCapability(d, d.DefaultCells, st), capability::StatsProblem::kNone);
    hpgl::WriteCapabilityChart(out, d, st, page);
  } else {
    capability::NormalStudy st;
    EXPECT_EQ(capability::StudyNormal(d, st), capability::StatsProblem::kNone);
    hpgl::WriteNormalChart(out, d, st, page);
  }
  hpgl::WritePlotEnd(out);
  return sink.text();
}

TEST(CapabilityChartsE2e, BothChartsReachThePrinterThroughTheUtility) {
  struct Case {
    const char* chart;
    int16_t cells;                     // DefaultCells handed back
  } cases[] = {{"2", 10}, {"3", 12}};  // 119 readings: the default is the square root's 10
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart);
    Road road;
    RunResult r = road.Run(Study(), PrinterKeys(c.chart));
    EXPECT_EQ(ProgramsOf(r), "SPCVIEW; PENCHART; SPCVIEW; CHARTMGR; ") << r.errors;
    EXPECT_FALSE(road.ws.Exists("PLOT.PLT"));
    EXPECT_TRUE(road.ws.Exists("PLOT.GX"));
    EXPECT_TRUE(road.ws.Exists("LPT1-0001.png"));  // the page that went to the printer
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_EQ(r.screens[0].Cells(1, 14, 13), "PLOT ROUTINES");  // back for the next plot
    ChartDataSet back = road.Received("CHARTMGR");
    EXPECT_EQ(back.DefaultCells, c.cells);
    // The counted samples' measurements are the readings now; the ranges are recomputed.
    EXPECT_EQ(back.Reading[1], back.Measurement[1][1]);
    EXPECT_EQ(back.Reading[30], back.Measurement[6][5]);
    EXPECT_EQ(back.Reading[31], back.Measurement[8][1]);  // sample 7 is deleted
    EXPECT_EQ(back.SigmaMethod, "E");
  }
}

// The whole road from an example study: the data manager loads characteristic 1 of STUDY12.CSV
// (a deleted sample, a skipped measurement) and starts the report program; item 7 starts the
// plotting program, which draws the chart to the printer through the print utility, then goes
// back to the report program and on to the data manager.
TEST(CapabilityChartsE2e, ExampleStudyFromTheDataManagerToThePrinter) {
  for (const char* chart : {"2", "3"}) {
    SCOPED_TRACE(chart);
    Workspace ws;
    ws.CopyData("STUDY12.CSV");
    RunResult r = ws.Run("CHARTMGR", "7{Enter}" + PrinterKeys(chart), {}, {"STUDY12.CSV", "1"});
    EXPECT_EQ(ProgramsOf(r), "CHARTMGR; SPCVIEW; PENCHART; SPCVIEW; CHARTMGR; ") << r.errors;
    EXPECT_FALSE(ws.Exists("PLOT.PLT"));
    EXPECT_TRUE(ws.Exists("PLOT.GX"));
    EXPECT_TRUE(ws.Exists("LPT1-0001.png"));
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_EQ(r.screens[0].Cells(1, 14, 13), "PLOT ROUTINES");
    EXPECT_EQ(r.errors, "");
  }
}

// On the monochrome adapter the plot file is left for GXMONO: it holds the chart exactly as the
// chart writer makes it from the block, the comments, the pen speed and today's date.
TEST(CapabilityChartsE2e, PlotFileHoldsTheChartsForTheBlockAndTheSettings) {
  for (const char* chart : {"2", "3"}) {
    SCOPED_TRACE(chart);
    Road road;
    ChartDataSet d = Study();
    d.DisplayType = "H";
    RunResult r = road.Run(
        d, "FIRST SHIFT{Enter}GAUGE 7{Enter}3{Enter}2{Enter}" + std::string(chart) + "{Enter}");
    EXPECT_EQ(ProgramsOf(r), "SPCVIEW; PENCHART; GXMONO; ") << r.errors;

    hpgl::ChartPageText page{ValueTemplate(d), "12-23-2026", "FIRST SHIFT", "GAUGE 7", 38.1f};
    EXPECT_TRUE(road.ws.Read("PLOT.PLT") == ExpectedPlotFile(d, std::string(chart) == "2", page));
  }
}

// "CAP" data (the report program offers no plotting for them; the plotting program is started
// with the block): chart 1 is the capability chart, 2 the normal chart, from the readings as they
// arrive; SigmaMethod goes back as "A".
TEST(CapabilityChartsE2e, CapabilityReadingsAsTheyArrive) {
  for (const char* chart : {"1", "2"}) {
    SCOPED_TRACE(chart);
    Road road;
    ChartDataSet d = Study();
    d.DataKind = "CAP";
    d.DisplayType = "H";
    d.SubgroupSize = 1;
    d.ActiveCount = 150;
    d.PlotMinimum2 = 2;
    for (int i = 1; i <= 150; ++i) {
      d.Reading[i] = 10.0f + 0.01f * static_cast<float>((i * 37) % 61 + (i * 11) % 23);
    }
    RunResult r = road.ws.Run(
        "PENCHART", "{Enter}{Enter}1{Enter}2{Enter}" + std::string(chart) + "{Enter}",
        {{"SUITE_SHARED", road.ws.PutSharedBlock(WriteChartBlock(d, BlockView::kPlot))}});
    EXPECT_EQ(ProgramsOf(r), "PENCHART; GXMONO; ") << r.errors;
    ChartDataSet back = road.Received("GXMONO");
    EXPECT_EQ(back.SigmaMethod, "A");
    EXPECT_EQ(back.Reading, d.Reading);  // the readings stay as they came

    hpgl::ChartPageText page{ValueTemplate(d), "12-23-2026", "", "", 10.0f};
    const std::string expected = ExpectedPlotFile(d, std::string(chart) == "1", page);
    EXPECT_TRUE(road.ws.Read("PLOT.PLT") == expected);
    EXPECT_NE(expected.find("LBSIGMA ACT.:"), std::string::npos);
  }
}

// A header item whose label is blanks, padded or empty as a block written by hand may have it, is
// left out of the information block of both charts.
TEST(CapabilityChartsE2e, BlankHeaderItemsAreLeftOut) {
  for (int16_t code : {202, 203}) {
    SCOPED_TRACE(code);
    Road road;
    ChartDataSet d = Study();
    d.DisplayType = "H";
    d.HandOffCode = code;
    d.HeaderLabel1 = "MACHINE   ";
    d.HeaderValue1 = "LATHE 4";
    d.HeaderLabel2 = "";
    d.HeaderLabel3 = "   ";
    RunResult r = road.ws.Run(
        "PENCHART", "",
        {{"SUITE_SHARED", road.ws.PutSharedBlock(WriteChartBlock(d, BlockView::kPlot))}});
    EXPECT_EQ(ProgramsOf(r), "PENCHART; GXMONO; ") << r.errors;
    const std::string plot = road.ws.Read("PLOT.PLT");
    EXPECT_NE(plot.find("PA0,8;LBMACHINE   :  LATHE 4"), std::string::npos);
    EXPECT_EQ(plot.find("LB          :"), std::string::npos);
  }
}

// Readings without spread: the message on row 25, no plot file, the block as it was, and the
// plot screens again.
TEST(CapabilityChartsE2e, EqualReadingsShowWhyAndKeepTheBlock) {
  for (const char* chart : {"2", "3"}) {
    SCOPED_TRACE(chart);
    Road road;
    ChartDataSet d = Study();
    for (int s = 1; s <= d.SampleCount; ++s) {
      for (int j = 1; j <= d.SubgroupSize; ++j) d.Measurement[s][j] = 10.25f;
    }
    RunResult r = road.Run(
        d, "{Enter}{Enter}2{Enter}2{Enter}" + std::string(chart) + "{Enter}{Snap}x{Snap}{F2}{F2}");
    ASSERT_GE(r.screens.size(), 2u) << r.errors;
    EXPECT_EQ(NoteOf(r.screens[0]), "ALL READINGS EQUAL: SIGMA IS 0");
    EXPECT_EQ(r.screens[1].Cells(1, 14, 13), "PLOT ROUTINES");
    EXPECT_FALSE(road.ws.Exists("PLOT.PLT"));
    EXPECT_FALSE(road.ws.Exists("LPT1-0001.png"));
    ChartDataSet back = road.Received("CHARTMGR");
    EXPECT_EQ(back.Reading[1], 0.0f);  // nothing was written back
    EXPECT_EQ(back.SampleRange, d.SampleRange);
  }
}

// ---------------------------------------------------------------------------------------------
// Capability figures an engineer can check by hand: studies loaded by the data manager, the
// capability report reached from the report program's menu, the figures for scripts and the
// plotted chart, against textbook formulas worked here from the study's own readings.

// A study of one characteristic: the rows before the sample header (KIND, DIGITS, NOMINAL or
// SPEC, SIGMA) and one row per sample with its status and readings.
struct StudySample {
  std::string status;
  std::vector<std::string> readings;
};
std::string StudyText(const std::string& rows, const std::vector<StudySample>& samples) {
  size_t width = 0;
  for (const StudySample& s : samples) width = std::max(width, s.readings.size());
  std::string text =
      "STUDY,7\r\nVOLUME,V\r\nPART FILE,1\r\nPART NO,B-17\r\nTITLE,BORES\r\n"
      "CHARACTERISTIC,BORE\r\n" +
      rows + "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE";
  for (size_t i = 1; i <= width; ++i) text += ",X" + std::to_string(i);
  text += "\r\n";
  for (const StudySample& s : samples) {
    text += ",,," + s.status + ",,";
    for (const std::string& r : s.readings) text += "," + r;
    text += "\r\n";
  }
  return text;
}

// The readings the block holds for the report, in double precision, and their textbook moments.
struct Textbook {
  std::vector<double> x;
  double mean = 0, s = 0;
};
Textbook TextbookOf(const ChartDataSet& block) {
  Textbook t;
  for (float r : capability::CapabilityReadings(block).empty() || block.DataKind != "CAP"
                     ? capability::GatherSampleReadings(block)
                     : capability::CapabilityReadings(block))
    t.x.push_back(r);
  for (double v : t.x) t.mean += v;
  t.mean /= static_cast<double>(t.x.size());
  double ss = 0;
  for (double v : t.x) ss += (v - t.mean) * (v - t.mean);
  t.s = std::sqrt(ss / static_cast<double>(t.x.size() - 1));
  return t;
}
double UpperTail(double z) {
  return 0.5 * std::erfc(z / std::sqrt(2.0));
}

struct Report {
  ChartDataSet block;                          // as the data manager hands it on
  std::map<std::string, std::string> figures;  // CPKVIEW --figures
  Snapshot page;                               // the capability page from the report menu
  std::string plot;                            // the plotted capability chart
};

// The study through the data manager, the report program's CAPABILITY item (automatic cells) to
// the capability page, the figures for scripts from the same block, and the plotting program's
// capability chart.
Report Reported(const std::string& study, bool movingRanges = false) {
  Report out;
  Workspace ws;
  ws.CaptureProgram("GXMONO");
  ws.Write("S.CSV", study);
  // Moving-range data have their capability figures on the plotted chart only.
  const std::string reports = movingRanges ? "MRVIEW" : "SPCVIEW";
  if (!movingRanges) {
    RunResult r = ws.Run("CHARTMGR", "5{Enter}{Enter}{Enter}{Snap}", {}, {"S.CSV", "1"});
    EXPECT_EQ(ProgramsOf(r), "CHARTMGR; SPCVIEW; CPKVIEW; ") << r.errors;
    if (!r.screens.empty()) out.page = r.screens.back();
  }
  ws.CaptureProgram(reports);
  ws.Run("CHARTMGR", "", {}, {"S.CSV", "1"});
  out.block = CapturedBlock(ws, reports);
  ws.Write("block.txt", WriteChartBlock(out.block));
  RunResult f = ws.Run("CPKVIEW", "", {}, {"--block", "block.txt", "--figures"});
  EXPECT_EQ(f.status, 0) << f.errors;
  std::istringstream in(f.output);
  for (std::string line; std::getline(in, line);)
    out.figures[line.substr(0, line.find(','))] = line.substr(line.find(',') + 1);
  ChartDataSet plotted = out.block;
  plotted.DisplayType = "H";
  SetDefaultCells(plotted);
  ws.Run("PENCHART", "{Enter}{Enter}1{Enter}2{Enter}2{Enter}",
         {{"SUITE_SHARED", ws.PutSharedBlock(WriteChartBlock(plotted, BlockView::kPlot))}});
  out.plot = ws.Exists("PLOT.PLT") ? ws.Read("PLOT.PLT") : "";
  return out;
}

// The tolerance limits as the block stores them.
double LowerLimit(const ChartDataSet& b) {
  return IsNotGiven(b.Nominal) ? static_cast<double>(b.LowerTolerance)
                               : static_cast<double>(b.Nominal) - b.LowerTolerance;
}
double UpperLimit(const ChartDataSet& b) {
  return IsNotGiven(b.Nominal) ? static_cast<double>(b.UpperTolerance)
                               : static_cast<double>(b.Nominal) + b.UpperTolerance;
}

double Figure(Report& r, const char* name) {
  EXPECT_TRUE(r.figures.count(name) && !r.figures[name].empty()) << name;
  return r.figures.count(name) ? std::atof(r.figures[name].c_str()) : 0;
}

// Bores alternating 100.004 and 100.006 against 99.990 to 100.008: every reading inside. The
// mean is 100.005 (cut to five digit positions it was 100.01, beyond the upper limit: Cpk 0 and
// "97.43 % above"); Cpk = (100.008 - 100.005) / 3 s = 0.975 and 0.17 % estimated above.
TEST(CapabilityFiguresE2e, AMeanOfMoreDigitsThanFiveFeedsEveryFigureUnrounded) {
  std::vector<StudySample> samples;
  for (int i = 0; i < 10; ++i) samples.push_back({"", {"100.004", "100.006"}});
  Report r =
      Reported(StudyText("KIND,CTL\r\nDIGITS,3,3\r\nSPEC,99.990,100.008\r\nSIGMA,A\r\n", samples));
  const Textbook t = TextbookOf(r.block);
  ASSERT_EQ(t.x.size(), 20u);
  const double cpk = (UpperLimit(r.block) - t.mean) / (3 * t.s);
  EXPECT_NEAR(t.mean, 100.005, 1e-5);
  EXPECT_NEAR(cpk, 0.975, 3e-3);
  EXPECT_NEAR(Figure(r, "MEAN"), t.mean, 1e-5);
  EXPECT_NEAR(Figure(r, "CPK"), cpk, 1e-3);
  EXPECT_LE(Figure(r, "CPK"), Figure(r, "CP"));
  EXPECT_NEAR(Figure(r, "PCT_ABOVE_EST"), 100 * UpperTail(3 * cpk), 2e-3);
  EXPECT_EQ(Figure(r, "PCT_ABOVE_ACT"), 0);
  // The page shows the mean with one place more than the readings, as the control chart's XDB.
  const std::string page = r.page.Text();
  EXPECT_NE(page.find("MEAN      : 100.0050"), std::string::npos) << page;
  const std::string cpkLine = hpgl::Using("Cpk       : ##.###", {static_cast<float>(cpk)});
  EXPECT_NE(page.find(cpkLine), std::string::npos) << cpkLine << "\n" << page;
  EXPECT_NE(page.find("% > SPEC. :  0.17 EST."), std::string::npos) << page;
  EXPECT_NE(r.plot.find("LB" + cpkLine), std::string::npos);
  EXPECT_NE(r.plot.find("LB% > SPEC. :  0.17 EST. "), std::string::npos);
}

// Around 1250.0046 with a tolerance of 0.015 each side: the figures come from the mean of all
// its digits, so Cpk stays below Cp (from the mean cut to 1250.0 it was above it).
TEST(CapabilityFiguresE2e, CpkNeverExceedsCpForALargeMean) {
  std::vector<StudySample> samples;
  const char* values[] = {"1250.0006", "1250.0026", "1250.0046", "1250.0066", "1250.0086"};
  for (int i = 0; i < 4; ++i)
    samples.push_back({"", std::vector<std::string>(std::begin(values), std::end(values))});
  Report r =
      Reported(StudyText("KIND,CTL\r\nDIGITS,4,4\r\nNOMINAL,1250.0000,0.0150,0.0150\r\n"
                         "SIGMA,A\r\n",
                         samples));
  const Textbook t = TextbookOf(r.block);
  const double cp = (UpperLimit(r.block) - LowerLimit(r.block)) / (6 * t.s);
  const double cpk =
      std::min(UpperLimit(r.block) - t.mean, t.mean - LowerLimit(r.block)) / (3 * t.s);
  EXPECT_NEAR(Figure(r, "CP"), cp, 1e-3 * cp);
  EXPECT_NEAR(Figure(r, "CPK"), cpk, 1e-3 * cpk);
  EXPECT_LT(Figure(r, "CPK"), Figure(r, "CP") - 0.4);
  // The mean with one place more than the readings, from the readings as the block holds them
  // (single precision keeps 1250.0046 to about 0.0001).
  char mean[32];
  std::snprintf(mean, sizeof mean, "MEAN      : %.5f", t.mean);
  EXPECT_NEAR(t.mean, 1250.0046, 1e-4);
  EXPECT_NE(r.page.Text().find(mean), std::string::npos) << mean << "\n" << r.page.Text();
}

// Individual readings alternating 10.0 and 10.2 with one sample deleted: sigma is the average
// moving range of consecutive counted readings over d2 = 1.128, as on the moving-range chart
// (bridging the deleted sample by block position and dividing by N - 1 gave 0.217).
TEST(CapabilityFiguresE2e, MovingRangeSigmaIsTheMovingRangeChartsOwn) {
  std::vector<StudySample> samples;
  for (int i = 0; i < 20; ++i) samples.push_back({i == 9 ? "F" : "", {i % 2 ? "10.2" : "10.0"}});
  Report r =
      Reported(StudyText("KIND,MVG\r\nDIGITS,2,1\r\nSPEC,9.6,10.6\r\nSIGMA,E\r\n", samples), true);
  const Textbook t = TextbookOf(r.block);
  ASSERT_EQ(t.x.size(), 19u);
  double sum = 0;
  for (size_t i = 1; i < t.x.size(); ++i) sum += std::fabs(t.x[i] - t.x[i - 1]);
  const double sigma = sum / static_cast<double>(t.x.size() - 1) / 1.128;
  EXPECT_NEAR(Figure(r, "SIGMA_WITHIN"), sigma, 1e-5);
  EXPECT_NEAR(Figure(r, "CP"), 1.0 / (6 * sigma), 1e-4);
  // The plotted chart says the same.
  const float within = static_cast<float>(Figure(r, "SIGMA_WITHIN"));
  EXPECT_NE(r.plot.find("LBSIGMA EST.: " + capability::ShortNumber(within, 7)), std::string::npos);
}

// Tails beyond 4 sigma are estimated (a Cpk of 1.5 is 3.4 ppm, not 0), and a mean beyond a limit
// gives negative Cpk, Ppk and Z min. with the interval about the negative Cpk.
TEST(CapabilityFiguresE2e, FarTailsAndAMeanBeyondALimit) {
  std::vector<StudySample> samples;
  const char* values[] = {"10.00", "10.02", "10.04", "10.06", "10.08"};
  for (int i = 0; i < 6; ++i)
    samples.push_back({"", std::vector<std::string>(std::begin(values), std::end(values))});
  for (const char* spec : {"SPEC,9.90,10.18\r\n", "SPEC,9.70,10.02\r\n"}) {
    SCOPED_TRACE(spec);
    Report r = Reported(
        StudyText("KIND,CTL\r\nDIGITS,2,2\r\n" + std::string(spec) + "SIGMA,A\r\n", samples));
    const Textbook t = TextbookOf(r.block);
    const double zUpper = (UpperLimit(r.block) - t.mean) / t.s;
    const double zLower = (t.mean - LowerLimit(r.block)) / t.s;
    EXPECT_NEAR(Figure(r, "PCT_ABOVE_EST"), 100 * UpperTail(zUpper),
                1e-6 + 1e-4 * 100 * UpperTail(zUpper));
    EXPECT_NEAR(Figure(r, "PCT_BELOW_EST"), 100 * UpperTail(zLower),
                1e-6 + 1e-4 * 100 * UpperTail(zLower));
    EXPECT_GT(Figure(r, "PCT_BELOW_EST"), 0);  // more than 4 sigma away
    const double cpk = std::min(zUpper, zLower) / 3;
    EXPECT_NEAR(Figure(r, "CPK"), cpk, 1e-4);
    EXPECT_NEAR(Figure(r, "ZMIN"), 3 * cpk, 3e-4);
    EXPECT_NEAR(Figure(r, "PPK"), cpk, 1e-4);
    EXPECT_NEAR((Figure(r, "CPK_LOW") + Figure(r, "CPK_HIGH")) / 2, cpk, 1e-4);
  }
}

// The same readings in another order: the same skewness and kurtosis, to the digit.
TEST(CapabilityFiguresE2e, ShapeFiguresDoNotDependOnTheOrder) {
  std::vector<std::string> values;
  for (int i = 0; i < 200; ++i)
    values.push_back(i % 7 == 3 ? "10.12" : (i % 2 ? "10.01" : "10.03"));
  values[0] = "10.95";  // an outlier first ...
  std::vector<std::string> reordered(values.begin() + 1, values.end());
  reordered.push_back("10.95");  // ... and last
  std::map<std::string, std::string> seen[2];
  int k = 0;
  for (const auto& order : {values, reordered}) {
    std::vector<StudySample> samples;
    for (size_t i = 0; i < order.size(); i += 5)
      samples.push_back({"", std::vector<std::string>(order.begin() + i, order.begin() + i + 5)});
    Report r = Reported(
        StudyText("KIND,CTL\r\nDIGITS,2,2\r\nNOMINAL,10.0,0.5,0.5\r\nSIGMA,A\r\n", samples));
    seen[k++] = r.figures;
  }
  EXPECT_EQ(seen[0]["SKEWNESS"], seen[1]["SKEWNESS"]);
  EXPECT_EQ(seen[0]["KURTOSIS"], seen[1]["KURTOSIS"]);
  EXPECT_EQ(seen[0]["MEAN"], seen[1]["MEAN"]);
  EXPECT_GT(std::atof(seen[0]["KURTOSIS"].c_str()), 10);
}

}  // namespace
}  // namespace suite::test
