// The four test programs through the real binaries, one case each: started from TESTPICK, the
// samples retrieved, the report page and the printed report, which must match its fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/hypothesis_programs.h"

namespace suite::test {
namespace {

struct SampleFile {
  std::string name;
  std::vector<std::string> readings;
};

// Text expected on the report page at a row and column, as many cells as the text is long.
struct CellsShown {
  int row, column;
  std::string text;
};

TEST(TestPrograms, FromTestpickToThePrintedReport) {
  struct Case {
    std::string program;
    std::string table;  // the statistical table the program reads
    std::vector<SampleFile> samples;
    std::string keys;  // typed in TESTPICK and the program
    std::vector<std::string> panel;
    std::vector<CellsShown> cells;
  } cases[] = {
      // Mean 10.15, s = .3027650; t = sqrt(10) (10.15 - 10.5) / s = -3.655634; two-sided 5 % on
      // 9 degrees 2.262; w = 2.262 / sqrt(10) s = .2166.
      {"MEANONE",
       "Z-TABLE",
       {{"S.DAT", {"10.2", "9.8", "10.5", "10.1", "9.9", "10.4", "10.0", "9.7", "10.3", "10.6"}}},
       "3{Enter}OVEN 3{Enter}B-7{Enter}IN{Enter}{F3}10.5{Enter}1{Enter}2{F5}" +
           RetrieveKeys("S.DAT") + "{F7}{Snap}{F10}{Esc}Y",
       {
           "",
           "SAMPLE SIZE: 10",
           "HYPOTHESIS:  POP. MEAN =  10.50000",
           Utf8("DECISION RULE: REJECT WHEN \xD8 ABOVE"),
           "SIGNIFICANCE LEVEL = 5%",
           "",
           "SAMPLE MEAN    =  10.15000",
           "SAMPLE STD.DEV.=  0.302765",
           "",
           "SAMPLE CONFIDENCE LIMITS:",
           "    9.933414 < MEAN <  10.36658",
           "",
           "RESULTS:",
           "    TEST t = -3.655634",
           "    CRITICAL VALUE (UPPER) =    2.262",
           "    CRITICAL VALUE (LOWER) =   -2.262",
           "",
           "     HYPOTHESIS REJECTED",
           "",
           "",
       },
       {{7, 47, "PROCESS: OVEN 3"}}},
      // Welch: a = 2, b = .125, V = 2.125, W = .6692708, V^2/W - 2 = 4.747 -> 5 degrees;
      // t' = 2 / sqrt(2.125) = 1.371989; two-sided 5 % t on 5 degrees = 2.571.
      {"MEANTWO",
       "Z-TABLE",
       {{"A.DAT", {"10", "12", "14", "16", "18"}}, {"B.DAT", {"11", "11.5", "12", "12.5", "13"}}},
       "4{Enter}LATHE 7{Enter}A-113{Enter}MM{Enter}SHIFT 2 CHECK{Enter}OPERATOR{Enter}J. DOE{Enter}"
       "GAUGE{Enter}G-12{Enter}{F5}" +
           RetrieveKeys("A.DAT") + "{F7}" + RetrieveKeys("B.DAT") + "{F9}{Snap}{F10}{Esc}Y",
       {
           "",
           "SAMPLE SIZE  1:  5",
           "SAMPLE SIZE  2:  5",
           "HYPOTHESIS:  MEAN 1 = MEAN 2",
           "DECISION RULE: REJECT WHEN",
           "    MEAN 1   ≠   MEAN 2",  // character 216 on the screen
           "SIGNIFICANCE LEVEL = 5%",
           "",
           "SAMPLE 1 STD.DEV.:  3.162278",
           "SAMPLE 1 MEAN    :  14.00000",
           "SAMPLE 2 STD.DEV.:  0.790569",
           "SAMPLE 2 MEAN    :  12.00000",
           "",
           "RESULTS:",
           "    TEST  t VALUE =  1.371989",
           "    CRITICAL VALUE (UPPER) =    2.571",
           "    CRITICAL VALUE (LOWER) =   -2.571",
           "",
           "    HYPOTHESIS NOT REJECTED",
           "",
       },
       {{2, 18, "REPORT"}, {7, 47, "PROCESS: LATHE 7"}}},
      // s^2 = .825 / 9; chi-square = 9 s^2 / .08 = 10.3125; two-sided 5 % on 9 degrees: 19.023 and
      // 2.700; limits 9 s^2 / 19.023 and 9 s^2 / 2.700.
      {"VARONE",
       "XX-TABLE",
       {{"S.DAT", {"10.2", "9.8", "10.5", "10.1", "9.9", "10.4", "10.0", "9.7", "10.3", "10.6"}}},
       "1{Enter}OVEN 3{Enter}B-7{Enter}IN{Enter}{F3}.08{F5}" + RetrieveKeys("S.DAT") +
           "{F7}{Snap}{F10}{Esc}Y",
       {
           "",
           "SAMPLE SIZE:   10",
           "HYPOTHESIS: POP. VARIANCE =  .08",
           "DECISION RULE: REJECT WHEN POPULATION",
           Utf8("               VARIANCE \xD8 ABOVE"),
           "SIGNIFICANCE LEVEL = 5%",
           "",
           "SAMPLE VARIANCE =  0.091667",
           "",
           "SAMPLE CONFIDANCE LIMITS:",
           "   0.043369 < VARIANCE <  0.305512",
           "",
           "RESULTS:",
           "    TEST CHI SQUARE =  10.31251",
           "    CRITICAL VALUE (UPPER) =  19.023",
           "    CRITICAL VALUE (LOWER) =   2.700",
           "",
           "     HYPOTHESIS NOT REJECTED",
           "",
           "",
       },
       {}},
      // Sizes 12 and 8 with the larger variance in sample 2: F on 7 and 11 degrees of freedom.
      // 0.1 % (block 5): numerator 7 exact, denominator 11 between 10 and 15, interpolated on the
      // logarithm in 1 / degrees: exp(ln 9.517 + (ln 6.741 - ln 9.517) (1/11 - 1/10) / (1/15 -
      // 1/10)) = 8.66, the published F(7, 11) at 0.1 % (linear interpolation in the degrees gave
      // 8.96).
      {"VARTWO",
       "F-TABLE",
       {{"A.DAT",
         {"10.9", "11.2", "10.7", "11.5", "10.8", "11.1", "11.4", "10.6", "11", "11.3", "10.9",
          "11.2"}},
        {"B.DAT", {"3", "9", "1", "12", "5", "7", "2", "10"}}},
       "2{Enter}FURNACE{Enter}{F3}1{F5}" + RetrieveKeys("A.DAT") + "{F7}" + RetrieveKeys("B.DAT") +
           "{F9}{Snap}{F10}{Esc}Y",
       {
           "",
           "SAMPLE SIZE  1: 12",
           "SAMPLE SIZE  2:  8",
           "HYPOTHESIS:    TEST VARIANCES ARE EQUAL",
           "DECISION RULE: REJECT WHEN",
           "                VARIANCE 2 > VARIANCE 1",
           "SIGNIFICANCE LEVEL = 0.1%",
           "",
           "",
           "VARIANCE SAMPLE  1 = 0.079091",
           "VARIANCE SAMPLE  2 = 16.12500",
           "",
           "RESULTS:",
           "    TEST  F VALUE = 203.8794",
           "    TABLE F VALUE =    8.66",
           "",
           "    HYPOTHESIS REJECTED",
           "",
           "",
           "",
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Workspace ws;
    ws.CopyData("EXPT.CNF");
    ws.CopyData(c.table);
    for (const SampleFile& f : c.samples) ws.Write(f.name, SampleFileText(f.readings));
    RunResult r = ws.Run("TESTPICK", c.keys);
    EXPECT_EQ(r.trace,
              (std::vector<std::string>{"TESTPICK fresh", c.program + " fresh", "TESTPICK fresh"}));
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(ResultPanel(r.screens[0]), c.panel);
    for (const CellsShown& shown : c.cells)
      EXPECT_EQ(r.screens[0].Cells(shown.row, shown.column, static_cast<int>(shown.text.size())),
                shown.text);
    EXPECT_EQ(ws.Read("LPT1.PRN"), ReportFixture(c.program + ".PRN"));
  }
}

}  // namespace
}  // namespace suite::test
