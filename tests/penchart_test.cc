// The plotting program through the real binaries: the hand-off requests of the report program,
// the screens, the count check, and the plot reaching the plotter on a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "charts/chart_block_text.h"
#include "hpgl/plot_render.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::test {
namespace {

using hpgl::test::IndividualsBlock;
using hpgl::test::MvgDeletedSkipped;
using hpgl::test::SubgroupBlock;

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs PENCHART on the block as the report program hands it over.
RunResult RunPenchart(const Workspace& ws, const ChartDataSet& block, const std::string& keys,
                      std::map<std::string, std::string> env = {}) {
  env["SUITE_SHARED"] = ws.PutSharedBlock(WriteChartBlock(block));
  return ws.Run("PENCHART", keys, env);
}

// The block a capture program received.
ChartDataSet Received(const Workspace& ws, const std::string& program) {
  return CapturedBlock(ws, program);
}

// Requests 201 to 203 draw chart 1 to 3 to the printer at once and go back with code 2; the
// statistics the chart computes stay in the block, CellOptions passes through untouched.
TEST(Penchart, HandOffRequestPrintsTheChartAndReturnsWithCode2) {
  for (int16_t code : {201, 202, 203}) {
    SCOPED_TRACE(code);
    Workspace ws;
    ws.CaptureProgram("MRVIEW");
    ChartDataSet d = MvgDeletedSkipped();
    d.HandOffCode = code;
    d.CellOptions = " 1/ 0/ 0/ 0/ 0/ 0/";
    RunResult r = RunPenchart(ws, d, "");
    ASSERT_GE(r.trace.size(), 2u) << r.errors;
    EXPECT_EQ(r.trace[0].substr(0, 9), "PENCHART ");
    EXPECT_EQ(r.trace[1], "MRVIEW kept");
    ChartDataSet back = Received(ws, "MRVIEW");
    EXPECT_EQ(back.HandOffCode, 2);
    EXPECT_EQ(back.CellOptions, d.CellOptions);
    if (code == 201) {
      EXPECT_FLOAT_EQ(back.GrandAverage, 5.425f);  // individuals statistics
    }
    if (code == 202) {
      EXPECT_EQ(back.DefaultCells, 5);  // 8 readings: the least cell count
    }
    EXPECT_FALSE(ws.Exists("PLOT.PLT"));
    EXPECT_TRUE(ws.Exists("PLOT.GX"));        // the drawing GX keeps
    EXPECT_TRUE(ws.Exists("LPT1-0001.png"));  // the page that went to the printer
    EXPECT_EQ(r.errors, "");
  }
}

// A request the data cannot meet shows the count message and, after a key, goes back to the
// report program instead of asking again.
TEST(Penchart, FailedCountCheckOnARequestReturnsAfterTheMessage) {
  struct Case {
    const char* what;
    int readings;
    int16_t minimum;
    const char* countRow;
    const char* minimumRow;
  } cases[] = {
      {"below the minimum", 3, 5, "3 NON-DELETED SAMPLES ", "MINIMUM NUMBER REQUIRED IS  5 "},
      {"above 50", 51, 2, "51 NON-DELETED SAMPLES ", "MAXIMUM NUMBER ALLOWED IS  50 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    std::vector<float> readings;
    for (int i = 0; i < c.readings; ++i) readings.push_back(5.f + static_cast<float>(i % 7) / 10);
    ChartDataSet d = IndividualsBlock(readings, std::string(static_cast<size_t>(c.readings), 'T'));
    d.HandOffCode = 201;
    d.PlotMinimum1 = c.minimum;
    ws.CaptureProgram("MRVIEW");
    RunResult r = RunPenchart(ws, d, "{Snap}x{F1}");
    ASSERT_GE(r.screens.size(), 1u) << r.errors;
    const Snapshot& s = r.screens[0];
    EXPECT_EQ(s.program, "PENCHART");
    EXPECT_EQ(s.Cells(21, 49, std::strlen(c.countRow)), c.countRow);
    EXPECT_EQ(s.Cells(22, 49, 30), c.minimumRow);
    EXPECT_EQ(s.Cells(23, 49, 23), "PRESS <F1> AND RE-ENTER");
    ASSERT_GE(r.trace.size(), 2u);
    EXPECT_EQ(r.trace[1], "MRVIEW kept");
    EXPECT_EQ(Received(ws, "MRVIEW").HandOffCode, 2);
    EXPECT_FALSE(ws.Exists("PLOT.PLT"));
  }
}

// Readings without spread give a scale of no height: the chart is not drawn, no plot file is
// left, and the request goes back to the report program.
TEST(Penchart, NoSpreadIsReportedAndNothingIsPlotted) {
  Workspace ws;
  ws.CaptureProgram("MRVIEW");
  ws.Write("PLOT.PLT", "an older plot");
  ChartDataSet d = IndividualsBlock({5.f, 5.f, 5.f, 5.f}, "TTTT");
  d.HandOffCode = 201;
  RunResult r = RunPenchart(ws, d, "{Snap}x");
  ASSERT_GE(r.screens.size(), 1u) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(25, 3, 38), "NO SPREAD IN THE DATA: CHART NOT DRAWN");
  EXPECT_EQ(r.screens[0].Cells(13, 35, 22), "PLOTTING CONTROL CHART");  // the notice before
  EXPECT_FALSE(ws.Exists("PLOT.PLT"));
  EXPECT_FALSE(ws.Exists("LPT1-0001.png"));
  ASSERT_GE(r.trace.size(), 2u);
  EXPECT_EQ(r.trace[1], "MRVIEW kept");
  // The block goes back as it came, but for the code of an ordinary return.
  ChartDataSet back = Received(ws, "MRVIEW");
  EXPECT_EQ(back.HandOffCode, 2);
  back.HandOffCode = d.HandOffCode;
  EXPECT_TRUE(SameBits(back, d));
}

TEST(Penchart, PlotScreensAndTheirKeys) {
  Workspace ws;
  ChartDataSet d = SubgroupBlock(10, 5);
  d.HandOffCode = 2;
  // PLOT ROUTINES: F10 in comment 1 asks again; 4 is no pen speed, 3 is; then the printer.
  // PLOT SELECTION: 4 is no chart, F2 goes back; then F10 leaves for the quality desk.
  RunResult r = RunPenchart(ws, d,
                            "{Snap}{F10}first{Enter}second{Enter}4{Enter}{Bksp}3{Enter}2{Enter}"
                            "{Snap}4{Enter}{Snap}{F2}{Snap}{Enter}{Enter}1{Enter}1{Enter}{F10}");
  ASSERT_GE(r.screens.size(), 4u) << r.errors;
  const Snapshot& routines = r.screens[0];
  EXPECT_EQ(routines.Cells(1, 14, 13), "PLOT ROUTINES");
  EXPECT_EQ(routines.Cells(13, 49, 9), "<F2> EXIT");
  EXPECT_EQ(routines.Cells(5, 5, 6), "ENTER:");
  EXPECT_EQ(routines.Cells(7, 2, 10), "COMMENT 1:");
  EXPECT_EQ(routines.Cells(12, 2, 18), "SELECT PEN SPEED: ");
  EXPECT_EQ(routines.Cells(15, 10, 8), "3)  FAST");
  EXPECT_EQ(routines.Cells(21, 10, 10), "2) PRINTER");
  EXPECT_EQ(routines.Cells(10, 49, 24), "12-01-2026 TO 12-22-2026");
  EXPECT_EQ(routines.row, 7);
  EXPECT_EQ(routines.col, 15);
  const Snapshot& selection = r.screens[1];
  EXPECT_EQ(selection.Cells(1, 14, 14), "PLOT SELECTION");
  EXPECT_EQ(selection.Cells(5, 2, 21), "1. X BAR AND R CHARTS");
  EXPECT_EQ(selection.Cells(7, 2, 23), "2. CAPABILITY/HISTOGRAM");
  EXPECT_EQ(selection.Cells(9, 2, 27), "3. NORMAL PROBABILITY CHART");
  EXPECT_EQ(selection.Cells(13, 49, 28), "<F2> EXIT   <F10> QUICK EXIT");
  EXPECT_EQ(r.screens[2].Cells(1, 14, 14), "PLOT SELECTION");  // 4 asked again
  EXPECT_EQ(r.screens[2].row, 15);
  EXPECT_EQ(r.screens[2].col, 68);
  EXPECT_EQ(r.screens[3].Cells(1, 14, 13), "PLOT ROUTINES");
  EXPECT_EQ(r.screens[3].Cells(7, 15, 5), Utf8(std::string(5, '\xFE')));  // asked again, empty
  ASSERT_EQ(r.trace.size(), 2u);
  EXPECT_EQ(r.trace[1], "QUALDESK fresh");
}

// After GX has printed the plot, PLOT ROUTINES is back whole with the note of where the page
// went; the next key takes the note away.
TEST(Penchart, ThePlotRoutinesScreenComesBackWithWhereThePageWent) {
  Workspace ws;
  ChartDataSet d = hpgl::test::Ctl25Calculated();
  d.HandOffCode = 2;
  RunResult r = RunPenchart(ws, d, "{Enter}{Enter}1{Enter}2{Enter}1{Enter}{Snap}x{Snap}");
  ASSERT_GE(r.screens.size(), 2u) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(1, 14, 13), "PLOT ROUTINES");
  EXPECT_EQ(r.screens[0].Cells(7, 2, 10), "COMMENT 1:");
  EXPECT_EQ(r.screens[0].Cells(21, 10, 10), "2) PRINTER");
  EXPECT_NE(r.screens[0].Row(25).find("PRINTED: LPT1-0001.png"), std::string::npos)
      << r.screens[0].Row(25);
  EXPECT_EQ(r.screens[1].Row(25).find("PRINTED"), std::string::npos);
  EXPECT_TRUE(ws.Exists("LPT1-0001.png"));
}

// The capability chart on the plotter asks for the number of cells first; 4 and 13 are refused,
// F2 leaves for the PLOT ROUTINES screen.
TEST(Penchart, CellPromptBeforeACapabilityChartOnThePlotter) {
  Workspace ws;
  ChartDataSet d = SubgroupBlock(10, 5);  // 50 readings: 7 cells
  hpgl::test::ComputeSampleStatistics(d);
  RunResult r = RunPenchart(ws, d,
                            "{Enter}{Enter}1{Enter}1{Enter}2{Enter}{Snap}4{Enter}{Snap}"
                            "{Bksp}13{Enter}{Snap}{F2}{Snap}");
  ASSERT_GE(r.screens.size(), 4u) << r.errors;
  const Snapshot& s = r.screens[0];
  EXPECT_EQ(s.Cells(1, 16, 9), "HISTOGRAM");
  EXPECT_EQ(s.Cells(5, 2, 29), "COUNTED SAMPLES X SIZE =  50 ");
  EXPECT_EQ(s.Cells(8, 2, 26), "DEFAULT NO. OF CELLS =  7 ");
  EXPECT_EQ(s.Cells(9, 2, 23), "ENTER   NO. OF CELLS = ");
  EXPECT_EQ(s.Cells(10, 2, 8), "(5 - 12)");
  EXPECT_EQ(s.Cells(14, 49, 15), "<ENTER> DEFAULT");
  EXPECT_EQ(s.row, 9);
  EXPECT_EQ(s.col, 25);
  for (int k : {1, 2}) {
    EXPECT_EQ(r.screens[k].Cells(1, 16, 9), "HISTOGRAM");
    EXPECT_EQ(r.screens[k].col, 25);  // asked again
  }
  EXPECT_EQ(r.screens[3].Cells(1, 14, 13), "PLOT ROUTINES");
}

// The menu by data kind: the control chart is item 1 for subgrouped and moving-range data;
// capability data have no item 1, so 1 and 2 are the capability and normal charts and 3 is
// refused.
TEST(Penchart, PlotSelectionByDataKind) {
  struct Case {
    const char* kind;
    const char* row5;
    int capabilityRow, normalRow;
    const char* capability;
    const char* normal;
  } cases[] = {
      {"CTL", "1. X BAR AND R CHARTS", 7, 9, "2. CAPABILITY/HISTOGRAM",
       "3. NORMAL PROBABILITY CHART"},
      {"MVG", "1. MOVING RANGE      ", 7, 9, "2. CAPABILITY/HISTOGRAM",
       "3. NORMAL PROBABILITY CHART"},
      {"CAP", "                     ", 6, 8, "1. CAPABILITY/HISTOGRAM",
       "2. NORMAL PROBABILITY CHART"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Workspace ws;
    ChartDataSet d = SubgroupBlock(10, 5);
    d.DataKind = c.kind;
    RunResult r = RunPenchart(ws, d, "{Enter}{Enter}1{Enter}2{Enter}{Snap}4{Enter}{Snap}{F10}");
    ASSERT_GE(r.screens.size(), 2u) << r.errors;
    const Snapshot& s = r.screens[0];
    EXPECT_EQ(s.Cells(5, 2, 21), c.row5);
    EXPECT_EQ(s.Cells(c.capabilityRow, 2, 23), c.capability);
    EXPECT_EQ(s.Cells(c.normalRow, 2, 27), c.normal);
    EXPECT_EQ(r.screens[1].Cells(1, 14, 14), "PLOT SELECTION");  // 4 is refused
    EXPECT_EQ(r.screens[1].col, 68);
    EXPECT_EQ(r.trace.back(), "QUALDESK fresh");
  }
  // With capability data 3 names no chart either.
  Workspace ws;
  ChartDataSet d = SubgroupBlock(10, 5);
  d.DataKind = "CAP";
  RunResult r = RunPenchart(ws, d, "{Enter}{Enter}1{Enter}2{Enter}3{Enter}{Snap}{F10}");
  ASSERT_GE(r.screens.size(), 1u) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(1, 14, 14), "PLOT SELECTION");
  EXPECT_EQ(r.screens[0].col, 68);
}

// A pseudo-terminal stands in for the plotter's serial line: the bytes that arrive are the chart
// exactly as the fixture has it.
TEST(Penchart, InteractivePlotReachesThePlotter) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::string slave = ::ptsname(master);
  int keepOpen = ::open(slave.c_str(), O_RDWR | O_NOCTTY);  // the line stays up between opens
  std::string received;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    char buf[4096];
    while (!done) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) received.append(buf, static_cast<size_t>(n));
    }
  });
  Workspace ws;
  ChartDataSet d = MvgDeletedSkipped();
  d.HandOffCode = 2;
  RunResult r = RunPenchart(ws, d, "BORE 2{Enter}{Enter}3{Enter}1{Enter}1{Enter}{Snap}{F2}",
                            {{"SUITE_COM1", slave}});
  ::usleep(200 * 1000);
  done = true;
  reader.join();
  ::close(keepOpen);
  ::close(master);
  EXPECT_EQ(received, ReadSource("src/hpgl/testdata/mvg_deleted_skipped.plt")) << r.errors;
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(r.screens[0].Cells(1, 14, 13), "PLOT ROUTINES");  // back for the next plot
  EXPECT_FALSE(ws.Exists("PLOT.PLT"));
  ASSERT_GE(r.trace.size(), 2u);
  EXPECT_EQ(r.trace[1], "MRVIEW kept");
}

// SPCVIEW's key E on the Xbar and R charts: PENCHART draws them to the plot file, GX prints the
// page, the plot file goes and SPCVIEW is back.
TEST(Penchart, EnhancedPrintoutFromTheReportProgram) {
  Workspace ws;
  ChartDataSet d = hpgl::test::Ctl25Calculated();
  ws.Write("block.txt", WriteChartBlock(d));
  RunResult r = ws.Run("SPCVIEW", "2{Enter}{Enter}E", {}, {"--block", "block.txt"});
  ASSERT_EQ(r.trace.size(), 3u) << r.errors;
  EXPECT_EQ(r.trace[1], "PENCHART kept");
  EXPECT_EQ(r.trace[2].substr(0, 8),
            "SPCVIEW ");  // SPCVIEW notes its start before taking the block
  EXPECT_EQ(r.Last().program, "SPCVIEW");
  EXPECT_EQ(r.Last().Cells(1, 13, 16), "REPORT SELECTION");
  EXPECT_FALSE(ws.Exists("PLOT.PLT"));
  EXPECT_TRUE(ws.Exists("PLOT.GX"));
  EXPECT_TRUE(ws.Exists("LPT1-0001.png"));
  EXPECT_FALSE(ws.Exists("LPT1-0002.png"));
  EXPECT_EQ(r.errors, "");
}

// A printout that GX or GXMONO cannot make is not taken for a printed page: the failure shows on
// row 25 as a device error and F10 prints again. F2 goes back to the report program with the
// block, the plot file left; in GXMONO it goes on without the printout, back to the report
// program.
TEST(Penchart, AFailedPrintoutIsShownAndRetried) {
  const std::string kError = "DEVICE ERROR, CORRECT AND PRESS <F10> RETRY  OR <F2> EXIT ";
  struct Case {
    std::string name, displayType, keys;
    int column;    // where row 25 says so
    bool printed;  // the page reached the printer after F10
    bool plotFileLeft;
  } cases[] = {
      {"GX, printer that fails once", "C", "{Snap}x{F10}", 3, true, false},
      {"no GX", "C", "{Snap}{F2}", 3, false, true},
      {"GXMONO, printer that fails once", "H", "{Snap}x{F10}{Snap}x", 2, true, false},
      {"GXMONO, printout given up", "H", "{Snap}{F2}{Snap}x", 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.CaptureProgram("SPCVIEW");
    if (c.name == "no GX") ws.RemovePrograms({"GX"});
    WriteFlakyPrinter(ws, "printed.png");
    ChartDataSet d = hpgl::test::Ctl25Calculated();
    d.HandOffCode = 201;
    d.DisplayType = c.displayType;
    RunResult r = RunPenchart(ws, d, c.keys,
                              {{"SUITE_PRINTER", "|flakyprinter"},
                               {"PATH", ws.dir() + ":" + std::string(std::getenv("PATH"))}});
    ASSERT_FALSE(r.screens.empty()) << r.errors;
    EXPECT_EQ(r.screens[0].Cells(25, c.column, static_cast<int>(kError.size())), kError);
    if (c.displayType == "H" && !c.printed) {
      ASSERT_GE(r.screens.size(), 2u);
      EXPECT_EQ(r.screens[1].Cells(25, 2, 39), "NOT PRINTED.  PRESS ANY KEY TO CONTINUE");
    }
    EXPECT_EQ(ws.Exists("printed.png"), c.printed);
    if (c.printed) {
      EXPECT_EQ(ws.Read("printed.png").substr(1, 3), "PNG");
    }
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back(), "SPCVIEW kept");
    EXPECT_EQ(Received(ws, "SPCVIEW").HandOffCode, 2);
    EXPECT_EQ(ws.Exists("PLOT.PLT"), c.plotFileLeft);
  }
}

// On the monochrome graphics adapter the plot file is left for GXMONO, which shows the page until
// a key, prints it, deletes the file and goes back to the report program with the block.
TEST(Penchart, MonochromeAdapterHandsThePlotToGxmono) {
  Workspace ws;
  ws.CaptureProgram("MRVIEW");
  ChartDataSet d = MvgDeletedSkipped();
  d.DisplayType = "H";
  d.HandOffCode = 201;
  RunResult r = RunPenchart(ws, d, "{Snap}x");
  ASSERT_EQ(r.trace.size(), 3u) << r.errors;
  EXPECT_EQ(r.trace[1], "GXMONO kept");
  EXPECT_EQ(r.trace[2], "MRVIEW kept");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(r.screens[0].program, "GXMONO");
  EXPECT_EQ(r.screens[0].graphics, "720x348");
  EXPECT_TRUE(ws.Exists("LPT1-0001.png"));
  EXPECT_FALSE(ws.Exists("PLOT.PLT"));
  EXPECT_EQ(Received(ws, "MRVIEW").HandOffCode, 2);
}

// A request draws without comments at pen speed 0: the plot file left for GXMONO is the fixture
// drawn that way, byte for byte.
TEST(Penchart, RequestWritesThePlotFileAsTheFixtureHasIt) {
  Workspace ws;
  ws.CaptureProgram("GXMONO");
  ChartDataSet d = hpgl::test::Ctl26Specified();
  d.DisplayType = "H";
  d.HandOffCode = 201;
  RunResult r = RunPenchart(ws, d, "");
  ASSERT_EQ(r.trace.size(), 2u) << r.errors;
  EXPECT_EQ(r.trace[1], "GXMONO kept");
  EXPECT_EQ(ws.Read("PLOT.PLT"), ReadSource("src/hpgl/testdata/ctl26_specified_hidden.plt"));
  EXPECT_EQ(Received(ws, "GXMONO").HandOffCode, 201);  // unchanged: GXMONO goes back itself
}

// GX on its own: the page goes to the printer as a PNG, piped to a printer command or written
// beside the printer file; OUT is an SVG drawing. (Its geometry against the reference renderer:
// gx_geometry_test.cc.)
TEST(Penchart, GxPrintsThePageAndKeepsADrawing) {
  for (bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "printer command" : "printer file");
    Workspace ws;
    ws.Write("PLOT.PLT", ReadSource("src/hpgl/testdata/ctl25_calculated_shown.plt"));
    std::map<std::string, std::string> env;
    if (piped) env["SUITE_PRINTER"] = "|tee " + ws.PathOf("piped.png");
    RunResult r = ws.Run("GX", "", env, {"PLOT.PLT", "PLOT.GX"});
    EXPECT_EQ(r.status, 0) << r.errors;
    Bitmap page;
    ASSERT_TRUE(DecodePng(ws.Read(piped ? "piped.png" : "LPT1-0001.png"), page));
    EXPECT_GT(page.width, 1400);  // 150 dots an inch across the 10-inch page
    EXPECT_GT(page.width, page.height);
    // The drawing has the pens in their colours: the frame black, the chart's scales red (pen 2),
    // the limits green (3) and the points blue (4).
    const std::string svg = ws.Read("PLOT.GX");
    for (const char* pen : {"#000000", "#d01010", "#108a10", "#1030d0"})
      EXPECT_NE(svg.find(std::string("stroke=\"") + pen + "\""), std::string::npos) << pen;
    EXPECT_EQ(ws.Read("PLOT.GX").substr(0, 5), "<?xml");
    EXPECT_NE(ws.Read("PLOT.GX").find("<svg"), std::string::npos);
    EXPECT_TRUE(ws.Exists("PLOT.PLT"));  // GX leaves the plot file to its caller
  }
}

// GX's drawing holds the whole page: rendered on its own, the frame's top line (above the
// plotter's y = 0, with the title and the DATE line under it) and its bottom line both show.
TEST(Penchart, GxDrawingShowsTheWholePage) {
  Workspace ws;
  ws.Write("PLOT.PLT", ReadSource("src/hpgl/testdata/ctl25_calculated_shown.plt"));
  RunResult r = ws.Run("GX", "", {}, {"PLOT.PLT", "PLOT.GX"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string png = ws.PathOf("drawing.png");
  ASSERT_EQ(
      std::system(("rsvg-convert -b white -w 3000 -o '" + png + "' '" + ws.PathOf("PLOT.GX") + "'")
                      .c_str()),
      0);
  Bitmap page;  // set: lighter than mid-grey, so ink is clear
  ASSERT_TRUE(DecodePng(ws.Read("drawing.png"), page));
  auto inkInRows = [&](int from, int to) {
    int ink = 0;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < page.width; ++x) ink += page.At(x, y) ? 0 : 1;
    return ink;
  };
  const int band = page.height / 100;
  EXPECT_GT(inkInRows(0, band), page.width / 2);  // the top line of the frame
  EXPECT_GT(inkInRows(page.height - band, page.height), page.width / 2);
  EXPECT_GT(inkInRows(band, page.height / 20), 0);  // the title and the date
}

// A plot that GX cannot draw (status 1, as for a plot without a drawing) is no printer fault to
// retry: row 25 says so until a key, and the block goes back to the report program as it came.
TEST(Penchart, APlotGxCannotDrawIsSaidSoAndNotRetried) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ChartDataSet d = hpgl::test::Ctl25Calculated();
  d.HandOffCode = 201;
  ws.RemovePrograms({"GX"});
  const std::string gx = ws.ProgramDir() + "/GX";
  std::ofstream(gx) << "#!/bin/sh\necho 'GX: PLOT.PLT: no drawing in the plot' >&2\nexit 1\n";
  std::filesystem::permissions(gx, std::filesystem::perms::owner_all);
  RunResult r = RunPenchart(ws, d, "{Snap}x");
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_EQ(NoteOf(r.screens[0]), "PLOT COULD NOT BE DRAWN");
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace.back(), "SPCVIEW kept");
  EXPECT_EQ(Received(ws, "SPCVIEW").HandOffCode, 2);
  EXPECT_FALSE(ws.Exists("LPT1-0001.png"));
  EXPECT_FALSE(ws.Exists("PLOT.PLT"));
}

// The plot file and GX's drawing planted as another user's links in a shared sticky folder: the
// links are replaced, never followed, so the files they point to stay as they were, and the plot
// is printed.
TEST(Penchart, PlotFilesPlantedAsLinksAreReplacedNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser to make";
  constexpr uid_t kNobody = 65534;
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ::chmod(ws.dir().c_str(), 01777);
  for (const char* name : {"PLOT.PLT", "PLOT.GX"}) {
    const std::string mine = std::string("MINE-") + name;
    ws.Write(mine, "private");
    ::chmod(ws.PathOf(mine).c_str(), 0600);
    std::filesystem::create_symlink(ws.PathOf(mine), ws.PathOf(name));
    ASSERT_EQ(::lchown(ws.PathOf(name).c_str(), kNobody, kNobody), 0);
  }
  ChartDataSet d = hpgl::test::Ctl25Calculated();
  d.HandOffCode = 201;
  RunResult r = RunPenchart(ws, d, "");
  ::chmod(ws.dir().c_str(), 0700);
  ASSERT_FALSE(r.trace.empty()) << r.errors;
  EXPECT_EQ(r.trace.back(), "SPCVIEW kept");
  EXPECT_EQ(ws.Read("MINE-PLOT.PLT"), "private");
  EXPECT_EQ(ws.Read("MINE-PLOT.GX"), "private");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(ws.PathOf("PLOT.PLT"))));
  EXPECT_FALSE(std::filesystem::is_symlink(ws.PathOf("PLOT.GX")));
  EXPECT_NE(ws.Read("PLOT.GX").find("<svg"), std::string::npos);
  EXPECT_TRUE(ws.Exists("LPT1-0001.png"));
}

// Two sessions plotting in one working folder at the same moment, many times: each prints its
// own chart (the page the same as when it plots alone), and both go back to their report program.
TEST(Penchart, TwoSessionsInOneFolderEachPrintTheirOwnPlot) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ws.CaptureProgram("MRVIEW");
  ChartDataSet a = hpgl::test::Ctl25Calculated();
  ChartDataSet b = MvgDeletedSkipped();
  a.HandOffCode = b.HandOffCode = 201;
  ws.Write("A.blk", WriteChartBlock(a));
  ws.Write("B.blk", WriteChartBlock(b));
  for (const char* folder : {"A", "B", "soloA", "soloB"})
    std::filesystem::create_directory(ws.PathOf(folder));
  for (const char* session : {"A", "B"}) {
    ws.Run("PENCHART", "",
           {{"SUITE_PRINTER", ws.PathOf(std::string("solo") + session + "/LPT1.PRN")}},
           {"--block", std::string(session) + ".blk"});
  }
  const std::string alone[] = {ws.Read("soloA/LPT1-0001.png"), ws.Read("soloB/LPT1-0001.png")};
  ASSERT_NE(alone[0], "");
  ASSERT_NE(alone[0], alone[1]);
  constexpr int kRounds = 40;
  RunResult r = ws.Run("/bin/sh", "", {},
                       {"-c",
                        "i=0; while [ $i -lt " + std::to_string(kRounds) +
                            " ]; do SUITE_PRINTER=A/LPT1.PRN \"$0\" --block A.blk & "
                            "SUITE_PRINTER=B/LPT1.PRN \"$0\" --block B.blk; wait; i=$((i+1)); done",
                        ws.ProgramDir() + "/PENCHART"});
  EXPECT_EQ(std::count(r.trace.begin(), r.trace.end(), "SPCVIEW kept"), kRounds) << r.errors;
  EXPECT_EQ(std::count(r.trace.begin(), r.trace.end(), "MRVIEW kept"), kRounds) << r.errors;
  for (int s = 0; s < 2; ++s) {
    const std::string folder = s == 0 ? "A" : "B";
    int pages = 0, theirOwn = 0;
    for (const auto& e : std::filesystem::directory_iterator(ws.PathOf(folder))) {
      if (e.path().extension() != ".png") continue;
      ++pages;
      theirOwn += ws.Read(folder + "/" + e.path().filename().string()) == alone[s];
    }
    EXPECT_EQ(pages, kRounds) << folder;
    EXPECT_EQ(theirOwn, kRounds) << folder;
  }
  EXPECT_FALSE(ws.Exists("PLOT.PLT"));
}

// GX on its own: a plot it cannot draw is reported with status 1 and nothing is printed.
TEST(Penchart, GxRefusesPlotsItCannotDraw) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
    const char* message;
  } cases[] = {
      {"missing", nullptr, "GX: PLOT.PLT: No such file or directory"},
      {"no drawing", "this is no plot", "GX: PLOT.PLT: no drawing in the plot"},
      {"the pen put away", "IN;SP1;SP0;PA0,0;PD100,100;LBTEXT\x03", "no drawing in the plot"},
      {"blanks for labels",
       "IN;SP1;PA0,0;LB   \x03"
       "CP;LB\x03",
       "no drawing in the plot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    if (c.content) ws.Write("PLOT.PLT", c.content);
    RunResult r = ws.Run("GX", "", {}, {"PLOT.PLT", "PLOT.GX"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_FALSE(ws.Exists("LPT1-0001.png"));
    EXPECT_FALSE(ws.Exists("PLOT.GX"));
  }
}

// GXMONO with a printer command that hangs: Esc ends the command and the page is not printed.
TEST(Penchart, GxmonoEscStopsAHangingPrinter) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ChartDataSet d = hpgl::test::Ctl25Calculated();
  d.HandOffCode = 201;
  d.DisplayType = "H";
  RunResult r = RunPenchart(ws, d, "{Esc}{Snap}x", {{"SUITE_PRINTER", "|sleep 600"}});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_EQ(r.screens[0].program, "GXMONO");
  EXPECT_EQ(r.screens[0].Cells(25, 2, 39), "NOT PRINTED.  PRESS ANY KEY TO CONTINUE");
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace.back(), "SPCVIEW kept");
}

// A plotter line that cannot be opened is a device error: F10 tries again, F2 goes back to the
// report program with the block.
TEST(Penchart, PlotterErrorOffersRetryOrExit) {
  Workspace ws;
  ws.CaptureProgram("MRVIEW");
  ChartDataSet d = MvgDeletedSkipped();
  d.HandOffCode = 2;
  RunResult r = RunPenchart(ws, d, "{Enter}{Enter}1{Enter}1{Enter}1{Enter}{Snap}{F10}{Snap}{F2}",
                            {{"SUITE_COM1", ws.PathOf("no-such-line")}});
  ASSERT_GE(r.screens.size(), 2u) << r.errors;
  for (int k : {0, 1}) {
    const std::string message = "DEVICE ERROR, CORRECT AND PRESS <F10> RETRY  OR <F2> EXIT ";
    EXPECT_EQ(r.screens[k].Cells(25, 3, static_cast<int>(message.size())), message);
  }
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.trace.size(), 2u);
  EXPECT_EQ(r.trace.back(), "MRVIEW kept");
  ChartDataSet back = Received(ws, "MRVIEW");
  EXPECT_EQ(back.HandOffCode, 2);
  EXPECT_EQ(back.ActiveCount, d.ActiveCount);
}

// A block the plotting program cannot use: the reason on the screen, a key, and back to the data
// manager, with the block as it came (CellOptions included) when it could be read, fresh when not.
TEST(Penchart, UnusableBlockIsRefusedOnTheScreen) {
  struct Case {
    std::string name;
    std::string shared;     // the hand-off block's text ("" for none)
    std::string blockFile;  // a --block FILE's text ("" for none)
    std::string reason;
    bool passedOn;
  } cases[] = {
      {"no block", "", "", "NO DATA SET WAS HANDED OVER.", false},
      {"damaged", "CHARTDATASET 1\nNoSuchField 3\n", "", "shared block: line 2", false},
      {"damaged file", "", "CHARTDATASET 1\nStudyNo 70000\n", "block.txt: line 2", false},
      // A long reason is broken between words over the next rows.
      {"missing file", "", "-", "a folder with a long name that no user of the plots", false},
      {"no characteristic", "CHARTDATASET 1\nStudyNo 3\nCellOptions \" 9/ 0/ 0/ 0/ 0/ 0/\"\n", "",
       "NO CHARACTERISTIC IS LOADED IN THE DATA SET.", true},
      {"counts beyond the arrays", "", "", "THE SAMPLE SIZE IS OUTSIDE 1 TO 6.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.CaptureProgram("CHARTMGR");
    std::string shared = c.shared;
    if (c.name == "counts beyond the arrays") {
      ChartDataSet d = SubgroupBlock(10, 5);
      d.SubgroupSize = 9;
      d.CellOptions = " 7/ 0/ 0/ 0/ 0/ 0/";
      shared = WriteChartBlock(d);
    }
    std::map<std::string, std::string> env;
    if (!shared.empty()) env["SUITE_SHARED"] = ws.PutSharedBlock(shared);
    std::vector<std::string> arguments;
    if (c.blockFile == "-") {
      arguments = {"--block",
                   "a folder with a long name that no user of the plots has made/block.txt"};
    } else if (!c.blockFile.empty()) {
      ws.Write("block.txt", c.blockFile);
      arguments = {"--block", "block.txt"};
    }
    RunResult r = ws.Run("PENCHART", "{Snap} ", env, arguments);
    EXPECT_EQ(r.status, 0) << r.errors;
    ASSERT_FALSE(r.screens.empty());
    const Snapshot& s = r.screens[0];
    EXPECT_EQ(s.program, "PENCHART");
    EXPECT_EQ(s.Cells(10, 3, 42), "THE PLOT PROGRAM CANNOT USE THIS DATA SET:");
    EXPECT_NE(s.Row(12).find(c.reason), std::string::npos) << s.Row(12);
    if (c.blockFile == "-") {
      const std::string first =
          "a folder with a long name that no user of the plots has made/block.txt: File";
      EXPECT_EQ(s.Cells(12, 3, 78), first + std::string(78 - first.size(), ' '));
      EXPECT_EQ(s.Cells(13, 1, 14), "  not found   ");
    }
    EXPECT_EQ(s.Cells(16, 3, 44), "PRESS ANY KEY TO RETURN TO THE DATA MANAGER.");
    ASSERT_EQ(r.trace.size(), 2u);
    EXPECT_EQ(r.trace[1], c.passedOn ? "CHARTMGR kept" : "CHARTMGR fresh");
    if (c.passedOn) {
      ChartDataSet given;
      std::string message;
      ASSERT_TRUE(ReadChartBlock(shared, given, message));
      EXPECT_EQ(WriteChartBlock(Received(ws, "CHARTMGR")), WriteChartBlock(given));
    }
    if (!c.blockFile.empty() && c.blockFile != "-") {
      EXPECT_EQ(ws.Read("block.txt"), c.blockFile);
    }
    EXPECT_FALSE(ws.Exists("PLOT.PLT"));
  }
}

// Anything else ends the program after the system-error line: here the report program to go back
// to is missing.
TEST(Penchart, SystemErrorEndsTheProgram) {
  Workspace ws;
  ws.RemovePrograms({"MRVIEW"});
  ChartDataSet d = MvgDeletedSkipped();
  d.HandOffCode = 201;
  RunResult r = RunPenchart(ws, d, "{Snap}x", {{"SUITE_SCREEN_COLOURS", "1"}});
  ASSERT_GE(r.screens.size(), 1u) << r.errors;
  const Snapshot& s = r.screens[0];
  const std::string start = "SYSTEM ERROR #  53  AT LINE # ";
  EXPECT_EQ(s.Cells(25, 3, static_cast<int>(start.size())), start);
  EXPECT_NE(s.Row(25).find(".  PRESS ANY KEY TO EXIT."), std::string::npos) << s.Row(25);
  EXPECT_EQ(s.Fg(25, 3), 10);  // the frame colours
  EXPECT_EQ(s.Bg(25, 3), 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.trace.size(), 1u);
}

}  // namespace
}  // namespace suite::test
