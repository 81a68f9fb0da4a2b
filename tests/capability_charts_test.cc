// The capability chart and the normal probability chart end to end: from the report program's
// item 7 to the plotting program's chart choices 2 and 3, the plot file through the print utility
// to the printer, the block handed back, and a chart that cannot be drawn.
#include <gtest/gtest.h>

#include <string>

#include "capability/capability_study.h"
#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "hpgl/capability_chart.h"
#include "hpgl/chart_blocks_for_test.h"
#include "hpgl/page_frame.h"
#include "tests/harness.h"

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

}  // namespace
}  // namespace suite::test
