// MEANONE through the real binaries: started from TESTPICK, the sample retrieved or typed, the
// report page and the printed report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/hypothesis_programs.h"

namespace suite::test {
namespace {

const std::vector<std::string> kReadings = {"10.2", "9.8",  "10.5", "10.1", "9.9",
                                            "10.4", "10.0", "9.7",  "10.3", "10.6"};

TEST(Meanone, FromTestpickToThePrintedReport) {
  Workspace ws;
  ws.CopyData("EXPT.CNF");
  ws.CopyData("Z-TABLE");
  ws.Write("S.DAT", SampleFileText(kReadings));
  RunResult r = ws.Run("TESTPICK",
                       "3{Enter}OVEN 3{Enter}B-7{Enter}IN{Enter}{F3}10.5{Enter}1{Enter}2"
                       "{F5}" +
                           RetrieveKeys("S.DAT") + "{F7}{Snap}{F10}{Esc}Y");
  EXPECT_EQ(r.trace,
            (std::vector<std::string>{"TESTPICK fresh", "MEANONE fresh", "TESTPICK fresh"}));
  ASSERT_FALSE(r.screens.empty());
  // Mean 10.15, s = .3027650; t = sqrt(10) (10.15 - 10.5) / s = -3.655634; two-sided 5 % on
  // 9 degrees 2.262; w = 2.262 / sqrt(10) s = .2166.
  EXPECT_EQ(ResultPanel(r.screens[0]), (std::vector<std::string>{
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
                                       }));
  EXPECT_EQ(r.screens[0].Cells(7, 47, 15), "PROCESS: OVEN 3");
  EXPECT_EQ(ws.Read("LPT1.PRN"), ReportFixture("MEANONE.PRN"));
}

// n = 3 (2 degrees, record 2): the interval takes the two-sided value (4.302653) for every
// hypothesis: w = 4.302653 / sqrt(3). The values are the single-precision results.
TEST(Meanone, OneSidedHypothesesKeepTheTwoSidedInterval) {
  struct Case {
    std::string specKeys;
    std::vector<std::string> rows;  // panel rows 7 and 14 to 19
  } cases[] = {
      {"1.5{Enter}2{Enter}2",
       {"DECISION RULE: REJECT WHEN > ABOVE", "   -0.484138 < MEAN <  4.484138", "",
        "RESULTS:", "    TEST t =  0.866025", "    CRITICAL VALUE (UPPER) =    2.920",
        "    CRITICAL VALUE (LOWER) ="}},
      // t = sqrt(3) (2 - 5) = -5.196152 < -2.920.
      {"5{Enter}3{Enter}2",
       {"DECISION RULE: REJECT WHEN < ABOVE", "   -0.484138 < MEAN <  4.484138", "",
        "RESULTS:", "    TEST t = -5.196153",
        "    CRITICAL VALUE (UPPER) =", "    CRITICAL VALUE (LOWER) =   -2.920"}},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.CopyData("Z-TABLE");
    RunResult r = ws.Run("MEANONE",
                         "{F3}" + c.specKeys + "{F5}" + SampleKeys({"1", "2", "3"}) + "{F7}{Snap}");
    ASSERT_FALSE(r.screens.empty());
    std::vector<std::string> panel = ResultPanel(r.screens[0]);
    std::vector<std::string> rows = {panel[3]};
    rows.insert(rows.end(), panel.begin() + 10, panel.begin() + 16);
    EXPECT_EQ(rows, c.rows) << c.specKeys;
  }
}

TEST(Meanone, AConstantSampleTerminatesTheCalculation) {
  Workspace ws;
  ws.CopyData("Z-TABLE");
  RunResult r = ws.Run("MEANONE", "{F5}" + SampleKeys({"2.5", "2.5", "2.5"}) + "{F7}{Snap}{F10}");
  ASSERT_FALSE(r.screens.empty());
  std::vector<std::string> panel = ResultPanel(r.screens[0]);
  EXPECT_EQ(panel[8], "CALCULATIONS TERMINATED");
  EXPECT_EQ(panel[10], "STD. DEV. TOO SMALL");
  EXPECT_EQ(panel[1], "");
  const std::string report = ws.Read("LPT1.PRN");
  EXPECT_NE(report.find("\r\n\r\n\r\n     CALCULATIONS TERMINATED, STD. DEV. IS TOO SMALL\r\n\f"),
            std::string::npos);
  EXPECT_NE(report.find("HYPOTHESIS:    TEST MEAN = 0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace suite::test
