// Subgroups typed in at the line through the real data manager: the ADD SAMPLES form of its
// characteristic screen and `CHARTMGR STUDY.CSV N --add`. The study file afterwards is the file
// before, byte for byte, with the new rows where they belong; what cannot be a sample is refused
// and writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "charts/chart_codes.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

const std::map<std::string, std::string> kNow = {{"SUITE_TIME", "08:30"}};

// A semicolon study with decimal commas, day-first dates and CR LF line ends, whose first
// characteristic is followed by a second one.
const char kSemicolonStudy[] =
    "STUDY;3\r\nVOLUME;L1\r\nPART FILE;5\r\nDATE ORDER;DMY\r\n"
    "CHARACTERISTIC;BORE\r\nKIND;CTL\r\nDIGITS;2;2\r\nLIMITS;24,9;25,1;0,4\r\nRULES;WECO\r\n"
    "DATE;TIME;COMMENT;STATUS;AVG CODE;RNG CODE;X1;X2;X3\r\n"
    "21.12.2026;07:00;;T;;;25,01;24,99;25,00\r\n"
    "22.12.2026;07:00;\"GAUGE 2; NEW\";T;;;25,02;25,00;24,98\r\n"
    "CHARACTERISTIC;DEPTH\r\nKIND;MVG\r\nDIGITS;2;1\r\n"
    "DATE;TIME;COMMENT;STATUS;AVG CODE;RNG CODE;X1\r\n"
    "21.12.2026;07:00;;T;;;4,5\r\n";

// A comma study with LF line ends and no final line end.
const char kCommaStudy[] =
    "STUDY,4\nVOLUME,L1\nPART FILE,5\n"
    "CHARACTERISTIC,WIDTH\nKIND,CTL\nDIGITS,2,2\n"
    "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\n"
    "12-21-2026,07:00,,T,,,10.5,10.4";

// Three subgroups typed into the form of characteristic 1 (readings, then comment and status),
// F2 out of the form.
const char kThreeSubgroups[] =
    "1{Enter}{F4}1{Enter}"
    "25.01{Enter}25.03{Enter}24.99{Enter}{Enter}{Enter}{Snap}"
    "25.00{Enter}25.02{Enter}25.01{Enter}SHIFT B{Enter}{Enter}{Snap}"
    "25.21{Enter}25.20{Enter}25.22{Enter}{Enter}S{Enter}{Snap}"
    "{F2}{Snap}";

TEST(AddSamples, FormTypesThreeSubgroupsIntoEachDialect) {
  struct Case {
    std::string study, keys, added;
    std::string before;  // what the rows go in before; empty: the end of the file
    std::vector<std::string> notes;
  } cases[] = {
      {kSemicolonStudy,
       kThreeSubgroups,
       "23.12.2026;08:30;;T;;;25,01;25,03;24,99\r\n"
       "23.12.2026;08:30;SHIFT B;T;;;25,00;25,02;25,01\r\n"
       "23.12.2026;08:30;;S;;;25,21;25,20;25,22\r\n",
       "CHARACTERISTIC;DEPTH",
       {"SAMPLE 3 SAVED", "SAMPLE 4 SAVED", "SAMPLE 5 SAVED"}},
      {kCommaStudy,
       "1{Enter}{F4}1{Enter}"
       "10.5{Enter}10.6{Enter}{Enter}{Enter}{Snap}"
       "{Up}{Up}{Up}{Up}12-24-2026{Enter}09:15{Enter}10.4{Enter}10.5{Enter}{Enter}{Enter}{Snap}"
       "10.6{Enter}10.4{Enter}{Enter}{Enter}{Snap}{F2}{Snap}",
       "\n12-23-2026,08:30,,T,,,10.5,10.6\n"
       "12-24-2026,09:15,,T,,,10.4,10.5\n"
       "12-23-2026,08:30,,T,,,10.6,10.4\n",
       "",
       {"SAMPLE 2 SAVED", "SAMPLE 3 SAVED", "SAMPLE 4 SAVED"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.study.substr(0, 8));
    Workspace ws;
    ws.CaptureProgram("SPCVIEW");
    ws.Write("S.CSV", c.study);
    RunResult r = ws.Run("CHARTMGR", c.keys, kNow);
    ASSERT_GE(r.screens.size(), 4u) << r.Last().Text();
    std::string expected = c.study;
    expected.insert(c.before.empty() ? expected.size() : expected.find(c.before), c.added);
    EXPECT_EQ(ws.Read("S.CSV"), expected);
    for (size_t k = 0; k < c.notes.size(); ++k)
      EXPECT_NE(r.screens[k].Text().find(c.notes[k]), std::string::npos) << r.screens[k].Text();
    // Back on the characteristic screen, which counts the samples added.
    EXPECT_NE(r.screens[3].Text().find("<F4> ADD SAMPLES"), std::string::npos);
  }
}

// A point beyond the limits is said with its rule at once, and F1 shows the chart with it.
TEST(AddSamples, FindingOnTheNewPointIsSaidAndF1ShowsTheChart) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ws.Write("S.CSV", kSemicolonStudy);
  RunResult r = ws.Run("CHARTMGR",
                       "1{Enter}{F4}1{Enter}25.3{Enter}25.3{Enter}25.3{Enter}{Enter}{Enter}{Snap}"
                       "{F1}",
                       kNow);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_NE(r.screens[0].Text().find("SAMPLE 3: WECO 1: BEYOND CONTROL LIMIT"), std::string::npos)
      << r.screens[0].Text();
  EXPECT_EQ(ProgramsOf(r), "CHARTMGR; SPCVIEW; ");
  const ChartDataSet block = CapturedBlock(ws, "SPCVIEW");
  EXPECT_EQ(block.LastSampleNo, 3);
  EXPECT_FLOAT_EQ(block.Measurement[3][1], 25.3f);
  EXPECT_EQ(block.HandOffCode, kHandOffShowChart);
}

// F1 in the form goes straight to the chart, without the report program's menu, and leaving the
// chart comes back to the form of the same characteristic, for the next subgroup.
TEST(AddSamples, F1ShowsTheChartAndComesBackToTheForm) {
  Workspace ws;
  ws.Write("S.CSV", kSemicolonStudy);
  RunResult r = ws.Run("CHARTMGR",
                       "1{Enter}{F4}1{Enter}25.3{Enter}25.3{Enter}25.3{Enter}{Enter}{Enter}"
                       "{F1}{Snap}{Enter}{Snap}{F2}{Snap}"
                       "25.00{Enter}25.01{Enter}24.99{Enter}{Enter}{Enter}{Snap}",
                       kNow);
  ASSERT_GE(r.screens.size(), 4u);
  EXPECT_EQ(ProgramsOf(r), "CHARTMGR; SPCVIEW; CHARTMGR; ");
  EXPECT_EQ(r.screens[0].Text().find("REPORT SELECTION"), std::string::npos) << r.screens[0].Text();
  EXPECT_NE(r.screens[2].Text().find("<F1> Chart"), std::string::npos) << r.screens[2].Text();
  EXPECT_NE(r.screens[3].Text().find("SAMPLE 4 SAVED"), std::string::npos) << r.screens[3].Text();
}

// Readings that cannot be a sample are refused with the field named; nothing is written, and the
// form keeps what was typed.
TEST(AddSamples, FormRefusesWhatCannotBeASample) {
  struct Case {
    std::string keys, note;
  } cases[] = {
      {"25.01{Enter}{Enter}25.00{Enter}{Enter}{Enter}", "X2 IS EMPTY"},
      {"25.01{Enter}9999999999{Enter}25.00{Enter}{Enter}{Enter}", "X2 IS OUT OF RANGE: 9999999999"},
      {"25.01{Enter}25..1{Enter}25.00{Enter}{Enter}{Enter}", "X2 IS NOT A NUMBER: 25..1"},
      {"{Up}{Up}31.02.2026{Enter}{Enter}25{Enter}25{Enter}25{Enter}{Enter}{Enter}",
       "DATE CANNOT BE READ: 31.02.2026"},
      {"25{Enter}25{Enter}25{Enter}{Enter}X{Enter}", "STATUS MUST BE T, F OR S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    Workspace ws;
    ws.Write("S.CSV", kSemicolonStudy);
    RunResult r = ws.Run("CHARTMGR", "1{Enter}{F4}1{Enter}" + c.keys + "{Snap}", kNow);
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_NE(r.screens[0].Text().find(c.note), std::string::npos) << r.screens[0].Text();
    EXPECT_EQ(ws.Read("S.CSV"), kSemicolonStudy);
  }
}

// `--add`: 0 in control, 1 with the findings on the new point as CSV lines, 2 refused with the
// reason and the study untouched.
TEST(AddSamples, CommandLineStatuses) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output, error;
    std::string row;  // the row added, at the end of its characteristic's samples
  } cases[] = {
      {{"S.CSV", "1", "--add", "25,01;25,02;25,00"},
       0,
       "chart,rule,first,last\n",
       "",
       "23.12.2026;08:30;;T;;;25,01;25,02;25,00\r\n"},
      {{"S.CSV", "1", "--add", "25.3 25.3 25.3", "--date", "24.12.2026", "--time", "9:05 PM",
        "--comment", "NEW TOOL"},
       1,
       "chart,rule,first,last\nXBAR,WECO 1,3,3\n",
       "",
       "24.12.2026;21:05;NEW TOOL;T;;;25,3;25,3;25,3\r\n"},
      {{"S.CSV", "2", "--add", "4,6"},
       0,
       "chart,rule,first,last\n",
       "CHARTMGR: S.CSV: sample 2 not judged: INSUFFICIENT DATA\n",
       "23.12.2026;08:30;;T;;;4,6\r\n"},
      {{"S.CSV", "1", "--add", "25;25"}, 2, "", "CHARTMGR: S.CSV: TOO FEW READINGS: 2 OF 3\n", ""},
      {{"S.CSV", "1", "--add", "25;25;25;25"},
       2,
       "",
       "CHARTMGR: S.CSV: TOO MANY READINGS: 4 FOR 3\n",
       ""},
      {{"S.CSV", "1", "--add", "25;abc;25"},
       2,
       "",
       "CHARTMGR: S.CSV: X2 IS NOT A NUMBER: abc\n",
       ""},
      {{"S.CSV", "X", "--add", "25"}, 2, "", "CHARTMGR: S.CSV: no characteristic X\n", ""},
      {{"S.CSV", "3", "--add", "25"},
       2,
       "",
       "CHARTMGR: S.CSV: no characteristic 3 (the study has 2)\n",
       ""},
      {{"S.CSV", "x", "--add", "25"}, 2, "", "CHARTMGR: S.CSV: no characteristic x\n", ""},
      {{"S.CSV", "1", "--add", "25;25;25", "--date", "12.31.2026"},
       2,
       "",
       "CHARTMGR: S.CSV: --date cannot be read: 12.31.2026\n",
       ""},
      {{"BAD.CSV", "1", "--add", "25"},
       2,
       "",
       "CHARTMGR: BAD.CSV: line 1: PART FILE row missing\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[3] + " " + c.error);
    Workspace ws;
    ws.Write("S.CSV", kSemicolonStudy);
    ws.Write("BAD.CSV", "STUDY,1\nVOLUME,V\n");
    RunResult r = ws.Run("CHARTMGR", "", kNow, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(r.errors, c.error);
    EXPECT_TRUE(r.trace.empty());
    std::string expected = kSemicolonStudy;
    expected.insert(c.args[1] == "1" ? expected.find("CHARACTERISTIC;DEPTH") : expected.size(),
                    c.row);
    EXPECT_EQ(ws.Read("S.CSV"), expected);
    EXPECT_EQ(ws.Read("BAD.CSV"), "STUDY,1\nVOLUME,V\n");
  }
}

// A base period freezes the limits the new subgroup is judged against: samples 1 to 5 vary
// little, 6 to 10 much. Against the limits of samples 1 to 5 alone an average of 25.033 lies
// beyond the upper limit; against the limits of all ten it lies inside.
TEST(AddSamples, TheNewSubgroupIsJudgedAgainstTheBasePeriodsLimits) {
  const std::string head =
      "STUDY,5\nVOLUME,L1\nPART FILE,5\nCHARACTERISTIC,BORE\nKIND,CTL\nDIGITS,2,2\nRULES,WECO\n";
  const std::string rows =
      "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3\n"
      "12-01-2026,07:00,,T,,,25.00,25.01,24.99\n12-02-2026,07:00,,T,,,25.01,25.00,25.00\n"
      "12-03-2026,07:00,,T,,,24.99,25.00,25.01\n12-04-2026,07:00,,T,,,25.00,25.00,25.01\n"
      "12-05-2026,07:00,,T,,,25.01,24.99,25.00\n12-06-2026,07:00,,T,,,25.03,24.95,25.06\n"
      "12-07-2026,07:00,,T,,,24.96,25.05,24.99\n12-08-2026,07:00,,T,,,25.06,24.94,25.02\n"
      "12-09-2026,07:00,,T,,,24.95,25.04,25.05\n12-10-2026,07:00,,T,,,25.02,24.97,24.94\n";
  struct Case {
    const char* base;
    int status;
    const char* output;
  } cases[] = {
      {"BASE,1,5\n", 1, "chart,rule,first,last\nXBAR,WECO 1,11,11\n"},
      {"", 0, "chart,rule,first,last\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    Workspace ws;
    ws.Write("S.CSV", head + c.base + rows);
    RunResult r = ws.Run("CHARTMGR", "", kNow, {"S.CSV", "1", "--add", "25.03 25.04 25.03"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(ws.Read("S.CSV"), head + c.base + rows + "12-23-2026,08:30,,T,,,25.03,25.04,25.03\n");
  }
}

// Attribute data take a COUNT and a SIZE; a COUNT alone on the command line takes the SIZE before.
TEST(AddSamples, AttributeSubgroupsTakeCountAndSize) {
  const std::string study =
      "STUDY,8\nVOLUME,L1\nPART FILE,5\nCHARACTERISTIC,DEFECTIVES\nKIND,P\nDIGITS,1,3\n"
      "RULES,WECO\nDATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n"
      "12-14-2026,07:00,,,,4,100\n12-15-2026,07:00,,,,6,100\n12-16-2026,07:00,,,,4,100\n"
      "12-17-2026,07:00,,,,6,100\n12-18-2026,07:00,,,,4,100\n12-19-2026,07:00,,,,6,100\n"
      "12-20-2026,07:00,,,,4,100\n12-21-2026,07:00,,,,6,100\n";
  Workspace ws;
  ws.Write("P.CSV", study);
  RunResult form =
      ws.Run("CHARTMGR", "1{Enter}{F4}1{Enter}5{Enter}120{Enter}{Enter}{Enter}{Snap}", kNow);
  ASSERT_GE(form.screens.size(), 1u);
  EXPECT_NE(form.screens[0].Text().find("COUNT:"), std::string::npos);
  EXPECT_NE(form.screens[0].Text().find("SAMPLE 9 SAVED"), std::string::npos)
      << form.screens[0].Text();
  RunResult added = ws.Run("CHARTMGR", "", kNow, {"P.CSV", "1", "--add", "30"});
  EXPECT_EQ(added.status, 1) << added.errors;
  EXPECT_EQ(added.output, "chart,rule,first,last\nP,WECO 1,10,10\n");
  EXPECT_EQ(ws.Read("P.CSV"), study + "12-23-2026,08:30,,T,,5,120\n12-23-2026,08:30,,T,,30,120\n");
}

// Under the suite's own run tests a point among fewer than eight counted samples with computed
// limits is not judged, as the chart says "INSUFFICIENT DATA": the form and --add say so.
TEST(AddSamples, TooFewSamplesForTheRunTestsAreSaidNotJudged) {
  const std::string study =
      "STUDY,8\nVOLUME,L1\nPART FILE,5\nCHARACTERISTIC,PAINT\nKIND,C\nDIGITS,2,1\n"
      "DATE,TIME,COMMENT,STATUS,CODE,COUNT\n12-14-2026,07:00,,,,4\n12-15-2026,07:00,,,,3\n";
  Workspace ws;
  ws.Write("A.CSV", study);
  RunResult form =
      ws.Run("CHARTMGR", "1{Enter}{F4}1{Enter}40{Enter}{Enter}{Enter}{Enter}{Snap}", kNow);
  ASSERT_GE(form.screens.size(), 1u);
  EXPECT_NE(form.screens[0].Text().find("SAMPLE 3 SAVED (NOT JUDGED: INSUFFICIENT DATA)"),
            std::string::npos)
      << form.screens[0].Text();
  RunResult added = ws.Run("CHARTMGR", "", kNow, {"A.CSV", "1", "--add", "50"});
  EXPECT_EQ(added.status, 0);
  EXPECT_EQ(added.output, "chart,rule,first,last\n");
  EXPECT_EQ(added.errors, "CHARTMGR: A.CSV: sample 4 not judged: INSUFFICIENT DATA\n");
  EXPECT_EQ(ws.Read("A.CSV"), study + "12-23-2026,08:30,,T,,40\n12-23-2026,08:30,,T,,50\n");
}

// The form's SIZE left empty is the SIZE of the sample before (1 for C data without a SIZE
// column, where no other SIZE has a cell to go into).
TEST(AddSamples, FormTakesAnEmptySizeAsTheSizeBefore) {
  const std::string p =
      "STUDY,8\nVOLUME,L1\nPART FILE,5\nCHARACTERISTIC,DEFECTIVES\nKIND,P\nDIGITS,1,3\n"
      "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n12-14-2026,07:00,,,,4,100\n";
  const std::string c =
      "STUDY,8\nVOLUME,L1\nPART FILE,5\nCHARACTERISTIC,PAINT\nKIND,C\nDIGITS,2,1\n"
      "DATE,TIME,COMMENT,STATUS,CODE,COUNT\n12-14-2026,07:00,,,,4\n";
  struct Case {
    std::string study, values, note, added;
  } cases[] = {
      {p, "5{Enter}{Enter}", "SAMPLE 2 SAVED", "12-23-2026,08:30,,T,,5,100\n"},
      {c, "3{Enter}{Enter}", "SAMPLE 2 SAVED", "12-23-2026,08:30,,T,,3\n"},
      {c, "3{Enter}1{Enter}", "SAMPLE 2 SAVED", "12-23-2026,08:30,,T,,3\n"},
      {c, "3{Enter}2{Enter}", "SIZE MUST BE 1: THE STUDY HAS NO SIZE COLUMN: 2", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.values);
    Workspace ws;
    ws.Write("A.CSV", k.study);
    RunResult r =
        ws.Run("CHARTMGR", "1{Enter}{F4}1{Enter}" + k.values + "{Enter}{Enter}{Snap}", kNow);
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_NE(r.screens[0].Text().find(k.note), std::string::npos) << r.screens[0].Text();
    EXPECT_EQ(ws.Read("A.CSV"), k.study + k.added);
  }
}

}  // namespace
}  // namespace suite::test
