// FACTORS through the real binary: the pages of a designed experiment, its report page and
// printout, the experiment and sample file dialogues, the refusals of bad data, the road from
// STATHUB and back, and FACTORS --analyse on each design.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/hypothesis_programs.h"

namespace suite::test {
namespace {

std::string FixturePath(const std::string& name) {
  return std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/factors/" + name;
}

// The screen against its fixture (the 25 rows as text). SUITE_WRITE_FIXTURES=1 writes the
// fixture instead, for a deliberate change of the screen.
void ExpectScreen(const Snapshot& s, const std::string& name) {
  if (std::getenv("SUITE_WRITE_FIXTURES") != nullptr) {
    std::ofstream(FixturePath(name), std::ios::binary) << s.Text();
    return;
  }
  std::ifstream in(FixturePath(name), std::ios::binary);
  ASSERT_TRUE(in) << "no fixture " << name;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(s.Text(), expected.str()) << name;
}

// Keys that fill the current group page: the count, then each reading and Enter.
std::string GroupKeys(const std::vector<std::string>& readings) {
  std::string keys = std::to_string(readings.size()) + "{Enter}";
  for (const auto& r : readings) keys += r + "{Enter}";
  return keys;
}

// Keys for groups one page after the other, from the first group page.
std::string AllGroupsKeys(const std::vector<std::vector<std::string>>& groups) {
  std::string keys;
  for (size_t g = 0; g < groups.size(); ++g) keys += (g ? "{PgDn}" : "") + GroupKeys(groups[g]);
  return keys;
}

// The report page's line that starts with `source` (from column 3), blanks at the end dropped.
std::string ReportRow(const Snapshot& s, const std::string& source) {
  for (int r = 5; r <= 21; ++r) {
    std::string row = s.Cells(r, 3, 77);
    if (row.rfind(source + " ", 0) == 0) return row.erase(row.find_last_not_of(' ') + 1);
  }
  return "no row " + source;
}

// The hand-worked one-factor example (three levels of two readings): SS 36.33333 on 2 df against
// an error of 3 on 3 df; F = 18.16667 beyond F(2, 3) at 5 % = 9.55, p = 0.0211.
const std::vector<std::vector<std::string>> kOneFactor = {{"1", "2"}, {"3", "5"}, {"7", "8"}};

TEST(Factors, FromStathubThroughThePagesToThePrintedReport) {
  Workspace ws;
  ws.CopyData("EXPT.CNF");
  ws.CopyData("F-TABLE");
  RunResult r =
      ws.Run("STATHUB", "2{Enter}OVEN{Enter}{Snap}{F3}{Enter}TEMP{Enter}{Snap}{F5}" +
                            AllGroupsKeys(kOneFactor) + "{Snap}{F7}{Snap}{F10}{Snap}" + "{Esc}Y");
  EXPECT_EQ(r.trace, (std::vector<std::string>{"STATHUB fresh", "FACTORS fresh", "STATHUB fresh"}));
  ASSERT_GE(r.screens.size(), 5u);
  ExpectScreen(r.screens[0], "information_page.txt");
  ExpectScreen(r.screens[1], "design_page.txt");
  ExpectScreen(r.screens[2], "group_page.txt");
  ExpectScreen(r.screens[3], "report_page.txt");
  EXPECT_EQ(NoteOf(r.screens[4]), "Report printed to LPT1.PRN");
  EXPECT_EQ(ws.Read("LPT1.PRN"), ReportFixture("FACTORS.PRN"));
}

TEST(Factors, ReportPageOfEachDesign) {
  struct Case {
    std::string name, designKeys;
    std::vector<std::vector<std::string>> groups;
    std::vector<std::pair<std::string, std::string>> rows;  // source, its line on the page
  } cases[] = {
      {"two factors, the hand-worked 2 x 3 example: F(1, 6) = 5.99, F(2, 6) = 5.14",
       "2{Enter}TEMP{Enter}2{Enter}TIME{Enter}3{Enter}",
       {{"1", "3"}, {"4", "6"}, {"5", "5"}, {"2", "4"}, {"8", "10"}, {"9", "11"}},
       {{"TEMP", "TEMP           1  33.33333  33.33333       20    5.99  0.0042 SIGNIFICANT"},
        {"TIME", "TIME           2  60.66667  30.33333     18.2    5.14  0.0028 SIGNIFICANT"},
        {"INTERACTION",
         "INTERACTION    2  8.666667  4.333333      2.6    5.14  0.1537 NOT SIGNIFICANT"},
        {"ERROR", "ERROR          6        10  1.666667"},
        {"TOTAL", "TOTAL         11  112.6667"}}},
      {"2^2 with two replicates at 1 %: F(1, 4) = 21.20",
       "3{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}2{Enter}0{Enter}2",
       {{"1", "3"}, {"5", "7"}, {"2", "4"}, {"10", "12"}},
       {{"A", "A              1        72        72       36   21.20  0.0039 SIGNIFICANT"},
        {"B", "B              1        18        18        9   21.20  0.0399 NOT SIGNIFICANT"},
        {"ERROR", "ERROR          4         8         2"}}},
      {"2^3 without replicates, ABC pooled: error of 1 df; A = (43 - 22) / 4 = 5.25, SS 55.125, "
       "F(1, 1) = 161.45",
       "3{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}3{Enter}3{Enter}",
       {{"5"}, {"8"}, {"6"}, {"11"}, {"4"}, {"9"}, {"7"}, {"15"}},
       {{"A", "A              1    55.125    55.125      441  161.45  0.0303 SIGNIFICANT"},
        {"ERROR", "ERROR          1     0.125     0.125"},
        {"TOTAL", "TOTAL          7    88.875"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.CopyData("F-TABLE");
    RunResult r =
        ws.Run("FACTORS", "{F3}" + c.designKeys + "{F5}" + AllGroupsKeys(c.groups) + "{F7}{Snap}");
    ASSERT_GE(r.screens.size(), 1u) << r.errors;
    for (const auto& [source, line] : c.rows) EXPECT_EQ(ReportRow(r.screens[0], source), line);
  }
}

// The PDF printer takes the report as every report: a text page of one PDF.
TEST(Factors, PrintsToThePdfPrinter) {
  Workspace ws;
  ws.CopyData("F-TABLE");
  RunResult r = ws.Run("FACTORS", "{F5}" + AllGroupsKeys(kOneFactor) + "{F10}{Snap}",
                       {{"SUITE_PRINTER", "AOV.pdf"}});
  ASSERT_GE(r.screens.size(), 1u) << r.errors;
  EXPECT_EQ(NoteOf(r.screens[0]), "Report printed to AOV.pdf, PAGE 1");
  ASSERT_TRUE(ws.Exists("AOV.pdf"));
  EXPECT_EQ(ws.Read("AOV.pdf").substr(0, 5), "%PDF-");
}

// Bad data are named on row 25 and the page to correct comes up with everything typed on it.
TEST(Factors, BadDataAreNamedAndNothingTypedIsLost) {
  struct Case {
    std::string name, designKeys;
    std::vector<std::vector<std::string>> groups;
    std::string note, title;
  } cases[] = {
      {"one reading in a level",
       "",
       {{"1", "2"}, {"3"}, {"7", "8"}},
       "Level 2 has fewer than two readings",
       "DATA (LEVEL 2)"},
      {"a factorial with a missing run",
       "3{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}2{Enter}2",
       {{"1"}, {"2"}, {}, {"5"}},
       "Run 3 b is missing",
       "DATA (RUN 3 b)"},
      {"all readings equal",
       "",
       {{"4", "4"}, {"4", "4"}, {"4", "4"}},
       "All readings are equal: there is no variation to analyse",
       "DATA (LEVEL 3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.CopyData("F-TABLE");
    std::string keys = "{F3}" + c.designKeys + "{F5}";
    for (size_t g = 0; g < c.groups.size(); ++g)
      keys += (g ? "{PgDn}" : "") + (c.groups[g].empty() ? "" : GroupKeys(c.groups[g]));
    RunResult r = ws.Run("FACTORS", keys + "{F7}{Snap}x{Snap}{F10}{Snap}");
    ASSERT_GE(r.screens.size(), 3u) << r.errors;
    EXPECT_EQ(NoteOf(r.screens[0]), c.note);
    EXPECT_NE(r.screens[0].Row(2).find(c.title), std::string::npos) << r.screens[0].Text();
    // The page goes on editing; a print of the same data is refused the same way.
    EXPECT_EQ(NoteOf(r.screens[2]), c.note);
    EXPECT_FALSE(ws.Exists("LPT1.PRN"));
  }
  // The one-reading level keeps its reading and the others theirs.
  Workspace ws;
  ws.CopyData("F-TABLE");
  RunResult r = ws.Run("FACTORS", "{F5}" + AllGroupsKeys({{"1", "2"}, {"3"}, {"7", "8"}}) +
                                      "{F7}{Snap}{PgUp}{Snap}");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].Cells(5, 7, 7), "3      ");
  EXPECT_EQ(r.screens[1].Cells(6, 7, 7), "2      ");
}

// A reading beyond single precision (from a sample file: the page takes no exponent) is named and
// the group holding it comes up.
TEST(Factors, AReadingTooLargeIsNamedOnItsGroupsPage) {
  Workspace ws;
  ws.CopyData("F-TABLE");
  ws.Write("BIG.DAT", SampleFileText({"1E39", "1"}));
  RunResult r =
      ws.Run("FACTORS", "{F5}" + RetrieveKeys("BIG.DAT") + "{PgDn}" + GroupKeys({"1", "2"}) +
                            "{PgDn}" + GroupKeys({"1", "3"}) + "{F7}{Snap}");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(NoteOf(r.screens[0]), "Overflow: the readings are too large for the analysis");
  EXPECT_NE(r.screens[0].Row(2).find("DATA (LEVEL 1)"), std::string::npos);
  EXPECT_EQ(r.screens[0].Cells(5, 7, 7), "1E39   ");
}

TEST(Factors, AMissingFTableIsNamedAndTheDataStay) {
  Workspace ws;
  RunResult r = ws.Run("FACTORS", "{F5}" + AllGroupsKeys(kOneFactor) + "{F7}{Snap}");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(NoteOf(r.screens[0]), "File not found: F-TABLE");
  EXPECT_EQ(r.screens[0].Cells(5, 7, 7), "7      ");
}

// F8 saves the whole experiment as a file of its own; a later run retrieves it and reports the
// same. A sample file is not an experiment file; F4 on a group page takes a sample file's readings.
TEST(Factors, ExperimentFilesAndSampleFiles) {
  Workspace ws;
  ws.CopyData("F-TABLE");
  ws.Write("S.DAT", SampleFileText({"7", "8"}));
  RunResult saved =
      ws.Run("FACTORS", "OVEN{Enter}{F5}" + AllGroupsKeys({{"1", "2"}, {"3", "5"}}) + "{PgDn}" +
                            RetrieveKeys("S.DAT") + "{Snap}{F8}1{Enter}RUN1.EXP{Enter}{F7}{Snap}");
  ASSERT_GE(saved.screens.size(), 2u) << saved.errors;
  EXPECT_EQ(saved.screens[0].Cells(5, 7, 7), "7      ");
  EXPECT_EQ(saved.screens[0].Cells(4, 30, 2), " 2");
  ASSERT_TRUE(ws.Exists("RUN1.EXP"));
  EXPECT_EQ(ws.Read("RUN1.EXP").find("\"EXPERIMENT\"\r\n1\r\n\"OVEN\"\r\n"), 0u);

  RunResult back = ws.Run("FACTORS",
                          "{F8}2{Enter}Y{Enter}S.DAT{Enter}{Snap}{Esc}{F8}2{Enter}Y"
                          "{Enter}RUN1.EXP{Enter}{F7}{Snap}");
  ASSERT_GE(back.screens.size(), 2u) << back.errors;
  EXPECT_EQ(NoteOf(back.screens[0]), "Not an experiment file: S.DAT");
  EXPECT_EQ(back.screens[1].Text(), saved.screens[1].Text());
  EXPECT_EQ(ReportRow(back.screens[1], "A"),
            "A              2  36.33333  18.16667 18.16667    9.55  0.0211 SIGNIFICANT");
}

// F9 on an unreplicated factorial: the normal probability plot of its 15 effects on the graphics
// screen. The most negative effect (AC) has the lowest score and stands at the left, the largest
// (A) at the top right; a key brings the page back in text mode. F9 does nothing on other designs.
TEST(Factors, NormalPlotOfTheEffects) {
  Workspace ws;
  std::vector<std::vector<std::string>> runs;
  for (const char* y : {"45", "71", "48", "65", "68", "60", "80", "65", "43", "100", "45", "104",
                        "75", "86", "70", "96"})
    runs.push_back({y});
  RunResult r = ws.Run("FACTORS",
                       "{F3}3{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}4{Enter}{F5}" +
                           AllGroupsKeys(runs) + "{F9}{Snap}x{Snap}");
  ASSERT_GE(r.screens.size(), 2u) << r.errors;
  const Snapshot& plot = r.screens[0];
  EXPECT_EQ(plot.graphics, "640x200");
  EXPECT_NE(plot.Row(1).find("NORMAL PLOT OF THE EFFECTS: 2^4 FACTORIAL"), std::string::npos);
  const size_t ac = plot.Row(21).find("AC");
  ASSERT_NE(ac, std::string::npos) << plot.Text();
  const std::string top = plot.Cells(4, 60, 20);
  EXPECT_NE(top.find('A'), std::string::npos) << plot.Text();
  EXPECT_EQ(r.screens[1].graphics, "");
  EXPECT_NE(r.screens[1].Row(2).find("DATA (RUN 16 abcd)"), std::string::npos);

  // A pooling order the factorial does not have is refused on the design page.
  RunResult pool = ws.Run("FACTORS",
                          "{F3}3{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"
                          "2{Enter}3{Enter}{F5}{Snap}");
  ASSERT_GE(pool.screens.size(), 1u);
  EXPECT_EQ(NoteOf(pool.screens[0]), "Pool interactions of order 2 to 2, or 0 for none");
  EXPECT_NE(pool.screens[0].Row(2).find("DESIGN"), std::string::npos);

  // The report page of the 15 untested effects scrolls: End shows the last effect's line at the
  // foot, Up one line back, Home the design again at the top.
  RunResult report = ws.Run(
      "FACTORS", "{F3}3{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}4{Enter}{F5}" +
                     AllGroupsKeys(runs) + "{F7}{End}{Snap}{Up}{Snap}{Home}{Snap}");
  ASSERT_GE(report.screens.size(), 3u) << report.errors;
  EXPECT_EQ(report.screens[0].Cells(21, 3, 4), "ABCD");
  EXPECT_EQ(report.screens[1].Cells(21, 3, 4), "BCD ");
  EXPECT_EQ(report.screens[2].Cells(5, 3, 21), "DESIGN: 2^4 FACTORIAL");

  // F9 right after the design page was turned into a factorial is taken (here with no readings
  // yet: the first run is named missing).
  RunResult turned =
      ws.Run("FACTORS", "{F3}3{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}2{F9}{Snap}");
  ASSERT_GE(turned.screens.size(), 1u);
  EXPECT_EQ(NoteOf(turned.screens[0]), "Run 1 (1) is missing");

  RunResult oneWay = ws.Run("FACTORS", "{F3}{Snap}{F9}{Snap}");
  ASSERT_GE(oneWay.screens.size(), 2u);
  EXPECT_EQ(oneWay.screens[1].Text(), oneWay.screens[0].Text());
}

// FACTORS --analyse on each design: the table as CSV, status 0; refusals with status 2.
TEST(Factors, AnalyseCommand) {
  Workspace ws;
  ws.Write("ONE.CSV", "oven,hardness\r\nA,1\r\nA,2\r\nB,3\r\nB,5\r\nC,7\r\nC,8\r\n");
  ws.Write("TWO.CSV",
           "temp,time,y\n1,a,1\n1,a,3\n1,b,4\n1,b,6\n1,c,5\n1,c,5\n2,a,2\n2,a,4\n2,b,8\n2,b,10\n"
           "2,c,9\n2,c,11\n");
  ws.Write("FAC.CSV", "A,B,y\n-,-,1\n+,-,5\n-,+,2\n+,+,10\n-,-,3\n+,-,7\n-,+,4\n+,+,12\n");
  ws.Write("BAD.CSV", "a,b,c,y\n-,-,-,1\n+,-,-,2\n-,+,-,3\n+,+,-,4\n-,-,+,5\n+,-,+,6\n-,+,+,8\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output, errors;
  } cases[] = {
      {{"--analyse", "ONE.CSV"},
       0,
       "source,df,ss,ms,f,p\noven,2,36.33333333,18.16666667,18.16666667,0.02106399549\n"
       "ERROR,3,3,1,,\nTOTAL,5,39.33333333,,,\n",
       ""},
      {{"--analyse", "TWO.CSV"},
       0,
       "source,df,ss,ms,f,p\ntemp,1,33.33333333,33.33333333,20,0.004227766541\n"
       "time,2,60.66666667,30.33333333,18.2,0.00283371508\n"
       "INTERACTION,2,8.666666667,4.333333333,2.6,0.1537445335\n"
       "ERROR,6,10,1.666666667,,\nTOTAL,11,112.6666667,,,\n",
       ""},
      {{"--analyse", "FAC.CSV"},
       0,
       "source,df,ss,ms,f,p\nA,1,72,72,36,0.003882537047\nB,1,18,18,9,0.03994196807\n"
       "A*B,1,8,8,4,0.1161165235\nERROR,4,8,2,,\nTOTAL,7,106,,,\n",
       ""},
      {{"--analyse", "BAD.CSV"},
       2,
       "",
       "FACTORS: BAD.CSV: a two-level factorial of 3 factors needs 8 runs, the file has 7\n"},
      {{"--analyse", "ONE.CSV", "--level", "5"}, 2, "", "FACTORS: File not found: F-TABLE\n"},
      {{"--verbose"},
       2,
       "",
       "FACTORS: unknown option --verbose\nUsage: FACTORS [OPTION]...\nOptions:\n"
       "  --analyse FILE.CSV  analyse the experiment in FILE.CSV and write the table as CSV\n"
       "  --level N           with --analyse: the level of significance (0.1, 1, 5, 10 or 25 %)\n"
       "  --help              print this help and end\n"
       "  --version           print the suite's version and end\n"
       "More in README.md, section \"Analysis of variance: FACTORS\".\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    RunResult r = ws.Run("FACTORS", "", {}, c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(r.errors, c.errors);
  }
  ws.CopyData("F-TABLE");
  RunResult r = ws.Run("FACTORS", "", {}, {"--analyse", "ONE.CSV", "--level", "5"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output.substr(0, r.output.find('\n', 40) + 1),
            "source,df,ss,ms,f,p,f_table,decision\n"
            "oven,2,36.33333333,18.16666667,18.16666667,0.02106399549,9.55209446,SIGNIFICANT\n");
}

}  // namespace
}  // namespace suite::test
