// MEANONE through the real binaries: started from TESTPICK, the sample retrieved or typed, the
// report page and the printed report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/hypothesis_programs.h"

namespace suite::test {
namespace {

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
