// The report program of the control-chart half through the real binaries: started from a block
// file (SPCVIEW --block FILE), with capture programs in place of the programs it hands over to,
// so each hand-off is checked through the block the started program receives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "charts/action_codes.h"
#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "charts/chart_statistics.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::test {
namespace {

namespace fs = std::filesystem;

// A "CTL" characteristic of `samples` samples of 3, all counted, with calculated limits.
ChartDataSet CtlBlock(int samples = 9) {
  // The tests change single fields of this block to reach a case, so its values have to keep the
  // ordinary roads open: enough counted samples for each report, a further characteristic to go
  // to, and a data kind with the eight-item menu.
  ChartDataSet b;
  b.VolumeName = "VOL1";
  b.PartFileNo = 3;
  b.StudyNo = 12;
  b.PartNo = "P-100";
  b.Identification = "SHAFT";
  b.HeaderLabel1 = "MACHINE";
  b.HeaderValue1 = "LATHE 4";
  b.HeaderLabel3 = "OPERATOR";
  b.HeaderValue3 = "J. DOE";
  b.CharacteristicNo = 1;
  // With characteristic 1 of 2 loaded there is a next one for F1 to ask for. The test of the last
  // characteristic sets CharacteristicNo to 2 instead of lowering this count.
  b.CharacteristicCount = 2;
  b.FirstSampleNo = 1;
  b.LastSampleNo = static_cast<int16_t>(samples);
  b.PeriodFrom = "01-05-2026";
  b.PeriodTo = "01-30-2026";
  b.DisplayType = "C";
  b.PaletteType = "C";
  b.ReportTitle = "SHAFT DIAMETER STUDY";
  b.HandOffCode = 2;
  b.DataKind = "CTL";
  b.CharMeasured = "DIAMETER";
  b.Units = "MM";
  b.Nominal = 10.0f;
  b.UpperTolerance = 0.5f;
  b.LowerTolerance = 0.25f;
  b.IntegerDigits = 3;
  b.DecimalDigits = 2;
  // Left as not given so that the charts work from calculated limits. The division-by-zero test
  // puts real values here to send the Xbar and R charts down the road of specified limits.
  b.SpecLclXbar = kNotGiven;
  b.SpecLowerLimitInd = kNotGiven;
  b.SigmaMethod = "E";
  // Two characters on purpose: the report program cuts the field to its first one, and a
  // one-character value would not show whether the cut took place.
  b.DisplayFlags = "TN";
  b.SampleCount = static_cast<int16_t>(samples);
  // The count check looks at this field and not at SampleCount, so a test can lower it alone and
  // keep the nine filled samples.
  b.ActiveCount = static_cast<int16_t>(samples);
  b.SubgroupSize = 3;
  b.DefaultCells = 5;
  // Samples and measurements count from 1. With samples = 0 the loop is passed over, which is how
  // CapBlock gets a block without any subgroup samples.
  for (int s = 1; s <= samples; ++s) {
    b.SampleDate[s] = "01-" + std::string(s < 10 ? "0" : "") + std::to_string(s) + "-26";
    b.SampleTime[s] = "08:00";
    b.SampleStatus[s] = "T";
    for (int j = 1; j <= 3; ++j) {
      // The remainder runs from 0 to 4, so values lie between 9.75 and 10.25 in steps of 0.125,
      // which a float holds exactly. Sample 1 gives remainders 0, 3 and 1, that is 9.75, 10.125
      // and 9.875: average 9.92 and range 0.375, the figures the data table test looks for after
      // rounding. Changing this formula changes the printed fixtures and the batch findings too.
      b.Measurement[s][j] = 10.0f + 0.125f * static_cast<float>((s * 7 + j * 3) % 5) - 0.25f;
    }
  }
  // Has to follow the loop, as it works on the measurements. The two overall averages below are
  // set by hand and do not come from the samples: the sample ranges are 0.375 or 0.5, so each lies
  // above the AverageRange of 0.25, and the batch test counts on the runs this makes.
  hpgl::test::ComputeSampleAveragesAndRanges(b);
  b.GrandAverage = 10.0f;
  b.AverageRange = 0.25f;
  FillFactorTable(b);
  return b;
}

// A "CAP" characteristic with `readings` readings.
ChartDataSet CapBlock(int readings) {
  // Starts from the other kind of block for the shared header fields, with no samples, and then
  // replaces what differs for single readings.
  ChartDataSet b = CtlBlock(0);
  b.DataKind = "CAP";
  b.SubgroupSize = 1;
  b.ActiveCount = static_cast<int16_t>(readings);
  // Capped because the report program refuses a sample count above 100, while ActiveCount carries
  // the full number. For 101 readings SampleCount is 100 and ActiveCount 101, which gives the
  // reading table its second page.
  b.SampleCount = static_cast<int16_t>(std::min(readings, 100));
  b.Nominal = kNotGiven;
  b.UpperTolerance = 10.75f;
  b.LowerTolerance = kNotGiven;
  b.FirstSampleNo = 1;
  b.LastSampleNo = static_cast<int16_t>(readings);
  b.SampleDate[1] = "02-14-2026";
  b.SampleComment[1] = "NEW TOOL";
  // The value starts again at 9.50 with each multiple of 97, so a reading can be told from its
  // number: reading 1 is 9.51, reading 97 is 9.50, reading 98 is 9.51 again and reading 101 is
  // 9.54. The page tests look for exactly these.
  for (int m = 1; m <= readings; ++m) b.Reading[m] = 9.5f + 0.01f * static_cast<float>(m % 97);
  return b;
}

// Points into the source tree and not the working folder, so a fixture written through this path
// replaces the one the tests compare with.
std::string FixturePath(const std::string& name) {
  return std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/spcview/" + name;
}

// Binary mode keeps the carriage returns and form feeds of a printout as they are. A fixture that
// cannot be opened comes back as an empty string, so it shows up as a failed comparison and not as
// an error of its own.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A working folder with capture programs in place of every program the report program starts.
struct Session {
  Workspace ws;
  Session() {
    // The capture programs have to be in place before Run, since a hand-off starts whatever
    // program of that name it finds. Tests of a failing start take one away again after the
    // session is made.
    for (const char* p : {"CHARTMGR", "CPKVIEW", "PENCHART", "QUALDESK"}) ws.CaptureProgram(p);
  }
  // The keys are one script for the whole run, and each {Snap} in it records a screen. If the
  // script ends while the program still waits for a key, the run ends with status 3 and the screen
  // of that moment is added, so three snaps give four screens. If the program leaves by a hand-off
  // first, three snaps give three.
  RunResult Run(const ChartDataSet& block, const std::string& keys,
                const std::map<std::string, std::string>& env = {}) {
    // The block goes through the text form on its way in and again on its way to the started
    // program, so a field that the text form lost would show up in the comparisons.
    ws.Write("block.txt", WriteChartBlock(block));
    return ws.Run("SPCVIEW", keys, env, {"--block", "block.txt"});
  }
  // The block a capture program received.
  ChartDataSet Received(const std::string& program) { return CapturedBlock(ws, program); }
};

// ---------------------------------------------------------------------------------------------
// Menu

TEST(SpcviewMenu, ItemsByDataKind) {
  // Rows are screen rows, and an empty text means that the row must be blank. "CAP" has no charts
  // by sample, so its items move up and take other numbers. "XYZ" stands for a kind the menu does
  // not know, which gets the same list as "CTL".
  struct Case {
    const char* kind;
    std::vector<std::pair<int, std::string>> rows;
  } cases[] = {
      {"CTL",
       {{5, "1. DATA TABLE"},
        {6, "2. X BAR AND R CHARTS"},
        {7, "3. INDIVIDUAL MEASUREMENTS CHART"},
        {8, "4. HISTOGRAM"},
        {9, "5. CAPABILITY"},
        {10, "6. NORMAL PROBABILITY CHART"},
        {11, "7. HP PLOTTING, PLOTTER/PRINTER"},
        {12, "8. BATCH REPORTING"}}},
      {"CAP",
       {{5, "1. DATA TABLE"},
        {6, "2. HISTOGRAM"},
        {7, "3. CAPABILITY"},
        {8, "4. NORMAL PROBABILITY CHART"},
        {9, ""},
        {11, ""},
        {12, ""}}},
      {"XYZ", {{6, "2. X BAR AND R CHARTS"}, {12, "8. BATCH REPORTING"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Session s;
    // The data have to suit the kind, so "CAP" gets readings. The kind is then written over the
    // block, which is how the unknown "XYZ" comes to sit on ordinary samples.
    ChartDataSet b = c.kind == std::string("CAP") ? CapBlock(30) : CtlBlock();
    b.DataKind = c.kind;
    RunResult r = s.Run(b, "", {{"SUITE_SCREEN_COLOURS", "1"}});
    // No keys at all: the program draws the menu, finds the script at its end and stops there,
    // which leaves the menu as the last screen.
    EXPECT_EQ(r.status, 3);
    const Snapshot& m = r.Last();
    EXPECT_EQ(m.Cells(1, 13, 16), "REPORT SELECTION");
    EXPECT_EQ(m.Cells(1, 2, 3), c.kind);
    for (const auto& [row, text] : c.rows) {
      // Padding to the full 46 columns also proves that nothing else stands behind the text. The
      // subtraction is unsigned, so a text added to the table must not be longer than 46
      // characters.
      std::string expected = text + std::string(46 - text.size(), ' ');
      EXPECT_EQ(m.Cells(row, 2, 46), expected) << row;
    }
    EXPECT_EQ(m.Cells(13, 49, 24), "<F1> NEXT CHARACTERISTIC");
    EXPECT_EQ(m.Cells(14, 49, 28), "<F2> EXIT   <F10> QUICK EXIT");
    EXPECT_EQ(m.Cells(16, 49, 16), "ENTER SELECTION:");
    EXPECT_EQ(m.Cells(19, 49, 20), "<P> To Print Reports");
    EXPECT_EQ(m.row, 16);
    EXPECT_EQ(m.col, 68);
    EXPECT_EQ(m.Fg(1, 1), 10);
    EXPECT_EQ(m.Bg(5, 2), 9);
  }
}

TEST(SpcviewMenu, RefusedSelectionsAskAgain) {
  // "CAP" takes 1 to 4 (5 is refused), "CTL" 1 to 8 (9 and an empty entry are refused).
  struct Case {
    ChartDataSet block;
    std::string keys, title;
  } cases[] = {
      {CapBlock(30), "5{Enter}{Snap}3{Enter}", "CAPABILITY"},
      {CtlBlock(), "9{Enter}{Snap}{Enter}{Snap}4{Enter}", "HISTOGRAM"},
  };
  for (const auto& c : cases) {
    Session s;
    RunResult r = s.Run(c.block, c.keys);
    ASSERT_GE(r.screens.size(), 2u);
    // The screens before the last are those after a refused entry and must still be the menu. The
    // last one comes after the accepted entry. Writing k + 1 on the left avoids an unsigned wrap
    // if there were no screens.
    for (size_t k = 0; k + 1 < r.screens.size(); ++k)
      EXPECT_EQ(r.screens[k].Cells(1, 13, 16), "REPORT SELECTION");
    EXPECT_EQ(r.Last().Cells(1, 2, 40).find(c.title) != std::string::npos, true) << r.Last().Row(1);
  }
}

// ---------------------------------------------------------------------------------------------
// Hand-offs: the program started, how, and the block it received.

TEST(SpcviewHandOff, EveryMenuRoad) {
  // The item numbers belong to the "CTL" menu. The block goes in with code 2, so 2 is also the
  // value that arrived, while F1 has to change it to 22. In the two option roads the second and
  // third {Enter} accept the offered number of cells and the offered method.
  struct Case {
    std::string name, keys, program;
    int16_t handOffCode;
    std::string reportCode;
    int16_t plotMinimum;
  } cases[] = {
      {"F2 exit", "{F2}", "CHARTMGR", 2, "", 0},
      {"F1 next characteristic", "{F1}", "CHARTMGR", 22, "", 0},
      {"normal probability", "6{Enter}", "CPKVIEW", 2, "NORM", 0},
      {"histogram defaults", "4{Enter}{Enter}{Enter}", "CPKVIEW", 2, "HIS", 0},
      {"capability defaults", "5{Enter}{Enter}{Enter}", "CPKVIEW", 2, "CAP", 0},
      {"hp plotting", "7{Enter}", "PENCHART", 2, "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    ChartDataSet in = CtlBlock();
    RunResult r = s.Run(in, c.keys);
    EXPECT_EQ(r.status, 0) << r.errors;
    // The first trace entry is the report program itself and the second the program it started, so
    // two entries mean exactly one hand-off. This is an ASSERT because the next check reads the
    // second entry.
    ASSERT_EQ(r.trace.size(), 2u);
    EXPECT_EQ(r.trace[1], c.program + " kept");
    ChartDataSet got = s.Received(c.program);
    EXPECT_EQ(got.HandOffCode, c.handOffCode);
    EXPECT_EQ(got.ReportCode, c.reportCode);
    EXPECT_EQ(got.PlotMinimum1, c.plotMinimum);
    EXPECT_EQ(got.PlotMinimum2, c.plotMinimum);
    // DisplayFlags is cut to its first character; nothing else changes but the fields above and
    // the cell options.
    EXPECT_EQ(got.DisplayFlags, "T");
    // The fields a hand-off may change are copied from the received block before the comparison,
    // so the whole-block check fails on a change to any other field. What the cell fields should
    // hold is tested with the cell options.
    ChartDataSet expected = in;
    expected.HandOffCode = got.HandOffCode;
    expected.ReportCode = got.ReportCode;
    expected.PlotMinimum1 = got.PlotMinimum1;
    expected.PlotMinimum2 = got.PlotMinimum2;
    expected.DisplayFlags = "T";
    expected.DefaultCells = got.DefaultCells;
    expected.CellOptions = got.CellOptions;
    EXPECT_TRUE(SameBits(got, expected));
  }
}

TEST(SpcviewHandOff, QuickExitStartsQualdeskFresh) {
  Session s;
  RunResult r = s.Run(CtlBlock(), "{F10}");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.trace.size(), 2u);
  // "fresh" marks a start without a block, where the other roads say "kept". There is therefore no
  // received block to compare here.
  EXPECT_EQ(r.trace[1], "QUALDESK fresh");
  EXPECT_TRUE(s.ws.Exists("QUALDESK.fresh"));
}

TEST(SpcviewHandOff, F1OnTheLastCharacteristicRedrawsTheMenu) {
  Session s;
  ChartDataSet b = CtlBlock();
  // Now equal to CharacteristicCount, so there is no next characteristic to ask for. The single
  // trace entry below shows that the data manager was not started.
  b.CharacteristicNo = 2;
  RunResult r = s.Run(b, "{F1}{Snap}");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.trace.size(), 1u);
  EXPECT_EQ(r.Last().Cells(1, 13, 16), "REPORT SELECTION");
}

// The notice each hand-off shows: the started program is missing, so the start fails and the
// handler's message on row 25 waits for a key with the notice still on the screen.
TEST(SpcviewHandOff, NoticesBeforeTheStart) {
  // Three wordings are shared by several roads. The second text differs in its row as well as in
  // its words, so both are part of the expectation.
  const std::vector<std::pair<int, std::string>> loading = {
      {12, "                           LOADING SELECTED ROUTINE"},
      {14, "                                  PLEASE WAIT"}};
  const std::vector<std::pair<int, std::string>> report = {
      {13, "                                  PLEASE WAIT"},
      {14, "                           LOADING REPORTING PROGRAM"}};
  const std::vector<std::pair<int, std::string>> plain = {
      {13, "                                  PLEASE WAIT"}, {14, ""}};
  struct Case {
    std::string keys, program;
    std::vector<std::pair<int, std::string>> rows;
  } cases[] = {
      {"{F2}", "CHARTMGR", loading},
      {"{F1}", "CHARTMGR", loading},
      {"6{Enter}", "CPKVIEW", report},
      {"7{Enter}", "PENCHART", report},
      {"2{Enter}{Enter}E", "PENCHART", plain},
      {"8{Enter}{Enter}",
       "CPKVIEW",
       {{12, "                                 Please Wait"},
        {14, "                     Loading Capability Reporting Module"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    // This has to come after the session has been made, because its constructor puts the capture
    // program there.
    s.ws.RemovePrograms({c.program});
    RunResult r = s.Run(CtlBlock(), c.keys);
    EXPECT_EQ(r.status, 3);
    const Snapshot& n = r.Last();
    // One more column than the text is compared and must be blank, so a longer text running on
    // from the expected one fails. For an empty text this comes down to the first column of the
    // row.
    for (const auto& [row, text] : c.rows)
      EXPECT_EQ(n.Row(row).substr(0, text.size() + 1), text + " ") << row;
    EXPECT_EQ(n.Row(25).substr(0, 20), "SYSTEM ERROR #  53  ");
  }
}

// ---------------------------------------------------------------------------------------------
// The count check

TEST(SpcviewCountCheck, TooFewCountedSamples) {
  struct Case {
    int active;
    std::string keys;
    bool message;
  } cases[] = {
      {1, "2{Enter}", true},       // the charts need 2
      {1, "6{Enter}", true},       // so do the capability reports
      {0, "1{Enter}", true},       // the data table needs 1
      {1, "1{Enter}{F2}", false},  // one is enough for it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    // Only the counted samples go down, and the block still holds nine. That separates the check
    // on counted samples from one on samples present.
    ChartDataSet b = CtlBlock();
    b.ActiveCount = static_cast<int16_t>(c.active);
    // With a message on the screen, x is ignored and F1 brings the menu back for the second snap.
    // Without one the same keys reach the menu itself, where F1 starts the data manager and the
    // run ends before the second snap. That is why the case without a message asks for one screen
    // and the other for two.
    RunResult r = s.Run(b, c.keys + "{Snap}x{F1}{Snap}");
    ASSERT_GE(r.screens.size(), c.message ? 2u : 1u);
    const Snapshot& m = r.screens[0];
    if (c.message) {
      // The first key is the menu item: item 1, the data table, is content with one counted
      // sample, and the other items tried here need two.
      const int needed = c.keys[0] == '1' ? 1 : 2;
      EXPECT_EQ(m.Cells(21, 49, 30), std::to_string(c.active) + " NON-DELETED SAMPLES         ");
      EXPECT_EQ(m.Cells(22, 49, 30), "MINIMUM NUMBER REQUIRED IS  " + std::to_string(needed) + " ");
      EXPECT_EQ(m.Cells(23, 49, 23), "PRESS <F1> AND RE-ENTER");
      // F1 (after an ignored key) shows the menu again, the message gone.
      EXPECT_EQ(r.screens[1].Cells(1, 13, 16), "REPORT SELECTION");
      EXPECT_EQ(r.screens[1].Cells(21, 49, 30), std::string(30, ' '));
    } else {
      EXPECT_EQ(m.Cells(1, 13, 16), "REPORT SELECTION");
      EXPECT_EQ(m.Cells(21, 49, 30), std::string(30, ' '));
    }
  }
}

TEST(SpcviewCountCheck, PlottingIsNotChecked) {
  Session s;
  ChartDataSet b = CtlBlock();
  // The same count that stops the data table in the test above. Item 7 must hand over all the
  // same.
  b.ActiveCount = 0;
  RunResult r = s.Run(b, "7{Enter}");
  ASSERT_EQ(r.trace.size(), 2u);
  EXPECT_EQ(r.trace[1], "PENCHART kept");
}

// ---------------------------------------------------------------------------------------------
// Bad blocks: a clear message, then back to the data manager with the block as it came.

TEST(SpcviewBadBlock, RefusedWithAMessageAndBackToTheDataManager) {
  // An empty blockText means that the block is built below from CtlBlock with one fault, chosen by
  // the name, so the names are more than labels. passedOn is false where the text cannot be read,
  // since then there is no block to hand back and the data manager is started fresh.
  struct Case {
    std::string name, blockText, reason;
    bool passedOn;
  } cases[] = {
      {"moving-range data", "", "MOVING-RANGE DATA BELONG TO THE MOVING-RANGE PROGRAM.", true},
      {"no characteristic", "CHARTDATASET 1\nStudyNo 3\n",
       "NO CHARACTERISTIC IS LOADED IN THE DATA SET.", true},
      {"sample count", "", "THE SAMPLE COUNT IS OUTSIDE 0 TO 100.", true},
      {"damaged", "CHARTDATASET 1\nNoSuchField 3\n", "block.txt: line 2", false},
      {"volume name", "", "VOLUME NAME IS NOT A PLAIN NAME", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    ChartDataSet b = CtlBlock();
    if (c.name == "moving-range data") b.DataKind = "MVG";
    // One more than the highest count accepted.
    if (c.name == "sample count") b.SampleCount = 101;
    if (c.name == "volume name") {
      b.VolumeName = "../ETC";
      // Already a single character, so cutting the field to its first character leaves this block
      // equal to the one given, and the comparison at the end holds.
      b.DisplayFlags = "T";
    }
    // The text is kept because it is used three times: as the input, as the source of the expected
    // block, and to show at the end that the file was not written over.
    std::string text = c.blockText.empty() ? WriteChartBlock(b) : c.blockText;
    s.ws.Write("block.txt", text);
    // The snap takes the message, and the space after it is the key that the message waits for.
    RunResult r = s.ws.Run("SPCVIEW", "{Snap} ", {}, {"--block", "block.txt"});
    EXPECT_EQ(r.status, 0) << r.errors;
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(r.screens[0].Cells(10, 3, 44), "THE REPORT PROGRAM CANNOT USE THIS DATA SET:");
    EXPECT_NE(r.screens[0].Row(12).find(c.reason), std::string::npos) << r.screens[0].Row(12);
    ASSERT_EQ(r.trace.size(), 2u);
    if (c.passedOn) {
      EXPECT_EQ(r.trace[1], "CHARTMGR kept");
      ChartDataSet given;
      std::string message;
      // The expected block is read from the same text instead of being taken from b. Two of the
      // cases give their text directly, and in a short text such as the one with StudyNo alone the
      // remaining fields take what the reader gives them.
      ASSERT_TRUE(ReadChartBlock(text, given, message));
      EXPECT_TRUE(SameBits(s.Received("CHARTMGR"), given));
    } else {
      EXPECT_EQ(r.trace[1], "CHARTMGR fresh");
    }
    // The block file given on the command line is left as it was.
    EXPECT_EQ(s.ws.Read("block.txt"), text);
  }
}

TEST(SpcviewBadBlock, StartedWithoutABlock) {
  Session s;
  RunResult r = s.ws.Run("SPCVIEW", "{Snap} ");
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(r.screens[0].Row(12).find("NO DATA SET WAS HANDED OVER"), std::string::npos);
  ASSERT_EQ(r.trace.size(), 2u);
  EXPECT_EQ(r.trace[1], "CHARTMGR fresh");
}

}  // namespace
}  // namespace suite::test

namespace suite::test {
namespace {

// The "CTL" block of the data-table fixtures: nine samples of 3 with a skipped measurement, a
// deleted sample (shown), a skipped sample, remarks and corrective-action codes in the file the
// data manager keeps.
ChartDataSet TableBlock(Workspace& ws) {
  ChartDataSet b = CtlBlock(9);
  // The block's sample s has the number 25 + s in the study. The table on the screen counts from
  // 1, while the codes are looked up by study number, so an offset mistake would show codes at the
  // wrong sample.
  b.FirstSampleNo = 26;
  b.LastSampleNo = 34;
  b.DisplayFlags = "T";
  b.Measurement[2][2] = kNotGiven;
  b.SampleStatus[4] = "F";
  b.SampleStatus[6] = "S";
  b.SampleComment[3] = "NEW BATCH OF BAR STOCK";
  b.SampleComment[6] = "GAUGE CHECK";
  // Nine samples less the deleted sample 4 and the skipped sample 6.
  b.ActiveCount = 7;
  // The folder and the file name below agree with the block's volume name, part file number 3 and
  // study number 12. If those fields change in CtlBlock, the path has to follow, or the table
  // finds no codes.
  fs::create_directories(ws.PathOf("CTLDATA/VOL1"));
  std::string file;
  // A record is written for each number from 1, even where it is empty, because its place in the
  // file tells which sample it belongs to. Record 27 is therefore sample 2 of the block, 28 is
  // sample 3 and 30 is sample 5. The index inside a record is the characteristic, so the code in
  // record 29 must not appear in the table of characteristic 1.
  for (int r = 1; r <= 34; ++r) {
    ActionCodeRecord rec;
    if (r == 27) rec.avg[1] = "A1";
    if (r == 28) rec.rng[1] = "R7";
    if (r == 30) {
      rec.avg[1] = "B2";
      rec.rng[1] = "C3";
    }
    if (r == 29) rec.avg[2] = "ZZ";  // another characteristic's code
    file += ActionCodeRecordBytes(rec);
  }
  ws.Write("CTLDATA/VOL1/CTLX-3.12", file);
  return b;
}

}  // namespace
}  // namespace suite::test

namespace suite::test {
namespace {

TEST(SpcviewDataTable, PrintedTablesByteForByte) {
  struct Case {
    std::string name, keys, fixture;
  } cases[] = {
      {"samples", "1{Enter}P", "sample_table.prn"},
      {"readings", "1{Enter}P", "reading_table.prn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    // TableBlock writes the code file into this session's folder, so it has to be called with that
    // folder and before the run.
    ChartDataSet b = c.name == "samples" ? TableBlock(s.ws) : CapBlock(25);
    RunResult r = s.Run(b, c.keys + "{Snap}");
    EXPECT_EQ(r.Last().Cells(1, 13, 16), "REPORT SELECTION");
    const std::string printed = s.ws.Read("LPT1.PRN");
    // When the variable is set, to any value, the printout becomes the new fixture. The comparison
    // below then reads back what was just written and passes, so a regenerated file has to be
    // looked over by eye. The temporary stream closes at the end of the statement, before the
    // fixture is read.
    if (std::getenv("SUITE_WRITE_FIXTURES"))
      std::ofstream(FixturePath(c.fixture), std::ios::binary) << printed;
    EXPECT_EQ(printed, ReadFixture(c.fixture));
  }
}

TEST(SpcviewDataTable, SamplePagesOnScreen) {
  Session s;
  ChartDataSet b = TableBlock(s.ws);
  RunResult r = s.Run(b, "1{Enter}{Snap}", {{"SUITE_SCREEN_COLOURS", "1"}});
  // Each sample takes two rows and the first starts on row 7, so sample s is on rows 5 + 2s and 6
  // + 2s: sample 4 on 13 and 14, sample 7 on 19 and 20. The upper row holds number, time, remark
  // and codes or the word DELETED, the lower one the measurements, average and range.
  const Snapshot& p = r.Last();
  EXPECT_EQ(p.Cells(1, 35, 10), "DATA TABLE");
  EXPECT_EQ(p.Cells(3, 1, 63), "P/N: P-100                    ID: SHAFT           C/M: DIAMETER");
  EXPECT_EQ(p.Cells(5, 5, 11), "SAMPLE DATA");
  EXPECT_EQ(p.Cells(5, 63, 15), "AVERAGE   RANGE");
  EXPECT_EQ(p.Fg(5, 63), 3);
  EXPECT_EQ(p.Bg(5, 63), 1);
  EXPECT_EQ(p.Bg(5, 5), 9);
  // Sample 1 on rows 7 and 8, sample 2 (a code, a skipped measurement) on rows 9 and 10.
  EXPECT_EQ(p.Cells(7, 1, 20), "  1 01-01-26/08:00  ");
  EXPECT_EQ(p.Cells(8, 1, 31), "      9.75    10.13     9.88   ");
  EXPECT_EQ(p.Cells(8, 63, 17), "  9.92     0.38  ");
  EXPECT_EQ(p.Fg(8, 65), 3);
  // The A1 from record 27 of the code file, which is sample 2 here. The empty place after RNG
  // shows that the two codes are kept apart.
  EXPECT_EQ(p.Cells(9, 54, 26), "COR. CODE: AVG: A1 RNG:   ");
  EXPECT_EQ(p.Cells(10, 14, 4), "SKIP");
  EXPECT_EQ(p.Cells(11, 28, 22), "NEW BATCH OF BAR STOCK");
  // The deleted sample 4 (shown, as DisplayFlags begins with "T") and the skipped sample 6.
  EXPECT_EQ(p.Cells(13, 63, 7), "DELETED");
  EXPECT_EQ(p.Cells(14, 63, 17), std::string(17, ' '));
  EXPECT_EQ(p.Cells(17, 28, 11), "GAUGE CHECK");
  // A skipped sample still lists its measurements, and only its average and range are left blank.
  EXPECT_EQ(p.Cells(18, 5, 9), "  9.75   ");
  EXPECT_EQ(p.Cells(18, 63, 17), std::string(17, ' '));
  EXPECT_EQ(p.Cells(19, 1, 3), "  7");
  // Seven samples fill a page, so row 21 stays empty although the block has two more.
  EXPECT_EQ(p.Cells(21, 1, 3), "   ");
  EXPECT_EQ(p.Cells(23, 9, 25), "F3 TO SEE REST OF SAMPLES");
  EXPECT_EQ(p.Cells(25, 9, 20), "P  TO PRINT ON PAPER");
  EXPECT_EQ(p.Cells(25, 40, 10), "F2 TO EXIT");
}

TEST(SpcviewDataTable, PagingAndDeletedSamplesByTheFlag) {
  Session s;
  // Fifteen samples make pages of 7, 7 and 1, so there is a full page, a middle one and a last one
  // with a single sample.
  ChartDataSet b = CtlBlock(15);
  b.SampleStatus[9] = "F";
  b.DisplayFlags = "F";  // deleted samples listed like counted ones
  b.ActiveCount = 14;
  // F4 and x on the second page are ignored, as the following F3 still leads to the third. F3 on
  // the last page starts again with the first, and F2 returns to the menu.
  RunResult r = s.Run(b, "1{Enter}{Snap}{F3}{Snap}{F4}x{F3}{Snap}{F3}{Snap}{F2}{Snap}");
  ASSERT_EQ(r.screens.size(), 6u);
  const struct {
    int first, last;
    const char* footer;
  } pages[] = {{1, 7, "F3 TO SEE REST OF SAMPLES"},
               {8, 14, "F3 TO SEE REST OF SAMPLES"},
               {15, 15, "ALL SAMPLES SHOWN            "},
               {1, 7, "F3 TO SEE REST OF SAMPLES"}};
  for (int k = 0; k < 4; ++k) {
    const Snapshot& p = r.screens[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(std::stoi(p.Cells(7, 1, 3)), pages[k].first);
    // The row of the page's last sample: 7 + 2 * 6 = 19 on a full page and 7 on the page with one
    // sample. Two rows further down there must be no number, which shows that nothing from a
    // longer page was left behind.
    const int lastRow = 7 + 2 * (pages[k].last - pages[k].first);
    EXPECT_EQ(std::stoi(p.Cells(lastRow, 1, 3)), pages[k].last);
    EXPECT_EQ(p.Cells(lastRow + 2, 1, 3), "   ");
    // The footers differ in length. "ALL SAMPLES SHOWN" carries blanks up to 29 columns, so the
    // comparison also shows that the longer text before it was wiped out.
    EXPECT_EQ(p.Cells(23, 9, 29).substr(0, std::string(pages[k].footer).size()), pages[k].footer);
  }
  // Sample 9 is deleted but listed with its average and range.
  EXPECT_EQ(r.screens[1].Cells(9, 63, 7), "       ");
  EXPECT_NE(r.screens[1].Cells(10, 63, 9), "         ");
  EXPECT_EQ(r.screens[4].Cells(1, 13, 16), "REPORT SELECTION");
}

TEST(SpcviewDataTable, ReadingPages) {
  Session s;
  // One reading more than a page holds. A row has six readings of 13 columns, so reading 97 opens
  // row 19 and reading 100 stands in its fourth place at column 42, with the rest of that row
  // empty.
  RunResult r = s.Run(CapBlock(101), "1{Enter}{Snap}{F1}{Snap}{F1}{Snap}{F2}{Snap}");
  ASSERT_EQ(r.screens.size(), 5u);
  const Snapshot& first = r.screens[0];
  EXPECT_EQ(first.Cells(1, 35, 10), "DATA TABLE");
  EXPECT_EQ(first.Cells(3, 3, 13), "   1)  9.51  ");
  EXPECT_EQ(first.Cells(3, 68, 13), "   6)  9.56  ");
  EXPECT_EQ(first.Cells(19, 3, 26), "  97)  9.50    98)  9.51  ");
  EXPECT_EQ(first.Cells(19, 42, 13), " 100)  9.53  ");
  EXPECT_EQ(first.Cells(19, 55, 13), std::string(13, ' '));
  EXPECT_EQ(first.Cells(25, 3, 67),
            "<F1> TO CONTINUE                <F2> EXIT                P TO PRINT");
  const Snapshot& second = r.screens[1];
  EXPECT_EQ(second.Cells(3, 3, 13), " 101)  9.54  ");
  EXPECT_EQ(second.Cells(3, 16, 13), std::string(13, ' '));
  // F1 on the last page leaves the page on the screen and waits as after a chart; F2 leaves.
  EXPECT_EQ(r.screens[2].lines, second.lines);
  EXPECT_EQ(r.screens[3].Cells(1, 13, 16), "REPORT SELECTION");
}

TEST(SpcviewDataTable, PrintsFromTheLastReadingPage) {
  // P prints the table (the screen is in text mode: no pop-up); N prints the screen.
  struct Case {
    std::string key;
    bool table;
  } cases[] = {{"P", true}, {"p", true}, {"N", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Session s;
    // 25 readings fit on one page, so this first F1 already comes on the last page and leads to
    // the wait that follows a chart.
    RunResult r = s.Run(CapBlock(25), "1{Enter}{F1}" + c.key + "{Snap}");
    EXPECT_EQ(r.Last().Cells(1, 13, 16), "REPORT SELECTION");
    if (c.table) {
      // The same fixture as for P pressed on the page itself: both ways must print the same bytes,
      // and no picture of the screen.
      EXPECT_EQ(s.ws.Read("LPT1.PRN"), ReadFixture("reading_table.prn"));
      EXPECT_FALSE(s.ws.Exists("LPT1-0001.png"));
    } else {
      // A printed screen goes to a numbered picture file. The text file gets only the line end and
      // the form feed that close the page.
      EXPECT_EQ(s.ws.Read("LPT1.PRN"), "\r\n\f");
      EXPECT_TRUE(s.ws.Exists("LPT1-0001.png"));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Cell options

TEST(SpcviewCellOptions, WhatReachesTheCapabilityModule) {
  // 9 samples of 3 counted: 27 readings, 5 default cells.
  struct Case {
    // The keys replay the typing into fields that already hold a default, so {Bksp} removes the
    // offered character before a new value. The expected options are six numbers: method, first
    // midvalue or boundary, cell width, 1 if a plot range was given, and its two ends. A positive
    // number has a blank in front where a negative one has its sign, hence " 3/-1/ 2/". A number
    // of cells typed in arrives in DefaultCells.
    std::string name, keys, reportCode, cellOptions;
    int16_t defaultCells;
  } cases[] = {
      {"defaults", "4{Enter}{Enter}{Enter}", "HIS", " 1/ 0/ 0/ 0/ 0/ 0/", 5},
      {"thirteen asked again, twelve taken", "4{Enter}{Bksp}13{Enter}{Bksp}{Bksp}12{Enter}{Enter}",
       "HIS", " 1/ 0/ 0/ 0/ 0/ 0/", 12},
      {"method asked again until 1 to 3", "4{Enter}{Enter}{Bksp}4{Enter}{Bksp}0{Enter}{Enter}",
       "HIS", " 1/ 0/ 0/ 0/ 0/ 0/", 5},
      {"midvalues with a plot range",
       "5{Enter}{F1}{Bksp}9{Enter}{Bksp}12{Enter}{Enter}{Bksp}2{Enter}"
       "{Bksp}10.5{Enter}{Bksp}.25{Enter}",
       "CAP", " 2/ 10.5/ .25/ 1/ 9/ 12/", 5},
      {"boundaries", "5{Enter}{Enter}{Bksp}3{Enter}{Bksp}-1{Enter}{Bksp}2{Enter}", "CAP",
       " 3/-1/ 2/ 0/ 0/ 0/", 5},
      {"plot range then automatic", "5{Enter}{Enter}{F1}{Bksp}1{Enter}{Bksp}2{Enter}{Enter}", "CAP",
       " 1/ 0/ 0/ 1/ 1/ 2/", 5},
      {"F1 does nothing on the histogram screen", "4{Enter}{F1}{Enter}{Enter}", "HIS",
       " 1/ 0/ 0/ 0/ 0/ 0/", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    RunResult r = s.Run(CtlBlock(), c.keys);
    // A key script that goes wrong leaves the program waiting on some question, so the last screen
    // is printed with the failure to show which one.
    ASSERT_EQ(r.trace.size(), 2u) << r.Last().Text();
    EXPECT_EQ(r.trace[1], "CPKVIEW kept");
    ChartDataSet got = s.Received("CPKVIEW");
    EXPECT_EQ(got.ReportCode, c.reportCode);
    EXPECT_EQ(got.CellOptions, c.cellOptions);
    EXPECT_EQ(got.DefaultCells, c.defaultCells);
  }
}

TEST(SpcviewCellOptions, TheOptionScreen) {
  Session s;
  ChartDataSet b = CtlBlock(10);
  b.SubgroupSize = 5;
  b.ActiveCount = 10;
  // 50 readings: 7 default cells.
  RunResult r = s.Run(b, "5{Enter}{Snap}{Enter}{Bksp}2{Enter}{Snap}{F2}{Snap}");
  ASSERT_EQ(r.screens.size(), 4u);
  const Snapshot& o = r.screens[0];
  EXPECT_EQ(o.Cells(1, 16, 10), "CAPABILITY");
  EXPECT_EQ(o.Cells(13, 49, 9), "<F2> EXIT");
  EXPECT_EQ(o.Cells(14, 49, 15), "<ENTER> DEFAULT");
  EXPECT_EQ(o.Cells(16, 49, 30), "MAKE SELECTIONS IN LEFT WINDOW");
  EXPECT_EQ(o.Cells(20, 49, 23), "<F1> SPECIFY PLOT RANGE");
  EXPECT_EQ(o.Cells(4, 5, 29), "COUNTED SAMPLES X SIZE =  50 ");
  // The bytes at the end are a filled square in UTF-8, the mark behind the input field. Cells
  // counts characters and not bytes: 30 of prompt, the digit and the square make 32. The prompt
  // starts in column 2, so the digit and the cursor stand in column 32.
  EXPECT_EQ(o.Cells(6, 2, 32), "ENTER NO. OF CELLS (5 to 12): 7\xE2\x96\xA0");
  EXPECT_EQ(o.Cells(7, 5, 26), "DEFAULT NO. OF CELLS =  7 ");
  EXPECT_EQ(o.Cells(11, 2, 37), "SELECT OPTION FOR CELL DETERMINATION:");
  EXPECT_EQ(o.Cells(12, 5, 12), "1. AUTOMATIC");
  EXPECT_EQ(o.Cells(13, 5, 20), "2. SPECIFY MIDVALUES");
  EXPECT_EQ(o.Cells(14, 5, 21), "3. SPECIFY BOUNDARIES");
  EXPECT_EQ(o.row, 6);
  EXPECT_EQ(o.col, 32);
  // Choosing method 2 opens two further questions below the first two. The cursor waits at the
  // first of them, and the note on cell limits is already shown.
  const Snapshot& m = r.screens[1];
  EXPECT_EQ(m.Cells(16, 2, 24), "ENTER MIDVALUE 1st CELL:");
  EXPECT_EQ(m.Cells(18, 2, 17), "ENTER CELL WIDTH:");
  EXPECT_EQ(m.Cells(20, 5, 37), "NOTE: A cell range includes its upper");
  EXPECT_EQ(m.Cells(21, 5, 38), "boundary (but not the lower boundary).");
  EXPECT_EQ(m.row, 16);
  EXPECT_EQ(m.col, 33);
  // F2 goes back to the menu, and nothing was handed over.
  EXPECT_EQ(r.screens[2].Cells(1, 13, 16), "REPORT SELECTION");
  EXPECT_EQ(r.trace.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Printouts from a chart

TEST(SpcviewPrintout, NormalPrintoutFromAChart) {
  // N straight on the chart, or through the pop-up (F2 there only closes it).
  for (const std::string keys : {"2{Enter}{Enter}N", "3{Enter}P{F2}N", "2{Enter}{Enter}PN"}) {
    // The second road opens the pop-up, closes it with F2 and then prints from the chart, so N
    // must work after a closed pop-up exactly as before it. Each road has to end with one picture.
    SCOPED_TRACE(keys);
    Session s;
    RunResult r = s.Run(CtlBlock(), keys + "{Snap}");
    EXPECT_EQ(r.Last().Cells(1, 13, 16), "REPORT SELECTION");
    EXPECT_EQ(r.Last().graphics, "");
    EXPECT_EQ(s.ws.Read("LPT1.PRN"), "\r\n\f");
    // A PNG file begins with a byte that is not text, followed by these three letters, so the
    // comparison starts at the second byte.
    EXPECT_EQ(s.ws.Read("LPT1-0001.png").substr(1, 3), "PNG");
    EXPECT_FALSE(s.ws.Exists("LPT1-0002.png"));
  }
}

TEST(SpcviewPrintout, ThePopUpOverTheChart) {
  Session s;
  RunResult r = s.Run(CtlBlock(), "2{Enter}{Enter}{Snap}P{Snap}{F2}{Snap}{F2}{Snap}");
  ASSERT_EQ(r.screens.size(), 5u);
  const Snapshot& chart = r.screens[0];
  EXPECT_EQ(chart.graphics, "640x200");
  const Snapshot& popUp = r.screens[1];
  EXPECT_EQ(popUp.Cells(10, 40, 4), "MENU");
  EXPECT_EQ(popUp.Cells(12, 30, 21), "<N>   Normal Printout");
  EXPECT_EQ(popUp.Cells(13, 30, 23), "<E>   Enhanced Printout");
  EXPECT_EQ(popUp.Cells(15, 30, 10), "<F2>  Exit");
  // Closing the pop-up puts the chart back as it was; F2 then leaves the chart.
  EXPECT_EQ(r.screens[2].lines, chart.lines);
  EXPECT_EQ(r.screens[3].Cells(1, 13, 16), "REPORT SELECTION");
  // Opening and closing the pop-up must not send anything to the printer.
  EXPECT_FALSE(s.ws.Exists("LPT1.PRN"));
}

TEST(SpcviewPrintout, EnhancedPrintout) {
  {
    // With GX in the program folder: PENCHART draws the charts to the printer (code 201).
    Session s;
    RunResult r = s.Run(CtlBlock(), "2{Enter}{Enter}E");
    ASSERT_EQ(r.trace.size(), 2u);
    EXPECT_EQ(r.trace[1], "PENCHART kept");
    EXPECT_EQ(s.Received("PENCHART").HandOffCode, 201);
  }
  {
    // From the pop-up, and without GX: the menu says so once.
    Session s;
    // Taken away after the session is made. The capture program for PENCHART stays in place, so
    // the single trace entry below shows that it was not started, and not merely that it could not
    // be found.
    s.ws.RemovePrograms({"GX"});
    RunResult r = s.Run(CtlBlock(), "2{Enter}{Enter}PE{Snap}{Bksp}{Snap}");
    ASSERT_EQ(r.screens.size(), 3u);
    EXPECT_EQ(r.screens[0].Cells(22, 49, 29), "*** Enhanced Printout not    ");
    EXPECT_EQ(r.screens[0].Cells(23, 49, 29), "    available.               ");
    EXPECT_EQ(r.trace.size(), 1u);
  }
  {
    // E does nothing on the individual-measurements chart.
    Session s;
    // E is ignored and the chart stays. The F2 after it shows that the chart still takes its own
    // keys.
    RunResult r = s.Run(CtlBlock(), "3{Enter}E{Snap}{F2}{Snap}");
    ASSERT_EQ(r.screens.size(), 3u);
    EXPECT_EQ(r.screens[0].graphics, "640x200");
    EXPECT_EQ(r.screens[1].Cells(1, 13, 16), "REPORT SELECTION");
    EXPECT_EQ(r.trace.size(), 1u);
  }
}

TEST(SpcviewPrintout, AFailingPrinterIsRetriedAfterF10) {
  struct Case {
    std::string name, keys;
    bool table;
  } cases[] = {{"data table", "1{Enter}P", true}, {"chart screen", "2{Enter}{Enter}N", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    // Has to be written before the run, since the printer setting names it as a command. The
    // working folder goes to the front of PATH so that the command is found there, and the old
    // PATH is kept behind it for everything else.
    WriteFlakyPrinter(s.ws);
    std::map<std::string, std::string> env = {
        {"SUITE_PRINTER", "|flakyprinter"},
        {"PATH", s.ws.dir() + ":" + std::string(std::getenv("PATH"))}};
    // The first snap shows the error, and x does not answer it. F10 tries again, the second snap
    // shows where the printout went, and the next key clears that line for the third.
    RunResult r = s.Run(TableBlock(s.ws), c.keys + "{Snap}x{F10}{Snap}x{Snap}", env);
    ASSERT_EQ(r.screens.size(), 4u);
    // The text and its blanks cover row 25 up to column 63; a chart keeps its period after it.
    EXPECT_EQ(r.screens[0].Cells(25, 1, 63),
              "DEVICE ERROR, CORRECT AND PRESS <F10> RETRY  <F2> NOT PRINTED  ");
    // Where it went, until the next key.
    EXPECT_NE(r.screens[1].Row(25).find("PRINTED: |flakyprinter"), std::string::npos);
    EXPECT_EQ(r.screens[2].Row(25).find("PRINTED"), std::string::npos);
    // The result of the try that succeeded. The exact comparison for the table shows that the
    // failed try left neither a part of a page nor a second copy.
    const std::string printed = s.ws.Read("printed.prn");
    if (c.table) {
      EXPECT_EQ(printed, ReadFixture("sample_table.prn"));
    } else {
      // The page alone: one picture, one job.
      EXPECT_EQ(printed.substr(1, 3), "PNG");
      // A PNG ends with its IEND chunk: the four letters and then four bytes of checksum, so the
      // name starts eight bytes before the end. Finding it there shows that nothing was sent after
      // the picture.
      EXPECT_EQ(printed.substr(printed.size() - 8, 4), "IEND");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Batch reporting

TEST(SpcviewBatch, FromTheMenu) {
  Session s;
  ChartDataSet b = CtlBlock();
  // Different from the options that the defaults would build, so an unchanged value at the end
  // proves that they were passed through.
  b.CellOptions = " 2/ 1/ 1/ 0/ 0/ 0/";
  // The first batch is given up at the printer question with F2, after an ignored x, and nothing
  // is handed over. The second goes through. The run ends by its hand-off, so there are just the
  // two snapped screens.
  RunResult r = s.Run(b, "8{Enter}{Snap}x{F2}{Snap}8{Enter}{Enter}");
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].Cells(17, 49, 24), "MAKE SURE PRINTER IS ON.");
  EXPECT_EQ(r.screens[0].Cells(18, 49, 25), "PRESS RETURN TO CONTINUE.");
  EXPECT_EQ(r.screens[1].Cells(1, 13, 16), "REPORT SELECTION");
  ASSERT_EQ(r.trace.size(), 2u);
  EXPECT_EQ(r.trace[1], "CPKVIEW kept");
  ChartDataSet got = s.Received("CPKVIEW");
  EXPECT_EQ(got.HandOffCode, 210);
  EXPECT_EQ(got.DefaultCells, 5);
  // The cell options are not rebuilt for a batch.
  EXPECT_EQ(got.CellOptions, b.CellOptions);
  // The charts as a screen page, then ten empty lines; the run tests find something, so their
  // FINDINGS page follows as P prints it, headed with what it is of.
  EXPECT_TRUE(s.ws.Exists("LPT1-0001.png"));
  EXPECT_FALSE(s.ws.Exists("LPT1-0002.png"));
  std::string tenLines;
  for (int i = 0; i < 10; ++i) tenLines += "\r\n";
  const std::string printed = s.ws.Read("LPT1.PRN");
  // The comparison stops after "DATE: ", and the text from there up to the table of findings is
  // left open.
  const std::string head = tenLines +
                           "FINDINGS  -  RULE SET: SUITE\r\n"
                           "SHAFT DIAMETER STUDY\r\n"
                           "STUDY NO.: 12   PART #: P-100  CHAR.MEASURED: DIAMETER\r\n"
                           "SAMPLES: NO. 1  TO NO. 9   DATE: ";
  EXPECT_EQ(printed.substr(0, head.size()), head);
  // The values are the ranges of samples 8 and 9, 0.5 and 0.375, where the two runs end. They
  // follow from the measurement formula in CtlBlock and its AverageRange of 0.25, so a change to
  // either moves these rows.
  const std::string tail =
      "\r\n\r\nCHART RULE                              FIRST    LAST   VALUE\r\n"
      "R     RUN ABOVE RBAR                        2       8     0.50  \r\n"
      "R     RUN ABOVE RBAR                        3       9     0.38  \r\n\f";
  // Keeps the unsigned subtraction below from wrapping if the printout is shorter than expected.
  ASSERT_GE(printed.size(), tail.size());
  EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
}

TEST(SpcviewBatch, ContinuationWithCode200) {
  struct Case {
    int16_t active;
    std::string program;
    bool printed;
  } cases[] = {{9, "CPKVIEW", true}, {1, "CHARTMGR", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Session s;
    ChartDataSet b = CtlBlock();
    b.HandOffCode = 200;
    b.ActiveCount = c.active;
    // A wrong number of cells for 27 readings. Coming back as 5 shows that it was worked out anew
    // for the batch, and coming back as 9 shows that the refused batch left the block alone.
    b.DefaultCells = 9;
    // No keys are given: with code 200 the program must print and hand over by itself. With one
    // counted sample it goes to the data manager instead, still with code 200, and prints nothing.
    RunResult r = s.Run(b, "");
    EXPECT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.trace.size(), 2u);
    EXPECT_EQ(r.trace[1], c.program + " kept");
    ChartDataSet got = s.Received(c.program);
    EXPECT_EQ(got.HandOffCode, 200);
    EXPECT_EQ(got.DefaultCells, c.printed ? 5 : 9);
    EXPECT_EQ(s.ws.Exists("LPT1-0001.png"), c.printed);
    EXPECT_EQ(s.ws.Exists("LPT1.PRN"), c.printed);
  }
}

// ---------------------------------------------------------------------------------------------
// Division by zero: the message, F10, and back to the data manager with the block as it was.

TEST(SpcviewErrors, DivisionByZeroGoesBackToTheDataManager) {
  struct Case {
    std::string name, keys;
  } cases[] = {
      // Specified Xbar and R limits with a D4 of 0: the centre of the R chart divides by it.
      {"Xbar and R", "2{Enter}"},
      // Calculated individual limits with a d2 of 0.
      {"individuals", "3{Enter}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    ChartDataSet b = CtlBlock();
    // Unlike the 2 and 22 of the menu roads, so finding it again shows that the way back after the
    // error does not set a code of its own.
    b.HandOffCode = 7;
    b.SpecLclXbar = 9.5f;
    b.SpecUclXbar = 10.5f;
    b.SpecUclRange = 1.0f;
    // The row of the factor table is the subgroup size, here 3, and the columns are those of D4
    // and d2. CtlBlock has already filled the table, so the zeros have to be written after it.
    b.FactorTable[3][4] = 0;
    b.FactorTable[3][2] = 0;
    // x and F2 do not answer the message, and F10 does. The keys end there because the program
    // then leaves by its hand-off.
    RunResult r = s.Run(b, c.keys + "{Snap}x{F2}{F10}");
    EXPECT_EQ(r.status, 0) << r.errors;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_EQ(r.screens[0].Cells(22, 1, 38), "DIVISION BY ZERO.  CHECK DATA ENTERED.");
    EXPECT_EQ(r.screens[0].Cells(23, 1, 25), "<F10> TO RESTART PROGRAM.");
    ASSERT_EQ(r.trace.size(), 2u);
    EXPECT_EQ(r.trace[1], "CHARTMGR kept");
    ChartDataSet got = s.Received("CHARTMGR");
    ChartDataSet expected = b;
    // The one difference from the block that went in: the flag was cut before the chart was asked
    // for. A block refused at the start goes back without this change.
    expected.DisplayFlags = "T";
    EXPECT_TRUE(SameBits(got, expected));
  }
}

// ---------------------------------------------------------------------------------------------
// Display types

TEST(SpcviewDisplay, MonochromeGraphicsThroughoutColourTextBetweenCharts) {
  struct Case {
    const char* display;
    const char* menuMode;
  } cases[] = {{"C", ""}, {"H", "720x348"}, {"X", "720x348"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    Session s;
    ChartDataSet b = CtlBlock();
    b.DisplayType = c.display;
    // The four snaps take the menu, the chart, the pop-up over it and the menu again. The first F2
    // closes the pop-up and the second leaves the chart.
    RunResult r = s.Run(b, "{Snap}2{Enter}{Enter}{Snap}P{Snap}{F2}{F2}{Snap}");
    ASSERT_EQ(r.screens.size(), 5u);
    EXPECT_EQ(r.screens[0].graphics, c.menuMode);
    EXPECT_EQ(r.screens[0].Cells(1, 13, 16), "REPORT SELECTION");
    // The display is made a std::string first, since comparing two character pointers would
    // compare addresses and not text.
    EXPECT_EQ(r.screens[1].graphics, std::string(c.display) == "C" ? "640x200" : "720x348");
    EXPECT_EQ(r.screens[2].Cells(10, 40, 4), "MENU");
    EXPECT_EQ(r.screens[3].graphics, c.menuMode);
    EXPECT_EQ(r.screens[3].Cells(1, 13, 16), "REPORT SELECTION");
  }
}

TEST(SpcviewErrors, AStartThatCanBePutRightIsRetriedAfterF10) {
  // A capability module that cannot be run (permission denied) is a disk error: F10 tries the
  // start again, and the second failure shows the same message again.
  Session s;
  // The file stays where it is but loses its right to be run. A missing program gives the other
  // message, error 53, so removing it would not reach the retry tested here.
  fs::permissions(s.ws.ProgramDir() + "/CPKVIEW", fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  RunResult r = s.Run(CtlBlock(), "6{Enter}{Snap}x{F10}{Snap}");
  ASSERT_EQ(r.screens.size(), 3u);
  for (int k : {0, 1})
    EXPECT_EQ(r.screens[k].Row(25).substr(0, 37), "DISK ERROR, CORRECT AND PRESS <F10>  ") << k;
  EXPECT_EQ(r.screens[0].Cells(13, 35, 11), "PLEASE WAIT");
  // Neither failed start counts as a program started, so the trace still holds the report program
  // alone.
  EXPECT_EQ(r.trace.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// From the data manager with a study file

TEST(SpcviewFromTheDataManager, StudyReportsAndTheNextCharacteristic) {
  // A plain workspace and not a Session, because Session would replace the data manager with a
  // capture program and this test needs the real one on both sides.
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  ws.CaptureProgram("QUALDESK");
  // The data manager loads characteristic 1 and starts the report program; the data table shows
  // the codes the data manager wrote; F1 asks the data manager for characteristic 2, which comes
  // back in a new report program; F10 leaves for the quality-control manager.
  RunResult r =
      ws.Run("CHARTMGR", "{Snap}1{Enter}{Snap}{F2}{F1}{Snap}{F10}", {}, {"STUDY12.CSV", "1"});
  EXPECT_EQ(r.status, 0) << r.errors;
  // One key script serves the whole chain, each program taking up the keys where the one before
  // left off. The middle three entries are "kept" because the block travels with them, and F10
  // ends the chain with a fresh start.
  const std::vector<std::string> trace = {"CHARTMGR fresh", "SPCVIEW kept", "CHARTMGR kept",
                                          "SPCVIEW kept", "QUALDESK fresh"};
  EXPECT_EQ(r.trace, trace);
  ASSERT_EQ(r.screens.size(), 3u);
  const Snapshot& menu = r.screens[0];
  // Each screen carries the name of the program that drew it. That tells the report program's menu
  // from a screen of the data manager, which takes keys from the same script.
  EXPECT_EQ(menu.program, "SPCVIEW");
  EXPECT_EQ(menu.Cells(1, 13, 16), "REPORT SELECTION");
  EXPECT_EQ(menu.Cells(1, 49, 11), "VOL: VOL1 0");
  EXPECT_EQ(menu.Cells(7, 49, 22), "CHARACTERISTIC  NO.  1");
  EXPECT_EQ(menu.Cells(8, 49, 27), "CHAR. MEAS. : BORE DIAMETER");
  const Snapshot& table = r.screens[1];
  EXPECT_EQ(table.Cells(1, 35, 10), "DATA TABLE");
  EXPECT_EQ(table.Cells(13, 54, 26), "COR. CODE: AVG: A1 RNG:   ");
  EXPECT_EQ(table.Cells(19, 63, 7), "DELETED");
  const Snapshot& second = r.screens[2];
  EXPECT_EQ(second.program, "SPCVIEW");
  EXPECT_EQ(second.Cells(7, 49, 22), "CHARACTERISTIC  NO.  2");
  EXPECT_EQ(second.Cells(8, 49, 24), "CHAR. MEAS. : BORE DEPTH");
}

}  // namespace
}  // namespace suite::test
