// MEANTWO through the real binaries: started from TESTPICK, samples retrieved or typed, the report
// page and the printed report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/hypothesis_programs.h"

namespace suite::test {
namespace {

// The report page for data typed on the pages, with the real Student's t table.
TEST(Meantwo, ReportPageCases) {
  // The values are the single-precision results of the steps in their order: the exact ones
  // differ in the last digit (1000 and 1.723390; 4.582576).
  struct Case {
    std::string name, specKeys;
    std::vector<std::string> sample1, sample2;
    std::vector<std::string> rows;  // rows 9 and 12 to 22 of the panel, trimmed
  } cases[] = {
      {"one-sided with an empty reading: 3.1 -> 3 degrees, one-sided 1 % = 4.541",
       "2{Enter}1",
       {"1", "", "3", "7.5"},
       {"2", "2.5", "2"},
       {"    MEAN 1   >   MEAN 2", "SAMPLE 1 STD.DEV.:  3.326034", "SAMPLE 1 MEAN    :  2.875000",
        "SAMPLE 2 STD.DEV.:  0.288675", "SAMPLE 2 MEAN    :  2.166667", "",
        "RESULTS:", "    TEST  t VALUE =  0.423810", "    CRITICAL VALUE (UPPER) =    4.541",
        "    CRITICAL VALUE (LOWER) =", "", "    HYPOTHESIS NOT REJECTED"}},
      {"equal means under hypothesis 2: the rule as chosen, t' 0",
       "2{Enter}2",
       {"1", "2", "3"},
       {"0", "2", "4"},
       {"    MEAN 1   >   MEAN 2", "SAMPLE 1 STD.DEV.:  1.000000", "SAMPLE 1 MEAN    :  2.000000",
        "SAMPLE 2 STD.DEV.:  2.000000", "SAMPLE 2 MEAN    :  2.000000", "",
        "RESULTS:", "    TEST  t VALUE =  0.000000", "    CRITICAL VALUE (UPPER) =    2.132",
        "    CRITICAL VALUE (LOWER) =", "", "    HYPOTHESIS NOT REJECTED"}},
      // Mean 1 below mean 2 under "MEAN 1 > MEAN 2": the side the page names is tested, so the
      // decision is NOT REJECTED and the rule stays as chosen. Textbook figures from the
      // readings: means 2 and 11, s 0.8164966 each, a = b = 1/6, V = 1/3, W = 2 (1/36) / 5 = 1/90,
      // V^2/W - 2 = 8 degrees; t' = (2 - 11) / sqrt(1/3) = -15.58846; one-sided 5 % t(8) = 1.860.
      {"mean 1 below mean 2 under hypothesis 2: not rejected",
       "2{Enter}2",
       {"1", "2", "3", "2"},
       {"10", "11", "12", "11"},
       {"    MEAN 1   >   MEAN 2", "SAMPLE 1 STD.DEV.:  0.816497", "SAMPLE 1 MEAN    :  2.000000",
        "SAMPLE 2 STD.DEV.:  0.816497", "SAMPLE 2 MEAN    :  11.00000", "",
        "RESULTS:", "    TEST  t VALUE = -15.58846", "    CRITICAL VALUE (UPPER) =    1.860",
        "    CRITICAL VALUE (LOWER) =", "", "    HYPOTHESIS NOT REJECTED"}},
      {"n1 = n2 = 3, one deviation far larger: 2 degrees, 4.303",
       "1{Enter}2",
       {"0", "1000", "2000"},
       {"5", "5.001", "5.002"},
       {Utf8("    MEAN 1   \xD8   MEAN 2"), "SAMPLE 1 STD.DEV.:  999.9999",
        "SAMPLE 1 MEAN    :  1000.000", "SAMPLE 2 STD.DEV.:  0.001000",
        "SAMPLE 2 MEAN    :  5.001000", "", "RESULTS:", "    TEST  t VALUE =  1.723389",
        "    CRITICAL VALUE (UPPER) =    4.303", "    CRITICAL VALUE (LOWER) =   -4.303", "",
        "    HYPOTHESIS NOT REJECTED"}},
      {"one constant sample: 5 degrees, t' = 3.5 / sqrt(3.5 / 6)",
       "1{Enter}2",
       {"7", "7", "7", "7"},
       {"1", "2", "3", "4", "5", "6"},
       {Utf8("    MEAN 1   \xD8   MEAN 2"), "SAMPLE 1 STD.DEV.:  0.000000",
        "SAMPLE 1 MEAN    :  7.000000", "SAMPLE 2 STD.DEV.:  1.870829",
        "SAMPLE 2 MEAN    :  3.500000", "", "RESULTS:", "    TEST  t VALUE =  4.582575",
        "    CRITICAL VALUE (UPPER) =    2.571", "    CRITICAL VALUE (LOWER) =   -2.571", "",
        "    HYPOTHESIS REJECTED"}},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.CopyData("Z-TABLE");
    RunResult r = ws.Run("MEANTWO", "{F3}" + c.specKeys + "{F5}" + SampleKeys(c.sample1) + "{F7}" +
                                        SampleKeys(c.sample2) + "{F9}{Snap}");
    ASSERT_FALSE(r.screens.empty()) << c.name;
    std::vector<std::string> panel = ResultPanel(r.screens[0]);
    std::vector<std::string> rows = {panel[5]};
    rows.insert(rows.end(), panel.begin() + 8, panel.begin() + 19);
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

TEST(Meantwo, BothSamplesConstantTerminateTheCalculation) {
  Workspace ws;
  ws.CopyData("Z-TABLE");
  RunResult r = ws.Run("MEANTWO", "{F5}" + SampleKeys({"4", "4", "4"}) + "{F7}" +
                                      SampleKeys({"9", "9", "9", "9"}) + "{F9}{Snap}{F10}");
  ASSERT_FALSE(r.screens.empty());
  std::vector<std::string> panel = ResultPanel(r.screens[0]);
  for (int i = 0; i < 20; ++i) {
    const std::string expected = i == 8    ? "CALCULATIONS TERMINATED"
                                 : i == 10 ? "STD. DEV. TOO SMALL"
                                           : "";
    EXPECT_EQ(panel[i], expected) << "row " << i + 4;
  }
  const std::string report = ws.Read("LPT1.PRN");
  const std::string tail = "     " + std::string(70, '-') +
                           "\r\n\r\n\r\n     CALCULATIONS TERMINATED, STD. DEV. IS TOO SMALL\r\n\f";
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
  EXPECT_EQ(report.find("HYPOTHESIS NOT"), std::string::npos);
}

}  // namespace
}  // namespace suite::test
