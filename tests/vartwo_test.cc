// VARTWO through the real binaries: started from TESTPICK, samples retrieved or typed, the report
// page and the printed report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/hypothesis_programs.h"

namespace suite::test {
namespace {

// The sample variances can be checked by hand. In the first case 1, 2, 3 gives 2 / 2 = 1 and 0, 0,
// 1, 2, 2 gives 4 / 4 = 1, so F = 1 stays below 2.00. In the second 0, 20, 40 gives 800 / 2 = 400
// against 1, far above 19.00.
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
    // The panel begins at screen row 4, so row 9 is panel[5] and row 20 is panel[16].
    for (int row : {9, 10, 13, 14, 17, 18, 20}) rows.push_back(panel[row - 4]);
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

// Equal readings have variance 0, which gives no usable F ratio. Both orders are run so that the
// zero turns up once in each sample; 1, 2, 4 varies and cannot cause the stop itself.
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
    // The form feed straight after the message line shows that the printed page ends there, with
    // no table value or verdict following.
    EXPECT_NE(report.find("\r\n\r\n\r\n     CALCULATIONS TERMINATED, STD. DEV. IS TOO SMALL\r\n\f"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace suite::test
