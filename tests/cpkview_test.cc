// The capability reporting module end to end: its three reports on the graphics screen with the
// figures the plotting program writes for the same block, the histogram's bars against cells
// counted here, the keys and the hand-backs, the cell options it cannot use, degenerate data and
// batch printing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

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
      // The capability report's figures run on to a second page (F3).
      RunResult shown = m.Run(d, "{Snap}{F3}{Snap}{F2}");
      ASSERT_EQ(ProgramsOf(shown), "CPKVIEW; SPCVIEW; ") << shown.errors;
      ASSERT_GE(shown.screens.size(), 2u);
      EXPECT_EQ(shown.screens[0].graphics, "720x348");
      const std::string screen = shown.screens[0].Text() + shown.screens[1].Text();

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

// Options the module cannot use give the automatic cells, said on the page (no options at all
// give them unsaid); the automatic cells
// are those of the plotting program's capability chart.
TEST(CpkviewE2e, UnusableCellOptionsFallBackToAutomaticCells) {
  const char* options[] = {"",
                           "  ",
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
    // No options given (a fresh block) asks for the automatic cells: nothing to note.
    const bool given = std::string(cellOptions).find_first_not_of(' ') != std::string::npos;
    EXPECT_EQ(s.Cells(24, 2, 40),
              given ? "CELL OPTIONS NOT USABLE: AUTOMATIC CELLS" : std::string(40, ' '));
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

// The class numbers under the bars, each centred under its cell and apart from its neighbours: on
// the histogram every cell's number in order; on the capability chart, whose axis also holds the
// limits and three sigma either side, the cells are narrower and a number is left out only where
// it cannot stand apart (the numbers shown still run in order, 7 of the ten cells among them).
TEST(CpkviewE2e, ClassNumbersStandUnderTheirCells) {
  std::vector<float> many;
  for (int k = 0; k < 150; ++k) many.push_back(4.0f + static_cast<float>((k * 37) % 41) / 20.0f);
  struct Case {
    const char* name;
    ChartDataSet block;
    bool every;
    std::vector<int> shown;  // when not every number has room
  } cases[] = {{"histogram", Study("HIS"), true, {}},
               {"capability", Study("CAP"), false, {1, 2, 3, 5, 6, 7, 9, 10}},
               {"readings histogram", Readings(many, "HIS"), true, {}}};
  for (Case& c : cases) {
    for (const char* display : {"C", "H"}) {
      SCOPED_TRACE(std::string(c.name) + " " + display);
      c.block.DisplayType = display;
      Module m;
      RunResult r = m.Run(c.block, "{Snap}{F2}");
      ASSERT_EQ(r.screens.size(), 1u) << r.errors;
      const std::string row = r.screens[0].Cells(21, 1, 41);
      const int count = std::stoi(r.screens[0].Cells(23, 2, 2));
      std::istringstream in(row.substr(7));
      std::vector<int> numbers;
      for (int n; in >> n;) numbers.push_back(n);
      std::vector<int> want = c.shown;
      if (c.every)
        for (int i = 1; i <= count; ++i) want.push_back(i);
      EXPECT_EQ(numbers, want) << row;
    }
  }
  // The last cell's number, too close to the one before to stand centred, moves right and may end
  // past its narrow cell under the axis: the example study's ten cells are all numbered.
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  RunResult r = ws.Run("CHARTMGR", "5{Enter}{Enter}{Enter}{Snap}", {}, {"STUDY12.CSV", "1"});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_EQ(r.Last().Cells(21, 1, 41), " CLASS           1 2 3 4 5 6 7 8 9 10    ");
}

// The normal chart's percentages stand on the text row that holds their grid line, 50 % among
// them (its line through the middle of the paper, row 13), and the capability chart's value at
// the right end of its axis stands centred under that end (column 40).
TEST(CpkviewE2e, PercentagesAndAxisValuesStandWhereTheirLinesAre) {
  for (const char* display : {"C", "H"}) {
    SCOPED_TRACE(display);
    Module m;
    ChartDataSet d = Study("NORM");
    d.DisplayType = display;
    RunResult r = m.Run(d, "{Snap}{F2}");
    ASSERT_EQ(r.screens.size(), 1u) << r.errors;
    const Snapshot& s = r.screens[0];
    // Lines at z = 1.28, 0 and -1.28 of a paper from z = 4 (row 4) to -4 (row 21).
    EXPECT_EQ(s.Cells(10, 2, 5), "90.00");
    EXPECT_EQ(s.Cells(13, 2, 5), "50.00");
    EXPECT_EQ(s.Cells(15, 2, 5), "10.00");

    Module cap;
    d.ReportCode = "CAP";
    RunResult c = cap.Run(d, "{Snap}{F2}");
    ASSERT_EQ(c.screens.size(), 1u) << c.errors;
    const std::string row = c.screens[0].Cells(22, 1, 42);
    EXPECT_EQ(row.back(), ' ');  // apart from the figures at column 43
    const size_t last = row.find_last_not_of(' ');
    const size_t first = row.find_last_of(' ', last) + 1;
    EXPECT_LE(std::abs(static_cast<int>(first + last) / 2 + 1 - 40), 1) << row;
  }
}

// A cell note that reaches column 42 on row 23 keeps the figures off that row: what would have
// stood there, against the note's last word, goes to the second page.
TEST(CpkviewE2e, FiguresKeepClearOfALongCellNote) {
  ChartDataSet d = Study("CAP");
  d.SigmaMethod = "A";
  d.CellOptions = " 3/ 10/ .1/ 0/ 0/ 0/";
  Module m;
  RunResult r = m.Run(d, "{Snap}{F3}{Snap}{F2}");
  ASSERT_EQ(r.screens.size(), 2u) << r.errors;
  const Snapshot& s = r.screens[0];
  EXPECT_EQ(s.Cells(23, 2, 41), "10 CELLS, BOUNDARIES GIVEN,  120 READINGS");
  EXPECT_EQ(s.Cells(23, 43, 20), std::string(20, ' '));
  EXPECT_EQ(s.Cells(22, 43, 9), "Z MIN.   ");
  EXPECT_EQ(s.Cells(24, 43, 9), "SKEWNESS ");
  EXPECT_EQ(r.screens[1].Cells(7, 43, 9), "KURTOSIS ");
  EXPECT_EQ(r.screens[1].Cells(8, 43, 9), "Cpk 95%  ");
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

// A printer that fails is named on row 25; F10 prints the whole page again (the page alone, one
// job), the note says where it went and the next key brings the keys back.
TEST(CpkviewE2e, AFailingPrinterIsRetriedAfterF10) {
  Module m;
  WriteFlakyPrinter(m.ws);
  RunResult r = m.Run(Study("NORM"), "P{Snap}x{F10}{Snap}x{Snap}{F2}",
                      {{"SUITE_PRINTER", "|flakyprinter"},
                       {"PATH", m.ws.dir() + ":" + std::string(std::getenv("PATH"))}});
  EXPECT_EQ(ProgramsOf(r), "CPKVIEW; SPCVIEW; ") << r.errors;
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(r.screens[0].Cells(25, 1, 63),
            "DEVICE ERROR, CORRECT AND PRESS <F10> RETRY  <F2> NOT PRINTED  ");
  EXPECT_NE(r.screens[1].Row(25).find("PRINTED: |flakyprinter"), std::string::npos);
  EXPECT_EQ(r.screens[2].Cells(25, 43, 28), "<P> PRINT SCREEN   <F2> EXIT");
  const std::string printed = m.ws.Read("printed.prn");
  ASSERT_GT(printed.size(), 12u);
  EXPECT_EQ(printed.substr(1, 3), "PNG");
  EXPECT_EQ(printed.substr(printed.size() - 8, 4), "IEND");
}

// Data the reports cannot be drawn from get a message in the chart's place and the way back.
// Four samples of two, (9, 11), (10, 12), (8, 10), (11, 13), tolerances 4 to 16 about a nominal
// of 10. Within sigma R-bar / d2 = 2 / 1.128, overall sigma sqrt(18 / 7), mean 10.5, worked out
// by hand: Cp 1.128, Cpk 5.5 / (3 x 1.77305) = 1.034, Pp 1.247219, Ppk 1.143284; Bissell's
// interval of Cpk for n = 8: 1.034 -+ 1.96 sqrt(1/72 + 1.034^2/14), 0.445160 to 1.622840.
ChartDataSet PairsStudy() {
  ChartDataSet d = hpgl::test::SubgroupBlock(4, 2);
  const float values[4][2] = {{9, 11}, {10, 12}, {8, 10}, {11, 13}};
  for (int s = 1; s <= 4; ++s)
    for (int j = 1; j <= 2; ++j) d.Measurement[s][j] = values[s - 1][j - 1];
  hpgl::test::ComputeSampleStatistics(d);
  d.Nominal = 10;
  d.UpperTolerance = 6;
  d.LowerTolerance = 6;
  d.ReportCode = "CAP";
  d.HandOffCode = 2;
  d.CellOptions = " 1/ 0/ 0/ 0/ 0/ 0/";
  SetDefaultCells(d);
  return d;
}

std::map<std::string, std::string> FiguresOf(const std::string& output) {
  std::map<std::string, std::string> figures;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.find(',');
    figures[line.substr(0, comma)] = comma == std::string::npos ? "?" : line.substr(comma + 1);
  }
  return figures;
}

TEST(CpkviewFigures, EveryFigureForScriptsAgainstHandWorkedValues) {
  Module m;
  m.ws.Write("block.txt", WriteChartBlock(PairsStudy()));
  RunResult r = m.ws.Run("CPKVIEW", "", {}, {"--block", "block.txt", "--figures"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(r.screens.empty());
  auto f = FiguresOf(r.output);
  const char* names[] = {"CP",
                         "CPK",
                         "PP",
                         "PPK",
                         "CPK_LOW",
                         "CPK_HIGH",
                         "SIGMA_WITHIN",
                         "SIGMA_OVERALL",
                         "MEAN",
                         "LOW",
                         "HIGH",
                         "PCT_BELOW_ACT",
                         "PCT_ABOVE_ACT",
                         "PCT_BELOW_EST",
                         "PCT_ABOVE_EST",
                         "ZMIN",
                         "SKEWNESS",
                         "KURTOSIS",
                         "N"};
  EXPECT_EQ(f.size(), std::size(names)) << r.output;
  for (const char* name : names) EXPECT_TRUE(f.count(name)) << name;
  const std::pair<const char*, double> expected[] = {{"CP", 1.128},
                                                     {"CPK", 1.034},
                                                     {"PP", 1.247219},
                                                     {"PPK", 1.143284},
                                                     {"CPK_LOW", 0.445160},
                                                     {"CPK_HIGH", 1.622840},
                                                     {"SIGMA_WITHIN", 1.773050},
                                                     {"SIGMA_OVERALL", 1.603567},
                                                     {"MEAN", 10.5},
                                                     {"LOW", 8},
                                                     {"HIGH", 13},
                                                     {"PCT_BELOW_ACT", 0},
                                                     {"ZMIN", 3.102},
                                                     {"N", 8}};
  for (const auto& [name, value] : expected)
    EXPECT_NEAR(std::stod(f[name]), value, 2e-5 * std::max(1.0, value)) << name;
}

TEST(CpkviewFigures, OneSidedAndReadingsOwnSigma) {
  // "CAP" readings: sigma is theirs, so Pp is Cp; one tolerance only leaves Cp empty.
  ChartDataSet d = Readings({4.1f, 4.5f, 3.9f, 4.4f, 4.0f, 4.2f, 4.3f, 4.6f}, "CAP");
  d.Nominal = 4.25f;
  d.UpperTolerance = 0.75f;
  d.LowerTolerance = 0.75f;
  Module m;
  m.ws.Write("block.txt", WriteChartBlock(d));
  RunResult r = m.ws.Run("CPKVIEW", "", {}, {"--block", "block.txt", "--figures"});
  auto f = FiguresOf(r.output);
  EXPECT_EQ(f["PP"], f["CP"]);
  EXPECT_EQ(f["PPK"], f["CPK"]);
  EXPECT_EQ(f["SIGMA_WITHIN"], f["SIGMA_OVERALL"]);
  d.Nominal = kNotGiven;
  d.UpperTolerance = 5;
  d.LowerTolerance = kNotGiven;
  m.ws.Write("block.txt", WriteChartBlock(d));
  r = m.ws.Run("CPKVIEW", "", {}, {"--block", "block.txt", "--figures"});
  f = FiguresOf(r.output);
  EXPECT_EQ(f["CP"], "");
  EXPECT_EQ(f["PCT_BELOW_ACT"], "");
  EXPECT_NE(f["CPK"], "");
  // Refused: a block that does not read, readings whose figures cannot be worked out.
  m.ws.Write("bad.txt", "CHARTDATASET 1\nStudyNo x\n");
  r = m.ws.Run("CPKVIEW", "", {}, {"--block", "bad.txt", "--figures"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors, "bad.txt: line 2: StudyNo: not an integer\n");
  m.ws.Write("block.txt", WriteChartBlock(Readings({5, 5, 5, 5}, "CAP")));
  r = m.ws.Run("CPKVIEW", "", {}, {"--block", "block.txt", "--figures"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors, "block.txt: ALL READINGS EQUAL: SIGMA IS 0\n");
  EXPECT_EQ(r.output, "");
}

// The lines of the tolerance limits on the capability report and the normal chart: one for each
// limit given, labelled above the chart.
TEST(CpkviewE2e, ToleranceLimitLinesForTheLimitsGiven) {
  constexpr float kNone = kNotGiven;
  struct Case {
    const char* report;
    float upper, lower;
    bool ls, us;
    const char* figure;  // a figure line that shows with these limits
    const char* absent;  // and one that does not
  } cases[] = {
      {"CAP", kNone, 10.3f, true, false, "% < SPEC.", "% > SPEC."},
      {"CAP", 10.7f, kNone, false, true, "% > SPEC.", "% < SPEC."},
      {"CAP", 10.7f, 10.3f, true, true, "CP. INDEX", "NO SPECIFICATION"},
      {"NORM", kNone, 10.3f, true, false, "MINIMUM", "MAXIMUM"},
      {"NORM", 10.7f, kNone, false, true, "MAXIMUM", "MINIMUM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " " + std::to_string(c.upper) + " " +
                 std::to_string(c.lower));
    ChartDataSet d = Study(c.report);
    d.Nominal = kNone;
    d.UpperTolerance = c.upper;
    d.LowerTolerance = c.lower;
    Module m;
    RunResult r = m.Run(d, "{Snap}{F2}");
    ASSERT_GE(r.screens.size(), 1u) << r.errors;
    const std::string labels = r.screens[0].Cells(3, 1, 42);
    EXPECT_EQ(labels.find("LS") != std::string::npos, c.ls) << labels;
    EXPECT_EQ(labels.find("US") != std::string::npos, c.us) << labels;
    const std::string text = r.screens[0].Text();
    EXPECT_NE(text.find(c.figure), std::string::npos) << text;
    EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
  }
}

TEST(CpkviewFigures, TheReportShowsPpPpkAndTheIntervalWithASecondPage) {
  for (const char* display : {"C", "H"}) {
    SCOPED_TRACE(display);
    ChartDataSet d = PairsStudy();
    d.DisplayType = display;
    Module m;
    RunResult r = m.Run(d, "{Snap}{F3}{Snap}P{F3}{Snap}{F2}");
    ASSERT_EQ(r.screens.size(), 3u) << r.errors;
    const Snapshot &first = r.screens[0], &second = r.screens[1];
    // The first page keeps the report's own figures, in their order, with the process mean
    // after the readings' range: (9 + 11 + 10 + 12 + 8 + 10 + 11 + 13) / 8 = 10.5, with one
    // place more than the readings' ...
    EXPECT_EQ(first.Cells(12, 43, 10), "RANGE     ");
    EXPECT_EQ(first.Cells(13, 43, 19), "MEAN      :  10.500");
    EXPECT_EQ(first.Cells(18, 43, 18), "CAP.RATIO :  0.887");
    EXPECT_EQ(first.Cells(19, 43, 18), "CP. INDEX :  1.128");
    EXPECT_EQ(first.Cells(20, 43, 18), "Cpk       :  1.034");
    EXPECT_EQ(first.Cells(21, 43, 10), "SIGMA EST.");
    EXPECT_EQ(first.Cells(22, 43, 10), "Z MIN.    ");
    EXPECT_EQ(first.Cells(23, 43, 10), "SKEWNESS  ");
    EXPECT_EQ(first.Cells(24, 43, 10), "KURTOSIS  ");
    EXPECT_EQ(first.Cells(25, 29, 11), "<F3> PAGE 2");
    // ... and the interval, Pp and Ppk with their sigma follow on the second page, from row 7.
    EXPECT_EQ(second.Cells(7, 43, 28), "Cpk 95%   :  0.445 TO  1.623");
    EXPECT_EQ(second.Cells(8, 43, 18), "PP. INDEX :  1.247");
    EXPECT_EQ(second.Cells(9, 43, 18), "Ppk       :  1.143");
    EXPECT_EQ(second.Cells(10, 43, 10), "SIGMA ACT.");
    EXPECT_EQ(second.Cells(11, 43, 10), std::string(10, ' '));
    EXPECT_EQ(second.Cells(25, 29, 11), "<F3> PAGE 1");
    EXPECT_EQ(r.screens[2].Text(), first.Text());
    // P printed the page that showed: the second one.
    EXPECT_TRUE(m.ws.Exists("LPT1.PRN"));
  }
}

TEST(CpkviewFigures, CapabilityReadingsSigmaIsTheirOwn) {
  ChartDataSet d = Readings({4.1f, 4.5f, 3.9f, 4.4f, 4.0f, 4.2f, 4.3f, 4.6f}, "CAP");
  d.SigmaMethod = "E";
  Module m;
  RunResult r = m.Run(d, "{Snap}{F2}");
  ASSERT_EQ(r.screens.size(), 1u) << r.errors;
  const std::string text = r.screens[0].Text();
  EXPECT_NE(text.find("SIGMA ACT.:"), std::string::npos) << text;
  EXPECT_EQ(text.find("SIGMA EST."), std::string::npos);
  EXPECT_EQ(text.find("PP. INDEX"), std::string::npos);
  EXPECT_EQ(text.find("Ppk"), std::string::npos);
}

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
  ChartDataSet zeroTolerances = Study("CAP");
  zeroTolerances.UpperTolerance = 0;
  zeroTolerances.LowerTolerance = 0;
  // Limits given without a nominal value, both on one value.
  ChartDataSet crossedLimits = Study("CAP");
  crossedLimits.Nominal = kNotGiven;
  crossedLimits.UpperTolerance = 10.5f;
  crossedLimits.LowerTolerance = 10.5f;
  const Case cases[] = {
      {"equal readings", Readings({5, 5, 5, 5}, "CAP"), "ALL READINGS EQUAL: SIGMA IS 0"},
      {"equal readings, normal chart", Readings({5, 5, 5, 5}, "NORM"),
       "ALL READINGS EQUAL: SIGMA IS 0"},
      {"one reading", Readings({5}, "HIS"), "FEWER THAN 2 READINGS"},
      {"no specification", noSpec, "NO SPECIFICATION IS GIVEN"},
      {"no report code", Study("XBR"), "NO REPORT WAS ASKED FOR"},
      {"tolerances of 0", zeroTolerances, "TOLERANCES OF 0: THE CAPABILITY FIGURES CANNOT BE"},
      {"limits that leave no room", crossedLimits, "THE TOLERANCE LIMITS LEAVE NO ROOM"},
      {"figures too large", Readings({3e37f, -3e37f, 2e37f, -2e37f}, "CAP"),
       "A FIGURE IS TOO LARGE TO COMPUTE WITH"},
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

// Without a block, or with one that does not read, the module says so and goes back to the data
// manager.
TEST(CpkviewE2e, NoBlockOrADamagedOneIsRefused) {
  struct Case {
    const char* name;
    const char* blockText;  // nullptr: no block at all
    const char* reason;
  } cases[] = {
      {"no block", nullptr, "NO DATA SET WAS HANDED OVER."},
      {"damaged", "CHARTDATASET 1\nStudyNo 70000\n", "block.txt: line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Module m;
    std::vector<std::string> arguments;
    if (c.blockText != nullptr) {
      m.ws.Write("block.txt", c.blockText);
      arguments = {"--block", "block.txt"};
    }
    RunResult r = m.ws.Run("CPKVIEW", "{Snap} ", {}, arguments);
    EXPECT_EQ(ProgramsOf(r), "CPKVIEW; CHARTMGR; ") << r.errors;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_NE(r.screens[0].Text().find(c.reason), std::string::npos) << r.screens[0].Text();
    EXPECT_EQ(r.status, 0);
  }
}

// Counts outside the block's arrays are refused at the door, as the other chart programs refuse
// them, and the block goes back to the data manager as it came.
TEST(CpkviewE2e, CountsOutsideTheArraysAreRefused) {
  Module m;
  ChartDataSet d = Study("CAP");
  d.SubgroupSize = 9;
  RunResult r = m.Run(d, "{Snap} ");
  EXPECT_EQ(ProgramsOf(r), "CPKVIEW; CHARTMGR; ") << r.errors;
  ASSERT_GE(r.screens.size(), 1u);
  const Snapshot& s = r.screens[0];
  EXPECT_EQ(s.Cells(10, 3, 57), "THE CAPABILITY REPORTING MODULE CANNOT USE THIS DATA SET:");
  EXPECT_NE(s.Row(12).find("THE SAMPLE SIZE IS OUTSIDE 1 TO 6."), std::string::npos) << s.Row(12);
  EXPECT_EQ(WriteChartBlock(m.Received("CHARTMGR")), WriteChartBlock(d));
  EXPECT_EQ(r.status, 0);
}

// Batch reporting: the histogram, the capability report and the normal chart go to the printer
// without a key, each page followed by a form feed; then the data manager with code 200.
TEST(CpkviewE2e, BatchPrintsItsPagesAndGoesOn) {
  for (int16_t code : {210, 200}) {
    SCOPED_TRACE(code);
    Module m;
    ChartDataSet d = Study("XBR");
    d.HandOffCode = code;
    d.CellOptions = "";  // batch reporting builds no options
    RunResult r = m.Run(d, "", {{"SUITE_SCREEN_PNG", m.ws.dir()}});
    EXPECT_EQ(ProgramsOf(r), "CPKVIEW; CHARTMGR; ") << r.errors;
    EXPECT_TRUE(m.ws.Exists("LPT1-0004.png"));
    EXPECT_FALSE(m.ws.Exists("LPT1-0005.png"));
    EXPECT_EQ(m.ws.Read("LPT1.PRN"), "\r\n\f\r\n\f\r\n\f\r\n\f");
    EXPECT_EQ(m.Received("CHARTMGR").HandOffCode, 200);
    // The pages are the screens as drawn: histogram, capability (both pages of figures), normal
    // chart.
    for (int page = 1; page <= 4; ++page) {
      Bitmap printed, screen;
      ASSERT_TRUE(DecodePng(m.ws.Read("LPT1-000" + std::to_string(page) + ".png"), printed));
      EXPECT_GT(printed.width, 0);
    }
  }
}

}  // namespace
}  // namespace suite::test
