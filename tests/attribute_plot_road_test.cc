// The attribute charts from the study file to the plotted page: the data manager loads each
// characteristic of the example attribute study into a block, and the plotting program draws
// it on the report program's request (to the monochrome utility, which keeps the plot file, and
// through GX to the printer), and offers the chart alone on its PLOT SELECTION screen.
#include <gtest/gtest.h>

#include <string>

#include "charts/attribute_chart.h"
#include "charts/chart_block_text.h"
#include "plotter/plotter.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

// Characteristic `n` of the example attribute study as the data manager hands it over.
ChartDataSet LoadedCharacteristic(Workspace& ws, int n) {
  ws.CopyData("ATTSTUDY.CSV");
  RunResult w =
      ws.Run("CHARTMGR", "", {}, {"ATTSTUDY.CSV", std::to_string(n), "--write-block", "B.BLK"});
  EXPECT_EQ(w.status, 0) << w.errors;
  ChartDataSet block;
  std::string message;
  EXPECT_TRUE(ReadChartBlock(ws.Read("B.BLK"), block, message)) << message;
  return block;
}

RunResult RunPenchart(const Workspace& ws, const ChartDataSet& block, const std::string& keys) {
  return ws.Run("PENCHART", keys, {{"SUITE_SHARED", ws.PutSharedBlock(WriteChartBlock(block))}});
}

// The chart's window on the page, in plotter units.
constexpr double kLeft = 1000, kRight = 5600, kBottom = 2000, kTop = 6900;

TEST(AttributePlotRoad, EachKindOfTheStudyIsPlottedOnRequest) {
  struct Case {
    int characteristic;
    const char* kind;
    const char* chartLine;
  };
  const Case cases[] = {{1, "P", "CHART: P CHART"}, {2, "C", "CHART: C CHART"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The plot file the monochrome utility is handed.
    Workspace ws;
    ws.CaptureProgram("GXMONO");
    ChartDataSet d = LoadedCharacteristic(ws, c.characteristic);
    ASSERT_EQ(d.DataKind, c.kind);
    d.DisplayType = "H";
    d.HandOffCode = 201;
    RunResult r = RunPenchart(ws, d, "");
    ASSERT_EQ(r.trace.size(), 2u) << r.errors;
    EXPECT_EQ(r.trace[1], "GXMONO kept");
    const std::string plot = ws.Read("PLOT.PLT");
    EXPECT_NE(plot.find(c.chartLine), std::string::npos);
    // A symbol for every counted sample, each inside the chart.
    const AttributeChart chart = AttributeChartOf(d);
    const plotter::Drawing drawing = plotter::ReadPlot(plot);
    int inside = 0;
    for (const plotter::LabelBox& b : drawing.symbols) {
      const double x = (b[0].x + b[2].x) / 2, y = (b[0].y + b[2].y) / 2;
      if (x >= kLeft - 1 && x <= kRight + 1 && y >= kBottom - 1 && y <= kTop + 1) ++inside;
    }
    EXPECT_GE(inside, chart.countedSamples);
    EXPECT_EQ(inside, static_cast<int>(drawing.symbols.size()));

    // Through GX to the printer, and back to the report program.
    Workspace printed;
    printed.CaptureProgram("SPCVIEW");
    d = LoadedCharacteristic(printed, c.characteristic);
    d.HandOffCode = 201;
    r = RunPenchart(printed, d, "");
    ASSERT_EQ(r.trace.size(), 2u) << r.errors;
    EXPECT_EQ(r.trace[1], "SPCVIEW kept");
    EXPECT_TRUE(printed.Exists("LPT1-0001.png"));
    EXPECT_EQ(CapturedBlock(printed, "SPCVIEW").HandOffCode, 2);
  }
}

// Counted data have their chart alone on PLOT SELECTION: 2 and 3 are refused.
TEST(AttributePlotRoad, PlotSelectionOffersTheChartAlone) {
  Workspace ws;
  ChartDataSet d = LoadedCharacteristic(ws, 1);
  RunResult r =
      ws.Run("PENCHART", "{Enter}{Enter}1{Enter}2{Enter}{Snap}2{Enter}3{Enter}{Snap}{F10}",
             {{"SUITE_SHARED", ws.PutSharedBlock(WriteChartBlock(d))}});
  ASSERT_GE(r.screens.size(), 2u) << r.errors;
  const Snapshot& s = r.screens[0];
  EXPECT_EQ(s.Cells(5, 2, 10), "1. P CHART");
  EXPECT_EQ(s.Row(7).find("CAPABILITY"), std::string::npos);
  EXPECT_EQ(s.Row(9).find("NORMAL"), std::string::npos);
  EXPECT_EQ(r.screens[1].Cells(1, 14, 14), "PLOT SELECTION");
  EXPECT_EQ(r.screens[1].col, 68);
  EXPECT_EQ(r.trace.back(), "QUALDESK fresh");
}

}  // namespace
}  // namespace suite::test
