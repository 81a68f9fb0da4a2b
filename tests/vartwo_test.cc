// VARTWO through the real binaries: started from TESTPICK, samples retrieved or typed, the report
// page and the printed report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/hypothesis_programs.h"

namespace suite::test {
namespace {

// Sizes 12 and 8 with the larger variance in sample 2: F on 7 and 11 degrees of freedom.
TEST(Vartwo, FromTestpickToThePrintedReport) {
  Workspace ws;
  ws.CopyData("EXPT.CNF");
  ws.CopyData("F-TABLE");
  ws.Write("A.DAT", SampleFileText({"10.9", "11.2", "10.7", "11.5", "10.8", "11.1", "11.4", "10.6",
                                    "11", "11.3", "10.9", "11.2"}));
  ws.Write("B.DAT", SampleFileText({"3", "9", "1", "12", "5", "7", "2", "10"}));
  RunResult r = ws.Run("TESTPICK", "2{Enter}FURNACE{Enter}{F3}1{F5}" + RetrieveKeys("A.DAT") +
                                       "{F7}" + RetrieveKeys("B.DAT") + "{F9}{Snap}{F10}{Esc}Y");
  EXPECT_EQ(r.trace,
            (std::vector<std::string>{"TESTPICK fresh", "VARTWO fresh", "TESTPICK fresh"}));
  ASSERT_FALSE(r.screens.empty());
  // 0.1 % (block 5): numerator 7 exact, denominator 11 between 10 and 15, interpolated on the
  // logarithm in 1 / degrees: exp(ln 9.517 + (ln 6.741 - ln 9.517) (1/11 - 1/10) / (1/15 - 1/10))
  // = 8.66, the published F(7, 11) at 0.1 % (linear interpolation in the degrees gave 8.96).
  EXPECT_EQ(ResultPanel(r.screens[0]), (std::vector<std::string>{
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
                                       }));
  EXPECT_EQ(ws.Read("LPT1.PRN"), ReportFixture("VARTWO.PRN"));
}

TEST(Vartwo, ReportPageCases) {
  struct Case {
    std::string name, level;
    std::vector<std::string> sample1, sample2;
    std::vector<std::string> rows;  // panel rows 9, 10, 13, 14, 17, 18, 20
  } cases[] = {
      {"equal variances: F = 1, sample 2 named first; F(2, 4) at 25 % = 2.00",
       "5",
       {"1", "2", "3"},
       {"0", "0", "1", "2", "2"},
       {"                VARIANCE 2 > VARIANCE 1", "SIGNIFICANCE LEVEL = 25%",
        "VARIANCE SAMPLE  1 = 1.000000", "VARIANCE SAMPLE  2 = 1.000000",
        "    TEST  F VALUE = 1.000000", "    TABLE F VALUE =    2.00",
        "    HYPOTHESIS NOT REJECTED"}},
      {"larger variance in sample 1: F(2, 2) at 5 % = 19.00 (the ratio in single precision)",
       "3",
       {"0", "20", "40"},
       {"0", "1", "2"},
       {"                VARIANCE 1 > VARIANCE 2", "SIGNIFICANCE LEVEL = 5%",
        "VARIANCE SAMPLE  1 = 400.0000", "VARIANCE SAMPLE  2 = 1.000000",
        "    TEST  F VALUE = 400.0001", "    TABLE F VALUE =   19.00", "    HYPOTHESIS REJECTED"}},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.CopyData("F-TABLE");
    RunResult r = ws.Run("VARTWO", "{F3}" + c.level + "{F5}" + SampleKeys(c.sample1) + "{F7}" +
                                       SampleKeys(c.sample2) + "{F9}{Snap}");
    ASSERT_FALSE(r.screens.empty()) << c.name;
    std::vector<std::string> panel = ResultPanel(r.screens[0]);
    std::vector<std::string> rows;
    for (int row : {9, 10, 13, 14, 17, 18, 20}) rows.push_back(panel[row - 4]);
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

TEST(Vartwo, AConstantSampleStopsTheCalculation) {
  for (bool firstConstant : {true, false}) {
    Workspace ws;
    ws.CopyData("F-TABLE");
    const std::vector<std::string> constant = {"3", "3", "3"}, varying = {"1", "2", "4"};
    RunResult r =
        ws.Run("VARTWO", "{F5}" + SampleKeys(firstConstant ? constant : varying) + "{F7}" +
                             SampleKeys(firstConstant ? varying : constant) + "{F9}{Snap}{F10}");
    ASSERT_FALSE(r.screens.empty());
    std::vector<std::string> panel = ResultPanel(r.screens[0]);
    EXPECT_EQ(panel[8], "CALCULATIONS NOT COMPLETED");
    EXPECT_EQ(panel[10], "VARIANCE IS TOO SMALL");
    EXPECT_EQ(panel[1], "");
    const std::string report = ws.Read("LPT1.PRN");
    EXPECT_NE(report.find("\r\n\r\n\r\n     CALCULATIONS TERMINATED, STD. DEV. IS TOO SMALL\r\n\f"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace suite::test
