// The capability reporting module end to end: its three reports on the graphics screen with the
// figures the plotting program writes for the same block, the histogram's bars against cells
// counted here, the keys and the hand-backs, the cell options it cannot use, degenerate data and
// batch printing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "hpgl/chart_blocks_for_test.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

// 25 samples of 5 with a nominal, one deleted sample.
ChartDataSet Study(const char* report) {
  ChartDataSet d = hpgl::test::SubgroupBlock(25, 5);
  d.SampleStatus[7] = "F";
  hpgl::test::ComputeSampleStatistics(d);
  d.HandOffCode = 2;
  d.ReportCode = report;
  d.CellOptions = " 1/ 0/ 0/ 0/ 0/ 0/";
  SetDefaultCells(d);
  return d;
}

// "CAP" readings of one decimal: `readings` in order.
ChartDataSet Readings(const std::vector<float>& readings, const char* report) {
  ChartDataSet d = Study(report);
  d.DataKind = "CAP";
  d.SubgroupSize = 1;
  d.DecimalDigits = 1;
  d.ActiveCount = static_cast<int16_t>(readings.size());
  for (size_t i = 0; i < readings.size(); ++i) d.Reading[i + 1] = readings[i];
  SetDefaultCells(d);
  return d;
}

struct Module {
  Workspace ws;
  Module() {
    ws.CaptureProgram("SPCVIEW");
    ws.CaptureProgram("CHARTMGR");
    ws.CaptureProgram("GXMONO");
  }
  RunResult Run(const ChartDataSet& block, const std::string& keys,
                std::map<std::string, std::string> env = {}) {
    ws.Write("block.txt", WriteChartBlock(block));
    return ws.Run("CPKVIEW", keys, env, {"--block", "block.txt"});
  }
  ChartDataSet Received(const std::string& program) { return CapturedBlock(ws, program); }
};

// The texts of the information block's figure lines (the tolerances down to the kurtosis)
// that the plotting program writes into its plot file.
std::vector<std::string> PlottedFigures(const std::string& plot) {
  std::vector<std::string> texts;
  static const std::regex label("PA0,([0-9]+);LB([^\x03]*)\x03");
  for (auto it = std::sregex_iterator(plot.begin(), plot.end(), label);
       it != std::sregex_iterator(); ++it) {
    const int line = std::stoi((*it)[1]);
    if (line >= 12 && line <= 38 && line != 16 && line != 17 && line != 18)
      texts.push_back((*it)[2]);
  }
  return texts;
}

// The capability report and the normal chart show every figure the plotting program writes for
// the same block: the module on the screen, the plotting program into the plot file it leaves
// for the monochrome utility.
TEST(CpkviewE2e, FiguresOnTheScreenAreThoseOfThePlottedChart) {
  struct Case {
    const char* report;
    const char* chart;  // the plotting program's chart choice
    size_t figures;     // spec 3, extremes 3, percentages 4 or correlation 1, capability 7
  } cases[] = {{"CAP", "2", 17}, {"NORM", "3", 14}};
  for (const char* sigma : {"E", "A"}) {  // estimated from the ranges, the readings' own
    for (const Case& c : cases) {
      ChartDataSet d = Study("");
      d.SigmaMethod = sigma;
      SCOPED_TRACE(std::string(c.report) + " sigma " + d.SigmaMethod);
      d.ReportCode = c.report;
      d.DisplayType = "H";
      Module m;
      RunResult shown = m.Run(d, "{Snap}{F2}");
      ASSERT_EQ(ProgramsOf(shown), "CPKVIEW; SPCVIEW; ") << shown.errors;
      ASSERT_GE(shown.screens.size(), 1u);
      EXPECT_EQ(shown.screens[0].graphics, "720x348");
      const std::string screen = shown.screens[0].Text();

      RunResult plotted =
          m.ws.Run("PENCHART", "{Enter}{Enter}1{Enter}2{Enter}" + std::string(c.chart) + "{Enter}",
                   {{"SUITE_SHARED", m.ws.PutSharedBlock(WriteChartBlock(d, BlockView::kPlot))}});
      ASSERT_EQ(ProgramsOf(plotted), "PENCHART; GXMONO; ") << plotted.errors;
      const std::vector<std::string> figures = PlottedFigures(m.ws.Read("PLOT.PLT"));
      EXPECT_EQ(figures.size(), c.figures);
      for (const std::string& f : figures)
        EXPECT_NE(screen.find(f), std::string::npos) << "not on the screen: \"" << f << "\"\n"
                                                     << screen;
    }
  }
}

// The class table of the plotting program's capability chart: per cell its number, frequency,
// boundaries and midvalue, as written.
std::vector<std::vector<std::string>> PlottedClasses(const std::string& plot) {
  std::vector<std::vector<std::string>> rows;
  static const std::regex label("PA([02468]), *[-0-9.]+;LB *([^\x03]*)\x03");
  const size_t from = plot.find("IP1000,850,6000,3150;");
  // The information block follows the table, from its change to pen 6.
  const std::string table = plot.substr(from, plot.find("SP6;", from) - from);
  for (auto it = std::sregex_iterator(table.begin(), table.end(), label);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "0") rows.emplace_back();
    if (!rows.empty()) rows.back().push_back((*it)[2]);
  }
  return rows;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// With automatic cells the histogram's class table is the plotting program's for the same block.
TEST(CpkviewE2e, AutomaticClassTableIsThatOfThePlottedChart) {
  ChartDataSet d = Study("HIS");
  d.DisplayType = "H";
  Module m;
  RunResult shown = m.Run(d, "{Snap}{F2}");
  ASSERT_EQ(ProgramsOf(shown), "CPKVIEW; SPCVIEW; ") << shown.errors;
  RunResult plotted =
      m.ws.Run("PENCHART", "{Enter}{Enter}1{Enter}2{Enter}2{Enter}",
               {{"SUITE_SHARED", m.ws.PutSharedBlock(WriteChartBlock(d, BlockView::kPlot))}});
  ASSERT_EQ(ProgramsOf(plotted), "PENCHART; GXMONO; ") << plotted.errors;
  const auto classes = PlottedClasses(m.ws.Read("PLOT.PLT"));
  ASSERT_EQ(classes.size(), static_cast<size_t>(d.DefaultCells));
  const Snapshot& s = shown.screens[0];
  for (size_t i = 0; i < classes.size(); ++i) {
    SCOPED_TRACE("class " + std::to_string(i + 1));
    const int row = 9 + static_cast<int>(i);
    ASSERT_EQ(classes[i].size(), 5u);
    EXPECT_EQ(Trimmed(s.Cells(row, 42, 3)), classes[i][0]);
    EXPECT_EQ(Trimmed(s.Cells(row, 45, 6)), classes[i][1]);
    EXPECT_EQ(Trimmed(s.Cells(row, 52, 9)), classes[i][2]);
    EXPECT_EQ(Trimmed(s.Cells(row, 61, 9)), classes[i][3]);
    EXPECT_EQ(Trimmed(s.Cells(row, 71, 9)), classes[i][4]);
  }
}

// Cells counted here: cell i holds the readings above boundary i-1 up to boundary i.
std::vector<int> CountCells(const std::vector<float>& readings, double first, double width,
                            int cells) {
  std::vector<int> counts(cells + 1, 0);
  for (float x : readings) {
    for (int i = 1; i <= cells; ++i) {
      if (x > first + (i - 1) * width && x <= first + i * width) ++counts[i];
    }
  }
  return counts;
}

// The histogram's bars stand as high as the cells counted here, with readings on boundaries
// counted in the cell below them; the class table says the same. Boundaries given (5 cells from
// 10.0, 0.5 wide) and midvalues given (the same cells from the midvalue 10.25).
TEST(CpkviewE2e, HistogramBarsMatchCellsCountedIndependently) {
  const std::vector<float> readings = {10.0f,  10.25f, 10.5f, 10.5f,  10.75f, 11.0f, 11.0f, 11.0f,
                                       11.25f, 11.5f,  11.5f, 11.75f, 12.0f,  12.5f, 12.75f};
  const char* options[] = {" 3/ 10/ .5/ 0/ 0/ 0/", " 2/ 10.25/ .5/ 0/ 0/ 0/"};
  for (const char* cellOptions : options) {
    SCOPED_TRACE(cellOptions);
    ChartDataSet d = Readings(readings, "HIS");
    d.DefaultCells = 5;
    d.CellOptions = cellOptions;
    Module m;
    RunResult r = m.Run(d, "{Snap}{F2}", {{"SUITE_SCREEN_PNG", m.ws.dir()}});
    ASSERT_EQ(ProgramsOf(r), "CPKVIEW; SPCVIEW; ") << r.errors;
    const std::vector<int> want = CountCells(readings, 10.0, 0.5, 5);
    // 10.0 lies below the first cell, 12.5 in the last, 12.75 above it.
    EXPECT_EQ(want, (std::vector<int>{0, 3, 4, 3, 2, 1}));

    // The geometry of the colour adapter's screen: 8 x 8 cells, the plot box from the centre of
    // column 9 to that of column 40 and from row 4 to row 20, the frequency scale up to the
    // largest count rounded up to a multiple of 4.
    const int x0 = 68, x1 = 316, y0 = 28, y1 = 156, top = 4;
    Bitmap png;
    ASSERT_TRUE(DecodePng(m.ws.Read("0001-CPKVIEW.png"), png));
    for (int i = 1; i <= 5; ++i) {
      SCOPED_TRACE("cell " + std::to_string(i));
      // The screen's horizontal scale runs over the cells, 10.0 to 12.5.
      const int centre = x0 + (x1 - x0) * (2 * i - 1) / 10;
      int firstLit = -1;
      for (int y = y0 - 6; y <= y1 && firstLit < 0; ++y)
        if (png.At(centre, y)) firstLit = y;
      const int expected =
          static_cast<int>(std::lround(y0 + (y1 - y0) * double(top - want[i]) / top));
      EXPECT_EQ(firstLit, expected);
      const Snapshot& s = r.screens[0];
      EXPECT_EQ(s.Cells(8 + i, 42, 9),
                " " + std::string(i < 10 ? " " : "") + std::to_string(i) + "  " +
                    std::string(4 - std::to_string(want[i]).size(), ' ') + std::to_string(want[i]));
    }
    EXPECT_NE(r.screens[0].Text().find("1 BELOW AND    1 ABOVE THE CELLS"), std::string::npos);
  }
}

// Options the module cannot use give the automatic cells, said on the page; the automatic cells
// are those of the plotting program's capability chart.
TEST(CpkviewE2e, UnusableCellOptionsFallBackToAutomaticCells) {
  const char* options[] = {"",
                           "garbage",
                           " 2/ 10/ 0/ 0/ 0/ 0/",
                           " 4/ 10/ .5/ 0/ 0/ 0/",
                           " 1/ 0/ 0/ 1/ 12/ 9/",
                           " 3/ 10/ -.5/ 0/ 0/ 0/"};
  std::string automatic;
  for (const char* cellOptions : options) {
    SCOPED_TRACE(std::string("\"") + cellOptions + "\"");
    ChartDataSet d = Study("HIS");
    d.CellOptions = cellOptions;
    Module m;
    RunResult r = m.Run(d, "{Snap}{Esc}");
    ASSERT_EQ(ProgramsOf(r), "CPKVIEW; SPCVIEW; ") << r.errors;
    const Snapshot& s = r.screens[0];
    EXPECT_EQ(s.Cells(24, 2, 40), "CELL OPTIONS NOT USABLE: AUTOMATIC CELLS");
    EXPECT_NE(s.Row(23).find("AUTOMATIC CELLS"), std::string::npos);
    std::string table;
    for (int row = 9; row <= 20; ++row) table += s.Cells(row, 42, 38) + "\n";
    if (automatic.empty()) automatic = table;
    EXPECT_EQ(table, automatic);
  }
}

// P prints the screen as often as asked; F2 and Esc go back to the report program with the block
// as it came and HandOffCode 2; other keys do nothing.
TEST(CpkviewE2e, KeysPrintAndGoBack) {
  for (const char* back : {"{F2}", "{Esc}"}) {
    SCOPED_TRACE(back);
    Module m;
    ChartDataSet d = Study("HIS");
    RunResult r = m.Run(d, std::string("xP{F3}p") + back);
    EXPECT_EQ(ProgramsOf(r), "CPKVIEW; SPCVIEW; ") << r.errors;
    EXPECT_TRUE(m.ws.Exists("LPT1-0001.png"));
    EXPECT_TRUE(m.ws.Exists("LPT1-0002.png"));
    EXPECT_FALSE(m.ws.Exists("LPT1-0003.png"));
    EXPECT_EQ(m.ws.Read("LPT1.PRN"), "\r\n\f\r\n\f");
    ChartDataSet got = m.Received("SPCVIEW");
    d.HandOffCode = 2;
    EXPECT_EQ(WriteChartBlock(got), WriteChartBlock(d));
  }
}

// Cell options that can be used but lie far from the readings still give a page: bars off the
// axis stay at its ends, the curve keeps to the box.
TEST(CpkviewE2e, FarAwayCellsStillDraw) {
  const char* options[] = {" 3/ 10/ .5/ 1/ 10/ 10.001/", " 3/ 1000/ .5/ 0/ 0/ 0/",
                           " 2/ 10/ 1E+06/ 0/ 0/ 0/", " 3/ 10.3/ 1E-06/ 0/ 0/ 0/"};
  for (const char* report : {"HIS", "CAP"}) {
    for (const char* cellOptions : options) {
      SCOPED_TRACE(std::string(report) + cellOptions);
      ChartDataSet d = Study(report);
      d.CellOptions = cellOptions;
      Module m;
      RunResult r = m.Run(d, "{Snap}{F2}");
      EXPECT_EQ(ProgramsOf(r), "CPKVIEW; SPCVIEW; ") << r.errors;
      ASSERT_GE(r.screens.size(), 1u);
      EXPECT_EQ(r.screens[0].Text().find("SYSTEM ERROR"), std::string::npos);
      EXPECT_NE(r.screens[0].Row(23).find("CELLS,"), std::string::npos);
    }
  }
}

// A printer that fails is named on row 25; F10 prints the whole page again and the keys come back.
TEST(CpkviewE2e, AFailingPrinterIsRetriedAfterF10) {
  Module m;
  WriteFlakyPrinter(m.ws);
  RunResult r = m.Run(Study("NORM"), "P{Snap}x{F10}{Snap}{F2}",
                      {{"SUITE_PRINTER", "|flakyprinter"},
                       {"PATH", m.ws.dir() + ":" + std::string(std::getenv("PATH"))}});
  EXPECT_EQ(ProgramsOf(r), "CPKVIEW; SPCVIEW; ") << r.errors;
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].Cells(25, 1, 37), "DEVICE ERROR, CORRECT AND PRESS <F10>");
  EXPECT_EQ(r.screens[1].Cells(25, 43, 28), "<P> PRINT SCREEN   <F2> EXIT");
  const std::string printed = m.ws.Read("printed.prn");
  ASSERT_GT(printed.size(), 4u);
  EXPECT_EQ(printed.substr(1, 3), "PNG");
  EXPECT_EQ(printed.substr(printed.size() - 3), "\r\n\f");
}

// Data the reports cannot be drawn from get a message in the chart's place and the way back.
TEST(CpkviewE2e, DegenerateDataGetAMessage) {
  struct Case {
    const char* name;
    ChartDataSet block;
    const char* message;
  };
  ChartDataSet noSpec = Study("CAP");
  noSpec.Nominal = kNotGiven;
  noSpec.UpperTolerance = kNotGiven;
  noSpec.LowerTolerance = kNotGiven;
  const Case cases[] = {
      {"equal readings", Readings({5, 5, 5, 5}, "CAP"), "ALL READINGS EQUAL: SIGMA IS 0"},
      {"equal readings, normal chart", Readings({5, 5, 5, 5}, "NORM"),
       "ALL READINGS EQUAL: SIGMA IS 0"},
      {"one reading", Readings({5}, "HIS"), "FEWER THAN 2 READINGS"},
      {"no specification", noSpec, "NO SPECIFICATION IS GIVEN"},
      {"no report code", Study("XBR"), "NO REPORT WAS ASKED FOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Module m;
    RunResult r = m.Run(c.block, "{Snap}{F2}");
    EXPECT_EQ(ProgramsOf(r), "CPKVIEW; SPCVIEW; ") << r.errors;
    ASSERT_GE(r.screens.size(), 1u);
    const std::string text = r.screens[0].Text();
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(r.status, 0);
  }
}

// Batch reporting: the histogram, the capability report and the normal chart go to the printer
// without a key, each page followed by a form feed; then the data manager with code 200.
TEST(CpkviewE2e, BatchPrintsThreePagesAndGoesOn) {
  for (int16_t code : {210, 200}) {
    SCOPED_TRACE(code);
    Module m;
    ChartDataSet d = Study("XBR");
    d.HandOffCode = code;
    d.CellOptions = "";  // batch reporting builds no options
    RunResult r = m.Run(d, "", {{"SUITE_SCREEN_PNG", m.ws.dir()}});
    EXPECT_EQ(ProgramsOf(r), "CPKVIEW; CHARTMGR; ") << r.errors;
    EXPECT_TRUE(m.ws.Exists("LPT1-0003.png"));
    EXPECT_FALSE(m.ws.Exists("LPT1-0004.png"));
    EXPECT_EQ(m.ws.Read("LPT1.PRN"), "\r\n\f\r\n\f\r\n\f");
    EXPECT_EQ(m.Received("CHARTMGR").HandOffCode, 200);
    // The pages are the screens as drawn: histogram, capability, normal chart.
    for (int page = 1; page <= 3; ++page) {
      Bitmap printed, screen;
      ASSERT_TRUE(DecodePng(m.ws.Read("LPT1-000" + std::to_string(page) + ".png"), printed));
      EXPECT_GT(printed.width, 0);
    }
  }
}

}  // namespace
}  // namespace suite::test
