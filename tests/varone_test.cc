// VARONE through the real binaries: started from TESTPICK, the sample retrieved or typed, the
// refused population variance, the report page and the printed report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/hypothesis_programs.h"

namespace suite::test {
namespace {

// A population variance the test cannot use keeps page 2 with a message on row 25; the program
// and its data stay, and a corrected value goes through.
TEST(Varone, RefusesAPopulationVarianceThatIsNotPositive) {
  for (const std::string typed : {"0", "-2", "-", "   "}) {
    Workspace ws;
    ws.CopyData("XX-TABLE");
    RunResult r = ws.Run("VARONE", "LATHE{Enter}{F3}" + typed + "{F7}{Snap}{F5}{Snap}2{F7}{Snap}");
    ASSERT_EQ(r.screens.size(), 4u) << typed;
    for (int i = 0; i < 2; ++i) {
      const Snapshot& s = r.screens[i];
      EXPECT_EQ(s.Cells(2, 14, 14), "SPECIFICATIONS") << typed;
      EXPECT_NE(s.Row(25).find("The population variance must be a number greater than 0."),
                std::string::npos)
          << typed << ": " << s.Row(25);
      EXPECT_EQ(s.row, 5) << typed;  // back on the first field
    }
    EXPECT_EQ(r.screens[2].Cells(2, 18, 6), "REPORT") << typed;
    EXPECT_EQ(r.screens[2].Cells(6, 3, 30), "HYPOTHESIS: POP. VARIANCE =  2") << typed;
    EXPECT_EQ(r.screens[2].Cells(7, 56, 5), "LATHE") << typed;
    EXPECT_EQ(r.status, 3) << r.errors;  // ended by the end of the keys, not by an error
  }
}

TEST(Varone, ReportPageCases) {
  struct Case {
    std::string name, specKeys;
    std::vector<std::string> readings;
    std::vector<std::string> rows;  // panel rows 8, 11, 14, 17 to 19, 21
  } cases[] = {
      {"all readings equal, hypothesis 3: rejected",
       "1{Enter}3{Enter}2",
       {"4", "4", "4", "4"},
       {"               VARIANCE < ABOVE", "SAMPLE VARIANCE =  0.000000",
        "   0.000000 < VARIANCE <  0.000000", "    TEST CHI SQUARE =  0.000000",
        "    CRITICAL VALUE (UPPER) =", "    CRITICAL VALUE (LOWER) =   0.352",
        "     HYPOTHESIS REJECTED"}},
      {"all readings equal, hypothesis 2: not rejected",
       "1{Enter}2{Enter}2",
       {"4", "4", "4", "4"},
       {"               VARIANCE > ABOVE", "SAMPLE VARIANCE =  0.000000",
        "   0.000000 < VARIANCE <  0.000000", "    TEST CHI SQUARE =  0.000000",
        "    CRITICAL VALUE (UPPER) =   7.815",
        "    CRITICAL VALUE (LOWER) =", "     HYPOTHESIS NOT REJECTED"}},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.CopyData("XX-TABLE");
    RunResult r =
        ws.Run("VARONE", "{F3}" + c.specKeys + "{F5}" + SampleKeys(c.readings) + "{F7}{Snap}");
    ASSERT_FALSE(r.screens.empty()) << c.name;
    std::vector<std::string> panel = ResultPanel(r.screens[0]);
    std::vector<std::string> rows;
    for (int row : {8, 11, 14, 17, 18, 19, 21}) rows.push_back(panel[row - 4]);
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

// 31 readings: 30 degrees from record 30; 32 readings: the exact quantile, no file read.
TEST(Varone, ThirtyAndThirtyOneDegrees) {
  std::vector<std::string> readings;
  for (int i = 0; i < 32; ++i) readings.push_back(std::to_string(i % 5));
  struct Case {
    int count;
    bool withTable;
    std::string upper, lower;
  } cases[] = {
      {31, true, "    CRITICAL VALUE (UPPER) =  46.979", "    CRITICAL VALUE (LOWER) =  16.791"},
      // Chi-square of 31 degrees at 0.025 and 0.975 upper tail (published: 48.232, 17.539; the
      // normal approximation gave 47.729 and 17.113).
      {32, false, "    CRITICAL VALUE (UPPER) =  48.232", "    CRITICAL VALUE (LOWER) =  17.539"},
  };
  for (const auto& c : cases) {
    Workspace ws;
    if (c.withTable) ws.CopyData("XX-TABLE");
    std::vector<std::string> used(readings.begin(), readings.begin() + c.count);
    ws.Write("S.DAT", SampleFileText(used));
    RunResult r = ws.Run("VARONE", "{F5}" + RetrieveKeys("S.DAT") + "{F7}{Snap}");
    ASSERT_FALSE(r.screens.empty()) << c.count;
    std::vector<std::string> panel = ResultPanel(r.screens[0]);
    EXPECT_EQ(panel[14], c.upper) << c.count;
    EXPECT_EQ(panel[15], c.lower) << c.count;
  }
}

// 40 readings, 0 to 4 eight times each: 39 s^2 = 80; against a population variance of 1.29032
// the statistic is 80 / 1.29032 = 62.000, whose upper-tail probability on 39 degrees is 0.011.
// At 1 % "greater" the critical value is chi-square(39) at 0.01, 62.428 (published), so the
// variance is not rejected; the normal approximation's 61.660 rejected it.
TEST(Varone, FortyReadingsAtOnePercentUseTheExactQuantile) {
  std::vector<std::string> readings;
  for (int i = 0; i < 40; ++i) readings.push_back(std::to_string(i % 5));
  Workspace ws;
  ws.Write("S.DAT", SampleFileText(readings));
  RunResult r =
      ws.Run("VARONE", "{F3}1.29032{Enter}2{Enter}1{F5}" + RetrieveKeys("S.DAT") + "{F7}{Snap}");
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  const std::vector<std::string> panel = ResultPanel(r.screens[0]);
  const std::string all = r.screens[0].Text();
  const size_t at = all.find("TEST CHI SQUARE =  ");
  ASSERT_NE(at, std::string::npos) << all;
  EXPECT_NEAR(std::stod(all.substr(at + 19, 8)), 80 / 1.29032, 1e-3);
  EXPECT_EQ(panel[14], "    CRITICAL VALUE (UPPER) =  62.428");
  EXPECT_NE(all.find("HYPOTHESIS NOT REJECTED"), std::string::npos) << all;
}

}  // namespace
}  // namespace suite::test
