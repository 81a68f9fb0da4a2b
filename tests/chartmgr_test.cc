// The data manager through the real binaries: study files in, the chart block that reaches the
// report program out (captured by a program of the test's own in place of SPCVIEW or MRVIEW), the
// corrective-action code file, the hand-off codes, refusals of bad study files and blocks.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "charts/action_codes.h"
#include "charts/chart_block_text.h"
#include "charts/chart_statistics.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::test {
namespace {

// The report programs are capture programs: each keeps the block it was handed as NAME.block.
void CaptureReports(Workspace& ws) {
  ws.CaptureProgram("SPCVIEW");
  ws.CaptureProgram("MRVIEW");
}

ChartDataSet Captured(const Workspace& ws, const std::string& name = "SPCVIEW") {
  return CapturedBlock(ws, name);
}

const char kStudy[] =
    "STUDY,7\r\n"
    "VOLUME,LINE2\r\n"
    "PART FILE,4\r\n"
    "PART NO,\"P-9, LEFT\"\r\n"
    "IDENTIFICATION,BRACKET\r\n"
    "TITLE,HOLE POSITION\r\n"
    "HEADER,OPERATOR,ANN\r\n"
    "HEADER,GAUGE,G7\r\n"
    "PERIOD,01-02-2026,01-09-2026\r\n"
    ",,,\r\n"
    "CHARACTERISTIC,HOLE X\r\n"
    "KIND,CTL\r\n"
    "UNITS,MM\r\n"
    "DIGITS,3,2\r\n"
    "NOMINAL,10.5,0.25,0.5\r\n"
    "LIMITS,9,12,3\r\n"
    "INDIVIDUAL LIMITS,,\r\n"
    "SIGMA,A\r\n"
    "SHOW DELETED,F\r\n"
    "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3\r\n"
    "01-02-2026,08:00,\"FIRST, CAREFUL\",T,A1,R1,10.5,11.5,12.5\r\n"
    "01-03-2026,09:00,,F,,,9.5,10,10.5\r\n"
    "01-04-2026,10:00,TOOL,S,,,11,SKIP,12\r\n"
    "01-05-2026,11:00,,,B2,,10,11,\r\n"
    "CHARACTERISTIC,HOLE Y\r\n"
    "KIND,MVG\r\n"
    "DIGITS,2,1\r\n"
    "SPEC,4,6\r\n"
    "RULES,nelson\r\n"
    "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\r\n"
    "01-02-2026,08:00,,,,,5\r\n"
    "01-03-2026,08:00,,F,,,9\r\n"
    "01-04-2026,08:00,,,,,5.5\r\n"
    "01-05-2026,08:00,,,,,4.5\r\n";

// The block of characteristic 1 of kStudy, field by field.
ChartDataSet ExpectedHoleX() {
  ChartDataSet d;
  d.VolumeName = "LINE2";
  d.PartFileNo = 4;
  d.StudyNo = 7;
  d.PartNo = "P-9, LEFT";
  d.Identification = "BRACKET";
  d.HeaderLabel1 = "OPERATOR";
  d.HeaderValue1 = "ANN";
  d.HeaderLabel2 = "GAUGE";
  d.HeaderValue2 = "G7";
  d.CharacteristicNo = 1;
  d.FirstSampleNo = 1;
  d.LastSampleNo = 4;
  d.PeriodFrom = "01-02-2026";
  d.PeriodTo = "01-09-2026";
  d.CharacteristicCount = 2;
  d.DisplayType = "C";
  d.PaletteType = "C";
  d.ReportTitle = "HOLE POSITION";
  d.DataKind = "CTL";
  const char* dates[] = {"", "01-02-2026", "01-03-2026", "01-04-2026", "01-05-2026"};
  const char* times[] = {"", "08:00", "09:00", "10:00", "11:00"};
  const char* statuses[] = {"", "T", "F", "S", "T"};
  float values[5][3] = {
      {}, {10.5f, 11.5f, 12.5f}, {9.5f, 10, 10.5f}, {11, kNotGiven, 12}, {10, 11, kNotGiven}};
  float averages[] = {0, 11.5f, 10, 11.5f, 10.5f}, ranges[] = {0, 2, 1, 1, 1};
  for (int s = 1; s <= 4; ++s) {
    d.SampleDate[s] = dates[s];
    d.SampleTime[s] = times[s];
    d.SampleStatus[s] = statuses[s];
    for (int j = 1; j <= 3; ++j) d.Measurement[s][j] = values[s][j - 1];
    d.SampleAverage[s] = averages[s];
    d.SampleRange[s] = ranges[s];
  }
  d.SampleComment[1] = "FIRST, CAREFUL";
  d.SampleComment[3] = "TOOL";
  FillFactorTable(d);
  d.CharMeasured = "HOLE X";
  d.Units = "MM";
  d.Nominal = 10.5f;
  d.UpperTolerance = 0.25f;
  d.LowerTolerance = 0.5f;
  d.IntegerDigits = 3;
  d.DecimalDigits = 2;
  d.SpecLclXbar = 9;
  d.SpecUclXbar = 12;
  d.SpecUclRange = 3;
  d.SpecLowerLimitInd = kNotGiven;
  d.SpecUpperLimitInd = kNotGiven;
  d.SigmaMethod = "A";
  d.DisplayFlags = "F";
  d.ActiveCount = 2;
  d.SampleCount = 4;
  d.SubgroupSize = 3;
  d.GrandAverage = 11;
  d.AverageRange = 1.5f;
  d.DefaultCells = 5;
  d.PlotMinimum1 = 2;
  d.PlotMinimum2 = 2;
  return d;
}

TEST(ChartManager, StudyPickedFromTheMenusReachesTheReportProgramFieldForField) {
  Workspace ws;
  CaptureReports(ws);
  ws.Write("HOLES.CSV", kStudy);
  ws.Write("NOTES.CSV", "NAME,VALUE\r\n");  // not a study: not listed
  RunResult r = ws.Run("CHARTMGR", "{Snap}1{Enter}{Snap}1{Enter}");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].Cells(7, 6, 15), "  1. HOLES.CSV ");
  EXPECT_EQ(r.screens[0].Cells(8, 6, 15), std::string(15, ' '));
  EXPECT_EQ(r.screens[1].Cells(8, 8, 30), " 1. HOLE X  CTL  4 SAMPLES    ");
  EXPECT_EQ(r.screens[1].Cells(9, 8, 30), " 2. HOLE Y  MVG  4 SAMPLES    ");
  EXPECT_EQ(r.trace, (std::vector<std::string>{"CHARTMGR fresh", "SPCVIEW kept"}));
  ChartDataSet got = Captured(ws);
  ChartDataSet want = ExpectedHoleX();
  EXPECT_TRUE(SameBits(got, want)) << "got:\n"
                                   << WriteChartBlock(got) << "want:\n"
                                   << WriteChartBlock(want);
}

TEST(ChartManager, StudyListTurnsItsPages) {
  Workspace ws;
  CaptureReports(ws);
  for (int n = 1; n <= 25; ++n) {
    std::string study = kStudy;
    study.replace(0, 7, "STUDY," + std::to_string(100 + n));
    ws.Write("S" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".CSV", study);
  }
  RunResult r = ws.Run("CHARTMGR", "{Snap}{PgDn}{Snap}{PgDn}{Snap}23{Enter}1{Enter}");
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(r.screens[0].Cells(16, 42, 12), " 20. S20.CSV");
  EXPECT_EQ(r.screens[0].Cells(17, 8, 10), "PAGE 1 OF ");
  EXPECT_EQ(r.screens[1].Cells(7, 6, 12), " 21. S21.CSV");
  EXPECT_EQ(r.screens[1].Cells(11, 6, 12), " 25. S25.CSV");
  EXPECT_EQ(r.screens[1].Cells(12, 6, 12), std::string(12, ' '));
  EXPECT_EQ(r.screens[2].Cells(7, 6, 12), "  1. S01.CSV");  // round again
  EXPECT_EQ(Captured(ws).StudyNo, 123);
}

TEST(ChartManager, MovingRangeDataGoToMrviewWithTheirMovingRanges) {
  Workspace ws;
  CaptureReports(ws);
  ws.Write("HOLES.CSV", kStudy);
  RunResult r = ws.Run("CHARTMGR", "", {}, {"HOLES.CSV", "2"});
  EXPECT_EQ(r.trace, (std::vector<std::string>{"CHARTMGR fresh", "MRVIEW kept"}));
  ChartDataSet d = Captured(ws, "MRVIEW");
  EXPECT_EQ(d.DataKind, "MVG");
  EXPECT_EQ(d.CharacteristicNo, 2);
  EXPECT_EQ(d.SubgroupSize, 1);
  EXPECT_EQ(d.ActiveCount, 3);
  EXPECT_EQ(d.RuleSet, "NELSON");
  EXPECT_TRUE(IsNotGiven(d.Nominal));
  EXPECT_EQ(d.LowerTolerance, 4);
  EXPECT_EQ(d.UpperTolerance, 6);
  // Moving ranges against the previous counted sample; the deleted one is passed over.
  EXPECT_EQ(d.SampleRange[1], 0);
  EXPECT_EQ(d.SampleRange[2], 0);
  EXPECT_EQ(d.SampleRange[3], 0.5f);
  EXPECT_EQ(d.SampleRange[4], 1);
  EXPECT_EQ(d.AverageRange, 0.75f);
  EXPECT_EQ(d.GrandAverage, 5);
}

TEST(ChartManager, CodesWrittenAreTheCodesTheReportProgramReads) {
  Workspace ws;
  CaptureReports(ws);
  ws.Write("HOLES.CSV", kStudy);
  ws.Run("CHARTMGR", "", {}, {"HOLES.CSV"});
  ASSERT_TRUE(ws.Exists("CTLDATA/LINE2/CTLX-4.7"));
  EXPECT_EQ(ws.Read("CTLDATA/LINE2/CTLX-4.7").size(), 4u * 45u);
  ChartDataSet d = Captured(ws);
  d.DataPath = ws.dir() + "/";
  ActionCodes codes;
  RandomFile file;
  std::string message;
  ASSERT_TRUE(LoadActionCodes(d, codes, file, message)) << message;
  EXPECT_EQ(codes.AvgActionCode[1], "A1");
  EXPECT_EQ(codes.RngActionCode[1], "R1");
  EXPECT_EQ(codes.AvgActionCode[2], "  ");
  EXPECT_EQ(codes.AvgActionCode[4], "B2");
  EXPECT_EQ(codes.RngActionCode[4], "  ");
}

// A code file that is another user's link in a data folder others may write is not followed: the
// file it points to stays as it was, the study is not started and the menu says why.
TEST(ChartManager, CodeFileLinkOfAnotherUserIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser to make";
  constexpr uid_t kNobody = 65534;
  Workspace ws;
  CaptureReports(ws);
  ws.Write("HOLES.CSV", kStudy);
  ws.Write("MINE", "the user's own file");
  ::chmod(ws.PathOf("MINE").c_str(), 0600);
  std::filesystem::create_directories(ws.PathOf("CTLDATA/LINE2"));
  ::chmod(ws.PathOf("CTLDATA/LINE2").c_str(), 0777);
  std::filesystem::create_symlink(ws.PathOf("MINE"), ws.PathOf("CTLDATA/LINE2/CTLX-4.7"));
  ASSERT_EQ(::lchown(ws.PathOf("CTLDATA/LINE2/CTLX-4.7").c_str(), kNobody, kNobody), 0);
  RunResult r = ws.Run("CHARTMGR", "", {}, {"HOLES.CSV"});
  EXPECT_EQ(r.trace.size(), 1u) << r.errors;
  ASSERT_FALSE(r.screens.empty());
  const std::string note = "CTLDATA/LINE2/CTLX-4.7: Permission denied";
  EXPECT_EQ(r.Last().Cells(20, 3, static_cast<int>(note.size())), note);
  EXPECT_EQ(ws.Read("MINE"), "the user's own file");
  EXPECT_TRUE(std::filesystem::is_symlink(ws.PathOf("CTLDATA/LINE2/CTLX-4.7")));
}

// A folder link on the way to the code file that another user planted where others may write
// (the data folder itself, or the volume's folder in it) is not followed either: nothing is
// written where it points and the menu says why.
TEST(ChartManager, CodeFolderLinkOfAnotherUserIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser to make";
  constexpr uid_t kNobody = 65534;
  for (const std::string link : {"CTLDATA", "CTLDATA/LINE2"}) {
    SCOPED_TRACE(link);
    Workspace ws;
    CaptureReports(ws);
    ws.Write("HOLES.CSV", kStudy);
    std::filesystem::create_directories(ws.PathOf("PRIVATE/LINE2"));
    ::chmod(ws.PathOf("PRIVATE").c_str(), 0700);
    std::filesystem::create_directories(ws.PathOf("CTLDATA"));
    ::chmod(ws.dir().c_str(), 01777);
    ::chmod(ws.PathOf("CTLDATA").c_str(), 01777);
    if (link == "CTLDATA") std::filesystem::remove(ws.PathOf("CTLDATA"));
    const std::string to = link == "CTLDATA" ? "PRIVATE" : "PRIVATE/LINE2";
    std::filesystem::create_directory_symlink(ws.PathOf(to), ws.PathOf(link));
    ASSERT_EQ(::lchown(ws.PathOf(link).c_str(), kNobody, kNobody), 0);
    RunResult r = ws.Run("CHARTMGR", "", {}, {"HOLES.CSV"});
    EXPECT_EQ(r.trace.size(), 1u) << r.errors;
    ASSERT_FALSE(r.screens.empty());
    const std::string note = "CTLDATA/LINE2/CTLX-4.7: Permission denied";
    EXPECT_EQ(r.Last().Cells(20, 3, static_cast<int>(note.size())), note);
    EXPECT_TRUE(std::filesystem::is_empty(ws.PathOf("PRIVATE/LINE2")));
    // The report program reads no codes through the link either, and does not remove the empty
    // file it finds there as it would an empty code file of the study's.
    ws.Write("PRIVATE/LINE2/CTLX-4.7", "");
    ChartDataSet d = hpgl::test::Ctl25Calculated();
    d.DataPath = ws.dir() + "/";
    d.DataKind = "CTL";
    d.VolumeName = "LINE2";
    d.PartFileNo = 4;
    d.StudyNo = 7;
    ActionCodes codes;
    RandomFile file;
    std::string message;
    EXPECT_TRUE(LoadActionCodes(d, codes, file, message)) << message;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(ws.Exists("PRIVATE/LINE2/CTLX-4.7"));
  }
}

// A code file already there with the study's codes is not written again: the study loads from a
// data folder on a read-only file system. Codes that changed cannot be written there, and the
// menu says why.
TEST(ChartManager, UnchangedCodeFileLoadsFromAReadOnlyFolder) {
  Workspace ws;
  CaptureReports(ws);
  ws.Write("HOLES.CSV", kStudy);
  RunResult first = ws.Run("CHARTMGR", "", {}, {"HOLES.CSV"});
  ASSERT_EQ(first.trace.size(), 2u) << first.errors;
  const std::string codes = ws.Read("CTLDATA/LINE2/CTLX-4.7");
  if (!MakeReadOnlyFileSystem(ws.PathOf("CTLDATA/LINE2")))
    GTEST_SKIP() << "no read-only mount here";
  RunResult again = ws.Run("CHARTMGR", "", {}, {"HOLES.CSV"});
  EXPECT_EQ(again.trace.size(), 2u) << again.errors;
  EXPECT_EQ(ws.Read("CTLDATA/LINE2/CTLX-4.7"), codes);
  std::string changed = kStudy;
  const size_t at = changed.find("A1");
  ASSERT_NE(at, std::string::npos);
  changed.replace(at, 2, "A7");
  ws.Write("HOLES.CSV", changed);
  RunResult refused = ws.Run("CHARTMGR", "", {}, {"HOLES.CSV"});
  EXPECT_EQ(refused.trace.size(), 1u) << refused.errors;
  ASSERT_FALSE(refused.screens.empty());
  const std::string note = "CTLDATA/LINE2/CTLX-4.7: Read-only file system";
  EXPECT_EQ(refused.Last().Cells(20, 3, static_cast<int>(note.size())), note);
  EXPECT_EQ(ws.Read("CTLDATA/LINE2/CTLX-4.7"), codes);
  ::umount2(ws.PathOf("CTLDATA/LINE2").c_str(), MNT_DETACH);
}

// People loading the same study at the same moment all reach the report program: the code file
// each writes never fails for another save of it going on beside it.
TEST(ChartManager, LoadsOfOneStudyAtOnceAllSucceed) {
  Workspace ws;
  CaptureReports(ws);
  ws.Write("HOLES.CSV", kStudy);
  constexpr int kRounds = 150, kAtOnce = 4;
  const std::string manager = ws.ProgramDir() + "/CHARTMGR";
  RunResult r = ws.Run("/bin/sh", "", {},
                       {"-c",
                        "i=0; while [ $i -lt " + std::to_string(kRounds) +
                            " ]; do \"$0\" HOLES.CSV & \"$0\" HOLES.CSV & \"$0\" HOLES.CSV & "
                            "\"$0\" HOLES.CSV; wait; i=$((i+1)); done",
                        manager});
  EXPECT_EQ(std::count(r.trace.begin(), r.trace.end(), "SPCVIEW kept"), kAtOnce * kRounds)
      << r.errors;
  EXPECT_EQ(ws.Read("CTLDATA/LINE2/CTLX-4.7").size(), 4u * 45u);
}

// A study of 125 samples of 2 with codes on every sample.
std::string LongStudy() {
  std::string s =
      "STUDY,9\nVOLUME,V9\nPART FILE,1\nCHARACTERISTIC,LENGTH\nKIND,CTL\nDIGITS,3,1\n"
      "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\n";
  for (int r = 1; r <= 125; ++r) {
    s += ",,,,A" + std::to_string(r % 10) + ",R" + std::to_string(r / 10 % 10) + "," +
         std::to_string(r) + "," + std::to_string(r + 1) + "\n";
  }
  return s;
}

TEST(ChartManager, LongStudyAsksForTheFirstSampleAndCodesFollowTheSampleNumbers) {
  struct Case {
    std::string typed;
    int first;
  } cases[] = {{"", 26}, {"{Bksp}{Bksp}3", 3}, {"{Bksp}{Bksp}200{Enter}{End}{Bksp}{Bksp}1", 1}};
  for (const auto& c : cases) {
    Workspace ws;
    CaptureReports(ws);
    ws.Write("LONG.CSV", LongStudy());
    RunResult r = ws.Run("CHARTMGR", "1{Enter}1{Enter}{End}" + c.typed + "{Enter}");
    ChartDataSet d = Captured(ws);
    EXPECT_EQ(d.FirstSampleNo, c.first) << c.typed;
    EXPECT_EQ(d.LastSampleNo, c.first + 99) << c.typed;
    EXPECT_EQ(d.SampleCount, 100);
    EXPECT_EQ(d.Measurement[1][1], static_cast<float>(c.first));
    EXPECT_EQ(d.Measurement[100][2], static_cast<float>(c.first + 100));
    d.DataPath = ws.dir() + "/";
    ActionCodes codes;
    RandomFile file;
    std::string message;
    ASSERT_TRUE(LoadActionCodes(d, codes, file, message)) << message;
    for (int k = 1; k <= 100; ++k) {
      int rec = c.first + k - 1;
      EXPECT_EQ(codes.AvgActionCode[k], "A" + std::to_string(rec % 10)) << k;
      EXPECT_EQ(codes.RngActionCode[k], "R" + std::to_string(rec / 10 % 10)) << k;
    }
  }
}

TEST(ChartManager, HonoursTheHandOffCodeOfTheBlock) {
  struct Case {
    int code, characteristic;
    std::string started;  // the program started, or "" when the menu stays
    int startedWith, loaded;
    std::string message;  // row 20 of the menu otherwise
  } cases[] = {
      {22, 1, "MRVIEW", 0, 2, ""},
      {22, 2, "", 0, 0, "THE LAST CHARACTERISTIC OF THE STUDY HAS BEEN REPORTED"},
      {200, 1, "MRVIEW", 200, 2, ""},
      {200, 2, "", 0, 0, "BATCH REPORTING COMPLETE"},
      {2, 1, "", 0, 0, ""},
  };
  for (const auto& c : cases) {
    Workspace ws;
    CaptureReports(ws);
    ws.Write("HOLES.CSV", kStudy);
    ChartDataSet in;
    in.VolumeName = "LINE2";
    in.PartFileNo = 4;
    in.StudyNo = 7;
    in.CharacteristicNo = static_cast<int16_t>(c.characteristic);
    in.HandOffCode = static_cast<int16_t>(c.code);
    ws.Write("IN.BLK", WriteChartBlock(in));
    RunResult r = ws.Run("CHARTMGR", "", {}, {"--block", "IN.BLK"});
    EXPECT_TRUE(ws.Exists("IN.BLK"));
    if (!c.started.empty()) {
      ChartDataSet d = Captured(ws, c.started);
      EXPECT_EQ(d.HandOffCode, c.startedWith) << c.code;
      EXPECT_EQ(d.CharacteristicNo, c.loaded) << c.code;
      continue;
    }
    EXPECT_EQ(r.trace.size(), 1u) << c.code;
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(r.Last().Cells(6, 6, 23), "STUDY FILE: HOLES.CSV  ") << c.code;
    EXPECT_EQ(r.Last().Cells(20, 3, static_cast<int>(c.message.size()) + 1), c.message + " ")
        << c.code;
  }
}

TEST(ChartManager, ShippedExampleStudiesLoad) {
  Workspace ws;
  CaptureReports(ws);
  for (const char* f : {"STUDY12.CSV", "CAPSTUDY.CSV", "MVGSTUDY.CSV"}) ws.CopyData(f);

  ws.Run("CHARTMGR", "", {}, {"STUDY12.CSV", "1"});
  ChartDataSet ctl = Captured(ws);
  EXPECT_EQ(ctl.DataKind, "CTL");
  EXPECT_EQ(ctl.CharacteristicCount, 2);
  EXPECT_EQ(ctl.SampleCount, 25);
  EXPECT_EQ(ctl.SubgroupSize, 5);
  EXPECT_EQ(ctl.ActiveCount, 23);  // one deleted, one skipped
  EXPECT_EQ(ctl.SampleStatus[7], "F");
  EXPECT_EQ(ctl.SampleStatus[15], "S");
  EXPECT_TRUE(IsNotGiven(ctl.Measurement[15][3]));
  EXPECT_EQ(ctl.DisplayFlags, "T");  // the study keeps codes
  EXPECT_EQ(ctl.PartNo, "A-1047, REV C");
  EXPECT_TRUE(IsNotGiven(ctl.SpecLclXbar));
  EXPECT_TRUE(ws.Exists("CTLDATA/VOL1/CTLX-3.12"));

  RunResult list = ws.Run("CHARTMGR", "1{Enter}{Snap}");
  ASSERT_FALSE(list.screens.empty());
  EXPECT_EQ(list.screens[0].Cells(8, 8, 40), " 1. SHAFT DIAMETER  CAP  150 READINGS   ");
  ws.Run("CHARTMGR", "", {}, {"CAPSTUDY.CSV"});
  ChartDataSet cap = Captured(ws);
  EXPECT_EQ(cap.DataKind, "CAP");
  EXPECT_EQ(cap.ActiveCount, 150);
  EXPECT_EQ(cap.SampleCount, 100);
  EXPECT_EQ(cap.FirstSampleNo, 1);  // the reports read "MEAS.     1 TO   150"
  EXPECT_EQ(cap.LastSampleNo, 150);
  EXPECT_EQ(cap.SubgroupSize, 1);
  EXPECT_EQ(cap.SampleDate[1], "02-03-2026");
  EXPECT_EQ(cap.SampleComment[1], "150 PARTS FROM ONE SETUP");
  EXPECT_EQ(cap.Measurement[100][1], cap.Reading[100]);
  EXPECT_NE(cap.Reading[150], 0);
  EXPECT_EQ(cap.Reading[151], 0);
  EXPECT_EQ(cap.Nominal, 19.99f);
  EXPECT_EQ(cap.UpperTolerance, 0.02f);
  EXPECT_EQ(cap.DisplayFlags, "TN");  // no codes in this study
  EXPECT_EQ(cap.DefaultCells, 12);

  RunResult r = ws.Run("CHARTMGR", "", {}, {"MVGSTUDY.CSV"});
  EXPECT_EQ(r.trace.back(), "MRVIEW kept");
  ChartDataSet mvg = Captured(ws, "MRVIEW");
  EXPECT_EQ(mvg.SampleCount, 30);
  EXPECT_EQ(mvg.ActiveCount, 29);
  EXPECT_EQ(mvg.DisplayFlags, "FN");
  EXPECT_TRUE(IsNotGiven(mvg.Nominal));
  EXPECT_EQ(mvg.LowerTolerance, 1150);
}

TEST(ChartManager, BatchGoesOnThroughTheDataManager) {
  // The capability module ends a batch step by handing the block to CHARTMGR with 200, which loads
  // the next characteristic (here moving-range data, for MRVIEW) with 200 kept.
  Workspace ws;
  CaptureReports(ws);
  ws.Write("HOLES.CSV", kStudy);
  ChartDataSet in;
  in.VolumeName = "LINE2";
  in.PartFileNo = 4;
  in.StudyNo = 7;
  in.CharacteristicNo = 1;
  in.HandOffCode = 210;
  ws.Write("IN.BLK", WriteChartBlock(in));
  RunResult r = ws.Run("CPKVIEW", "x", {}, {"--block", "IN.BLK"});
  EXPECT_EQ(r.trace, (std::vector<std::string>{"CPKVIEW fresh", "CHARTMGR kept", "MRVIEW kept"}));
  ChartDataSet d = Captured(ws, "MRVIEW");
  EXPECT_EQ(d.HandOffCode, 200);
  EXPECT_EQ(d.CharacteristicNo, 2);
}

TEST(ChartManager, RefusesBadStudyFilesNamingFileAndLine) {
  const std::string head =
      "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,1\n";
  const std::string header = "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\n";
  std::string eleven = "STUDY,1\nVOLUME,V\nPART FILE,2\n";
  for (int c = 1; c <= 11; ++c)
    eleven += "CHARACTERISTIC,C" + std::to_string(c) + "\nKIND,CTL\nDIGITS,1,1\n" + header;
  std::string tooMany =
      "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CAP\nDIGITS,1,1\n"
      "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3,X4,X5,X6,X7,X8,X9,X10\n";
  for (int r = 0; r < 101; ++r) tooMany += ",,,,,,1,2,3,4,5,6,7,8,9,10\n";
  struct Case {
    std::string text, message;
  } cases[] = {
      {head + header + ",,,,,,1,x\n", "S.CSV: line 8: measurement 2 is not a number: x"},
      {head + "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3,X4,X5,X6,X7\n",
       "S.CSV: line 7: subgroup wider than 6 (7 columns)"},
      {"STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\n" + header,
       "S.CSV: line 4: characteristic A: DIGITS row missing"},
      {"STUDY,1\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,1\n" + header,
       "S.CSV: line 1: VOLUME row missing"},
      {eleven, "S.CSV: line 44: more than 10 characteristics"},
      {tooMany, "S.CSV: line 108: more than 1000 readings"},
      {head + header + ",,,,,,1,2,3\n",
       "S.CSV: line 8: more measurements than the header row has columns (2)"},
      {head + header + ",,,Q,,,1,2\n", "S.CSV: line 8: STATUS must be T, F, S or empty"},
      {"STUDY,1\nVOLUME,../X\n",
       "S.CSV: line 2: volume name must be a plain name (no \"/\", \"\\\", \"..\")"},
      {head + header + ",,\"open\n", "S.CSV: line 8: quote not closed"},
      {head + "RULES,AIAG\n" + header, "S.CSV: line 7: RULES must be SUITE, WECO or NELSON"},
  };
  for (const auto& c : cases) {
    Workspace ws;
    CaptureReports(ws);
    ws.Write("S.CSV", c.text);
    RunResult r = ws.Run("CHARTMGR", "", {}, {"S.CSV"});
    EXPECT_EQ(r.trace.size(), 1u) << c.message;
    ASSERT_FALSE(r.screens.empty());
    std::string shown = r.Last().Cells(20, 3, 76) + r.Last().Cells(21, 3, 76);
    EXPECT_EQ(shown.substr(0, c.message.size()), c.message);
    EXPECT_TRUE(ws.Exists("S.CSV"));
  }
}

TEST(ChartManager, DamagedBlockIsShownAndTheStudyListStays) {
  Workspace ws;
  CaptureReports(ws);
  ws.Write("BAD.BLK", "CHARTDATASET 1\nHandOffCode 99999\n");
  RunResult r = ws.Run("CHARTMGR", "", {}, {"--block", "BAD.BLK"});
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(r.Last().Cells(20, 3, 68),
            "BAD.BLK: line 2: HandOffCode: integer out of range (-32768 to 32767)");
  EXPECT_EQ(r.Last().Cells(8, 6, 37), "NO STUDY FILES IN THE WORKING FOLDER.");
}

// A block left in the private block folder goes: the block of a program ended by SIGTERM, SIGHUP
// or Ctrl+C (SIGINT) on the way out, and one whose program is gone at the next start. The block
// of a program that still runs stays.
TEST(ChartBlockHandOff, BlocksLeftInTheBlockFolderAreRemoved) {
  for (const char* signal : {"TERM", "HUP", "INT"}) {
    SCOPED_TRACE(signal);
    Workspace ws;
    const std::string block = ws.PutSharedBlock(WriteChartBlock(hpgl::test::Ctl25Calculated()));
    ASSERT_TRUE(std::filesystem::exists(block));
    // The report program waits on its menu for keys that never come (its keys a pipe held open),
    // and is ended; a background job would ignore SIGINT without the default given back.
    ws.Run("/bin/sh", "", {{"SUITE_SHARED", block}},
           {"-c",
            "mkfifo keys; env --default-signal=INT \"$0\" < keys & p=$!; exec 4> keys; "
            "sleep 0.5; kill -" +
                std::string(signal) + " $p; wait $p; exit 0",
            ws.ProgramDir() + "/SPCVIEW"});
    EXPECT_FALSE(std::filesystem::exists(block));
  }
  Workspace ws;
  CaptureReports(ws);
  ws.Write("HOLES.CSV", kStudy);
  const std::string live = ws.PutSharedBlock(WriteChartBlock(hpgl::test::Ctl25Calculated()));
  const std::string folder = live.substr(0, live.rfind('/'));
  // A process number no program has: past the largest the system hands out.
  const std::string gone = folder + "/block-999999999";
  { std::ofstream(gone) << "CHARTDATASET 1\n"; }
  RunResult r = ws.Run("CHARTMGR", "", {}, {"HOLES.CSV"});
  EXPECT_EQ(r.trace.size(), 2u) << r.errors;
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_TRUE(std::filesystem::exists(live));  // the test's own, still running
}

TEST(ChartBlockHandOff, BlockPassesThroughAProgramBitForBit) {
  // A block with every kind of value, the marker and negative zero among them (texts with every
  // byte but the control characters, which come in as blanks).
  ChartDataSet d;
  d.VolumeName = "V\x80\"\\\xFF";
  d.StudyNo = -32768;
  // The capability module hands back with code 2.
  d.HandOffCode = 2;
  d.Reserved19 = {1, 2, 3, 0xFE};
  d.Reserved42 = {0, 0, 0, 0, 0, 0, 0, 9};
  d.Reserved50 = {0xAA, 0x55};
  for (int s = 0; s <= 100; ++s)
    for (int j = 0; j <= 6; ++j)
      d.Measurement[s][j] = std::ldexp(static_cast<float>(s * 7 + j + 1) / 3.0f, s % 40 - 20);
  d.Measurement[50][3] = kNotGiven;
  d.Measurement[51][3] = -0.0f;
  for (int r = 0; r <= 1000; ++r) d.Reading[r] = static_cast<float>(r) / 7.0f;
  d.SpecLclXbar = kNotGiven;
  d.CellOptions = " 1/ 0/ 0/ 0/ 0/ 0/";
  const std::string text = WriteChartBlock(d);
  Workspace ws;
  CaptureReports(ws);
  ws.Write("FULL.BLK", text);
  ws.Run("CPKVIEW", "x{F2}", {}, {"--block", "FULL.BLK"});
  EXPECT_EQ(ws.Read("SPCVIEW.block"), text);
  EXPECT_TRUE(SameBits(Captured(ws), d));
  EXPECT_EQ(ws.Read("FULL.BLK"), text);  // the named file stays as it was
}

TEST(ChartBlockHandOff, PlotProgramPassesCellOptionsOnUntouched) {
  Workspace ws;
  CaptureReports(ws);
  ChartDataSet d;
  d.DataKind = "CTL";
  d.DisplayType = "C";
  d.SampleCount = 1;
  d.ActiveCount = 1;
  d.SubgroupSize = 1;
  d.SampleStatus[1] = "T";
  d.CellOptions = " 2/ 10.5/ .25/ 1/ 9/ 12/";
  ws.Write("IN.BLK", WriteChartBlock(d));
  RunResult r = ws.Run("PENCHART", "{F2}", {}, {"--block", "IN.BLK"});
  ASSERT_EQ(r.trace.back(), "SPCVIEW kept") << r.errors;
  EXPECT_EQ(Captured(ws).CellOptions, d.CellOptions);
}

}  // namespace
}  // namespace suite::test

namespace suite::test {
namespace {

// `--write-block` writes the block the interactive road hands the report program (field for
// field), with the codes where the report program reads them, and SPCVIEW reports from the file
// as from the hand-off: the same findings.
TEST(ChartManagerCommandLine, WriteBlockIsTheBlockOfTheInteractiveRoad) {
  struct Case {
    std::string study, number, first;
    int firstSample;
  } cases[] = {{"HOLES", "1", "", 1}, {"HOLES", "2", "", 1},  {"LONG", "1", "", 26},
               {"LONG", "1", "7", 7}, {"HOLES", "1", "1", 1}, {"LONG", "1", "26", 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.study + " " + c.number + " " + c.first);
    const std::string text = c.study == "LONG" ? LongStudy() : std::string(kStudy);
    Workspace road;
    CaptureReports(road);
    road.Write(c.study + ".CSV", text);
    const std::string keys = c.first.empty() ? "" : "{End}{Bksp}{Bksp}{Bksp}" + c.first + "{Enter}";
    const std::string program = c.number == "2" ? "MRVIEW" : "SPCVIEW";
    if (c.study == "LONG") {
      road.Run("CHARTMGR", "1{Enter}1{Enter}" + (keys.empty() ? "{Enter}" : keys));
    } else {
      road.Run("CHARTMGR", "", {}, {c.study + ".CSV", c.number});
    }
    const ChartDataSet handed = Captured(road, program);

    Workspace ws;
    ws.Write(c.study + ".CSV", text);
    std::vector<std::string> args = {c.study + ".CSV", c.number, "--write-block", "B.BLK"};
    if (!c.first.empty()) args.insert(args.end(), {"--first", c.first});
    RunResult r = ws.Run("CHARTMGR", "", {{"SUITE_DISPLAY", ""}, {"TERM", ""}}, args);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(r.trace.empty());
    EXPECT_TRUE(ws.Read("B.BLK") == WriteChartBlock(handed));
    EXPECT_EQ(handed.FirstSampleNo, c.firstSample);
    // The codes are written as for the report program (the study keeps codes).
    EXPECT_EQ(std::filesystem::exists(ws.PathOf("LINE2")), road.Exists("LINE2"));

    road.Write("HANDED.BLK", WriteChartBlock(handed));
    // The report program itself (the one of the road is a capture program).
    const std::string real = BinDir() + "/" + program;
    RunResult fromRoad = road.Run(real, "", {}, {"--block", "HANDED.BLK", "--findings"});
    RunResult fromFile = ws.Run(real, "", {}, {"--block", "B.BLK", "--findings"});
    EXPECT_EQ(fromFile.status, fromRoad.status);
    EXPECT_TRUE(fromFile.output == fromRoad.output) << fromFile.output << fromRoad.output;
    EXPECT_EQ(fromFile.output.rfind("chart,rule,first,last,value\n", 0), 0u) << fromFile.errors;
  }
}

TEST(ChartManagerCommandLine, WriteBlockRefusalsSayWhyAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"BAD.CSV", "1", "--write-block", "B.BLK"},
       "CHARTMGR: BAD.CSV: line 8: measurement 1 is not a number: x\n"},
      {{"HOLES.CSV", "3", "--write-block", "B.BLK"},
       "CHARTMGR: HOLES.CSV: no characteristic 3 (the study has 2)\n"},
      {{"LONG.CSV", "1", "--write-block", "B.BLK", "--first", "27"},
       "CHARTMGR: LONG.CSV: characteristic 1: the first sample must lie in 1 to 26\n"},
      {{"HOLES.CSV", "1", "--write-block", "B.BLK", "--first", "2"},
       "CHARTMGR: HOLES.CSV: characteristic 1: the first sample must lie in 1 to 1\n"},
      {{"NONE.CSV", "1", "--write-block", "B.BLK"}, "CHARTMGR: NONE.CSV: File not found\n"},
      {{"HOLES.CSV", "1", "--write-block", "NOFOLDER/B.BLK"},
       "CHARTMGR: NOFOLDER/B.BLK: Path not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Workspace ws;
    ws.Write("HOLES.CSV", kStudy);
    ws.Write("LONG.CSV", LongStudy());
    ws.Write("BAD.CSV",
             "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,1\n"
             "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n,,,,,,x\n");
    ws.Write("B.BLK", "kept");
    RunResult r = ws.Run("CHARTMGR", "", {{"SUITE_DISPLAY", ""}}, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, c.message);
    EXPECT_EQ(ws.Read("B.BLK"), "kept");
    EXPECT_TRUE(r.trace.empty());
  }
  // A first sample before 1 is a misuse of the option: the usage follows.
  for (const char* first : {"0", "x"}) {
    SCOPED_TRACE(first);
    Workspace ws;
    ws.Write("HOLES.CSV", kStudy);
    RunResult r =
        ws.Run("CHARTMGR", "", {}, {"HOLES.CSV", "1", "--write-block", "B.BLK", "--first", first});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors.rfind("CHARTMGR: --first needs a sample number from 1\n", 0), 0u)
        << r.errors;
    EXPECT_FALSE(ws.Exists("B.BLK"));
  }
  // Without the characteristic the mode is misused: the usage follows.
  Workspace ws;
  ws.Write("HOLES.CSV", kStudy);
  RunResult r = ws.Run("CHARTMGR", "", {}, {"HOLES.CSV", "--write-block", "B.BLK"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("Usage: CHARTMGR"), std::string::npos);
  EXPECT_FALSE(ws.Exists("B.BLK"));
}

}  // namespace
}  // namespace suite::test
