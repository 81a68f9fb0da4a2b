#include "factors/anova.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace suite::factors {
namespace {

using Groups = std::vector<std::vector<double>>;

// Independent formulas: sums of squares from totals, SS = sum T^2 / n - G^2 / N (the computing
// formulas of the textbooks), against the program's deviations from the means.
double CorrectionTerm(const Groups& groups, int& n) {
  double g = 0;
  n = 0;
  for (const auto& v : groups)
    for (double x : v) {
      g += x;
      ++n;
    }
  return g * g / n;
}

double TotalSS(const Groups& groups) {
  int n = 0;
  const double c = CorrectionTerm(groups, n);
  double squares = 0;
  for (const auto& v : groups)
    for (double x : v) squares += x * x;
  return squares - c;
}

// Sum over the groups of T^2 / n, less the correction term.
double BetweenSS(const Groups& groups) {
  int n = 0;
  const double c = CorrectionTerm(groups, n);
  double s = 0;
  for (const auto& v : groups) {
    const double t = std::accumulate(v.begin(), v.end(), 0.0);
    s += t * t / static_cast<double>(v.size());
  }
  return s - c;
}

const AnovaRow& RowOf(const AnovaTable& t, const std::string& source) {
  for (const auto& r : t.rows)
    if (r.source == source) return r;
  ADD_FAILURE() << "no row " << source;
  return t.rows.front();
}

// One factor at three levels, worked by hand: totals 3, 8, 15, G = 26, sum of squares 152:
// SS total = 152 - 26^2/6 = 39.3333; SS levels = (9 + 64 + 225)/2 - 112.6667 = 36.3333;
// SS error = 3 (df 3, MS 1); F = 18.1667. For 2 numerator degrees of freedom the upper tail is
// (1 + 2F/d2)^(-d2/2) = 13.1111^-1.5 = 0.021064.
TEST(OneWayAnova, SmallExampleByHand) {
  const AnovaTable t = OneWayAnova("OVEN", {{1, 2}, {3, 5}, {7, 8}});
  ASSERT_TRUE(t.problem.empty()) << t.problem;
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].source, "OVEN");
  EXPECT_EQ(t.rows[0].df, 2);
  EXPECT_NEAR(t.rows[0].ss, 36.333333333, 1e-9);
  EXPECT_NEAR(t.rows[0].f, 18.166666667, 1e-9);
  EXPECT_NEAR(t.rows[0].p, std::pow(1 + 2 * 18.166666667 / 3, -1.5), 1e-9);
  EXPECT_EQ(t.rows[1].source, "ERROR");
  EXPECT_EQ(t.rows[1].df, 3);
  EXPECT_NEAR(t.rows[1].ss, 3, 1e-12);
  EXPECT_FALSE(t.rows[1].tested);
  EXPECT_EQ(t.rows[2].df, 5);
  EXPECT_NEAR(t.rows[2].ss, 39.333333333, 1e-9);
  ASSERT_EQ(t.levelMeans.size(), 3u);
  EXPECT_EQ(t.levelMeans[1].label, "OVEN 2");
  // A factor may be called ERROR: it is still a source, tested against the error term.
  const AnovaTable named = OneWayAnova("ERROR", {{1, 2}, {3, 5}, {7, 8}});
  EXPECT_TRUE(named.rows[0].tested);
  EXPECT_NEAR(named.rows[0].f, t.rows[0].f, 1e-12);
  EXPECT_EQ(named.rows[1].kind, RowKind::kError);
  EXPECT_DOUBLE_EQ(t.levelMeans[2].mean, 7.5);
}

// The plasma etch experiment of Montgomery, Design and Analysis of Experiments (Example 3.1): etch
// rate at four RF power levels, five wafers each. Published table: SS power 66,870.55 (3 df),
// error 5,339.20 (16 df), total 72,209.75 (19 df); F = 66.80, P < 0.01.
TEST(OneWayAnova, PlasmaEtchExample) {
  const AnovaTable t = OneWayAnova("POWER", {{575, 542, 530, 539, 570},
                                             {565, 593, 590, 579, 610},
                                             {600, 651, 610, 637, 629},
                                             {725, 700, 715, 685, 710}});
  ASSERT_TRUE(t.problem.empty());
  EXPECT_NEAR(t.rows[0].ss, 66870.55, 0.005);
  EXPECT_NEAR(t.rows[1].ss, 5339.20, 0.005);
  EXPECT_NEAR(t.rows[2].ss, 72209.75, 0.005);
  EXPECT_NEAR(t.rows[0].f, 66.80, 0.005);
  EXPECT_LT(t.rows[0].p, 0.01);
}

// Unequal group sizes and a large common offset: the deviations from the means keep every digit
// the totals' formula loses.
TEST(OneWayAnova, UnequalGroupsAgainstTheTotalsFormula) {
  const Groups groups = {{10.2, 11.4, 9.8}, {12.1, 12.9, 13.3, 12.0, 12.6}, {9.1, 8.7}};
  const AnovaTable t = OneWayAnova("", groups);
  ASSERT_TRUE(t.problem.empty());
  EXPECT_EQ(t.rows[0].source, "A");
  EXPECT_NEAR(t.rows[0].ss, BetweenSS(groups), 1e-9);
  EXPECT_NEAR(t.rows[2].ss, TotalSS(groups), 1e-9);
  EXPECT_NEAR(t.rows[1].ss, TotalSS(groups) - BetweenSS(groups), 1e-9);
  EXPECT_EQ(t.rows[1].df, 7);

  Groups shifted = groups;
  for (auto& g : shifted)
    for (double& x : g) x += 1e7;
  const AnovaTable s = OneWayAnova("", shifted);
  EXPECT_NEAR(s.rows[0].ss, t.rows[0].ss, 1e-6);
  EXPECT_NEAR(s.rows[1].ss, t.rows[1].ss, 1e-6);
}

// Two factors, 2 x 3 cells of two readings, worked by hand: G = 68, N = 12, G^2/N = 385.3333.
// A totals 24, 44: SS A = 2512/6 - 385.3333 = 33.3333. B totals 10, 28, 30: SS B = 1784/4 -
// 385.3333 = 60.6667. Cells: 976/2 - 385.3333 = 102.6667, so SS AB = 8.6667. Total 498 - 385.3333
// = 112.6667, error 10 on 6 df (MS 1.6667): F A = 20, F B = 18.2, F AB = 2.6. Upper tails on
// (2, 6) df: (1 + F/3)^-3 = 0.0028337 and 0.15375.
TEST(TwoWayAnova, SmallExampleByHand) {
  const AnovaTable t =
      TwoWayAnova("TEMP", "TIME", 2, 3, {{1, 3}, {4, 6}, {5, 5}, {2, 4}, {8, 10}, {9, 11}});
  ASSERT_TRUE(t.problem.empty()) << t.problem;
  ASSERT_EQ(t.rows.size(), 5u);
  const double expected[][3] = {{1, 33.333333333, 20},
                                {2, 60.666666667, 18.2},
                                {2, 8.666666667, 2.6},
                                {6, 10, 0},
                                {11, 112.666666667, 0}};
  const char* sources[] = {"TEMP", "TIME", "INTERACTION", "ERROR", "TOTAL"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(sources[i]);
    EXPECT_EQ(t.rows[i].source, sources[i]);
    EXPECT_EQ(t.rows[i].df, expected[i][0]);
    EXPECT_NEAR(t.rows[i].ss, expected[i][1], 1e-9);
    EXPECT_NEAR(t.rows[i].f, expected[i][2], 1e-9);
  }
  EXPECT_NEAR(t.rows[1].p, std::pow(1 + 18.2 / 3, -3), 1e-9);
  EXPECT_NEAR(t.rows[2].p, std::pow(1 + 2.6 / 3, -3), 1e-9);
  ASSERT_EQ(t.cellMeans.size(), 6u);
  EXPECT_EQ(t.cellMeans[5].label, "A2 B3");
  EXPECT_DOUBLE_EQ(t.cellMeans[5].mean, 10);
  EXPECT_EQ(t.levelMeans[0].label, "TEMP 1");
  EXPECT_DOUBLE_EQ(t.levelMeans[0].mean, 4);
  EXPECT_EQ(t.levelMeans[2].label, "TIME 1");
  EXPECT_DOUBLE_EQ(t.levelMeans[2].mean, 2.5);
}

// 2^2 with two replicates, by hand: run means 2, 6, 3, 11 in standard order. A = (17 - 5)/2 = 6,
// B = (14 - 8)/2 = 3, AB = (13 - 9)/2 = 2; SS = n 2^k effect^2 / 4 = 72, 18, 8; error 8 on 4 df
// (MS 2): F = 36, 9, 4; total 348 - 44^2/8 = 106.
TEST(FactorialAnova, TwoSquaredWithReplicatesByHand) {
  const AnovaTable t = FactorialAnova(2, {{1, 3}, {5, 7}, {2, 4}, {10, 12}}, 0);
  ASSERT_TRUE(t.problem.empty()) << t.problem;
  ASSERT_EQ(t.effects.size(), 3u);
  const char* names[] = {"A", "B", "AB"};
  const double estimates[] = {6, 3, 2}, squares[] = {72, 18, 8}, fs[] = {36, 9, 4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.effects[i].name, names[i]);
    EXPECT_NEAR(t.effects[i].estimate, estimates[i], 1e-12);
    EXPECT_EQ(t.rows[i].source, names[i]);
    EXPECT_NEAR(t.rows[i].ss, squares[i], 1e-12);
    EXPECT_NEAR(t.rows[i].f, fs[i], 1e-12);
  }
  EXPECT_EQ(t.rows[3].source, "ERROR");
  EXPECT_EQ(t.rows[3].df, 4);
  EXPECT_NEAR(t.rows[3].ss, 8, 1e-12);
  EXPECT_NEAR(t.rows[4].ss, 106, 1e-12);
  EXPECT_EQ(t.cellMeans[3].label, "ab");
}

// Unreplicated 2^4 against the regression view: each effect's SS is (sum of sign x)^2 / N and its
// estimate the mean at + less the mean at -. Pooling the three- and four-factor interactions
// gives an error of 5 df holding exactly their sums of squares.
TEST(FactorialAnova, UnreplicatedEffectsAndPooling) {
  const std::vector<double> y = {45, 71, 48, 65, 68, 60, 80, 65, 43, 100, 45, 104, 75, 86, 70, 96};
  std::vector<std::vector<double>> runs;
  for (double x : y) runs.push_back({x});
  const AnovaTable unpooled = FactorialAnova(4, runs, 0);
  ASSERT_TRUE(unpooled.problem.empty());
  EXPECT_FALSE(unpooled.hasError);
  EXPECT_EQ(unpooled.rows.size(), 16u);  // 15 effects and the total, none tested
  for (const auto& r : unpooled.rows) EXPECT_FALSE(r.tested);
  double pooledSS = 0;
  for (int mask = 1; mask < 16; ++mask) {
    double sum = 0, plus = 0, minus = 0;
    for (int r = 0; r < 16; ++r) {
      const bool high = __builtin_popcount(~r & mask & 15) % 2 == 0;
      sum += high ? y[r] : -y[r];
      (high ? plus : minus) += y[r];
    }
    const Effect& e = unpooled.effects[mask - 1];
    EXPECT_EQ(e.name, EffectName(mask));
    EXPECT_NEAR(e.ss, sum * sum / 16, 1e-9) << e.name;
    EXPECT_NEAR(e.estimate, plus / 8 - minus / 8, 1e-12) << e.name;
    if (__builtin_popcount(mask) >= 3) pooledSS += sum * sum / 16;
  }
  EXPECT_EQ(EffectName(11), "ABD");
  EXPECT_EQ(RunLabel(11), "abd");

  const AnovaTable pooled = FactorialAnova(4, runs, 3);
  ASSERT_TRUE(pooled.problem.empty()) << pooled.problem;
  ASSERT_EQ(pooled.rows.size(), 12u);  // 10 main effects and two-factor interactions
  const AnovaRow& error = RowOf(pooled, "ERROR");
  EXPECT_EQ(error.df, 5);
  EXPECT_NEAR(error.ss, pooledSS, 1e-9);
  EXPECT_NEAR(RowOf(pooled, "A").f, pooled.effects[0].ss / (pooledSS / 5), 1e-9);
  EXPECT_TRUE(pooled.effects[6].pooled);   // ABC
  EXPECT_FALSE(pooled.effects[2].pooled);  // AB
  EXPECT_EQ(RowOf(pooled, "TOTAL").df, 15);
}

TEST(Anova, BadDataIsNamed) {
  struct Case {
    const char* name;
    AnovaTable table;
    std::string problem;
    int group;
  } cases[] = {
      {"one reading in a level", OneWayAnova("A", {{1, 2}, {3}, {4, 5}}),
       "Level 2 has fewer than two readings", 1},
      {"one level", OneWayAnova("A", {{1, 2}}), "One factor needs 2 to 10 levels, not 1", -1},
      {"all readings equal", OneWayAnova("A", {{4, 4}, {4, 4, 4}}),
       "All readings are equal: there is no variation to analyse", -1},
      {"no error sum of squares", OneWayAnova("A", {{4, 4}, {5, 5}}),
       "The readings of each group are equal: no error sum of squares", -1},
      {"a cell of one reading", TwoWayAnova("A", "B", 2, 2, {{1, 2}, {3, 4}, {5}, {6, 7}}),
       "Cell A2 B1 has fewer than two readings", 2},
      {"unbalanced cells", TwoWayAnova("A", "B", 2, 2, {{1, 2}, {3, 4, 5}, {5, 6}, {6, 7}}),
       "Cell A1 B2 has 3 readings, cell A1 B1 2: every cell needs as many", 1},
      {"a missing run", FactorialAnova(3, {{1}, {2}, {3}, {4}, {}, {6}, {7}, {8}}, 3),
       "Run 5 c is missing", 4},
      {"unequal runs", FactorialAnova(2, {{1, 2}, {2, 3}, {3}, {4, 5}}, 0),
       "Run 3 b has 1 readings, run 1 2: every run needs as many", 2},
      {"pooling beyond the design", FactorialAnova(2, {{1}, {2}, {3}, {4}}, 3),
       "Interactions can be pooled from order 2 to 2", -1},
      {"pooled interaction of exactly zero", FactorialAnova(2, {{1}, {2}, {3}, {4}}, 2),
       "The pooled effects and replicates are all zero: no error sum of squares", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.table.problem, c.problem);
    EXPECT_EQ(c.table.problemGroup, c.group);
    EXPECT_TRUE(c.table.rows.empty());
  }
}

// The designs at the edges of what they take: 2 and 10 levels, 2 and 5 factors, pooling from
// order 2 to the design's highest; one step beyond each edge is refused.
TEST(Anova, DesignSizesAtTheirBounds) {
  auto levels = [](int count, int readings) {
    Groups groups;
    for (int i = 0; i < count; ++i) {
      groups.emplace_back();
      for (int k = 0; k < readings; ++k) groups.back().push_back(i * 3 + k * k + 0.5 * (i % 3));
    }
    return groups;
  };
  struct Case {
    const char* name;
    AnovaTable table;
    std::string problem;  // empty: analysed
  } cases[] = {
      {"one factor, 2 levels", OneWayAnova("A", levels(2, 2)), ""},
      {"one factor, 10 levels", OneWayAnova("A", levels(10, 2)), ""},
      {"one factor, 11 levels", OneWayAnova("A", levels(11, 2)),
       "One factor needs 2 to 10 levels, not 11"},
      {"two factors, 10 by 2", TwoWayAnova("A", "B", 10, 2, levels(20, 2)), ""},
      {"two factors, 2 by 10", TwoWayAnova("A", "B", 2, 10, levels(20, 2)), ""},
      {"two factors, 11 by 2", TwoWayAnova("A", "B", 11, 2, levels(22, 2)),
       "Two factors need 2 to 10 levels each"},
      {"two factors, 2 by 11", TwoWayAnova("A", "B", 2, 11, levels(22, 2)),
       "Two factors need 2 to 10 levels each"},
      {"two factors, 1 by 2", TwoWayAnova("A", "B", 1, 2, levels(2, 2)),
       "Two factors need 2 to 10 levels each"},
      {"factorial, 2 factors", FactorialAnova(2, levels(4, 2), 0), ""},
      {"factorial, 5 factors", FactorialAnova(5, levels(32, 1), 0), ""},
      {"factorial, 6 factors", FactorialAnova(6, levels(64, 1), 0),
       "A two-level factorial needs 2 to 5 factors, not 6"},
      {"factorial, 1 factor", FactorialAnova(1, levels(2, 2), 0),
       "A two-level factorial needs 2 to 5 factors, not 1"},
      {"pooled from order 2", FactorialAnova(3, levels(8, 1), 2), ""},
      {"pooled from the highest order", FactorialAnova(3, levels(8, 2), 3), ""},
      {"pooled from order 1", FactorialAnova(3, levels(8, 1), 1),
       "Interactions can be pooled from order 2 to 3"},
      {"pooled beyond the highest order", FactorialAnova(3, levels(8, 1), 4),
       "Interactions can be pooled from order 2 to 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.table.problem, c.problem);
    EXPECT_EQ(c.table.rows.empty(), !c.problem.empty());
  }
}

// The upper tail against closed forms: F(2, d) beyond f is (1 + 2f/d)^(-d/2); F(1, 1) beyond f
// is 1 - (2/pi) atan(sqrt f).
TEST(Anova, FUpperTail) {
  EXPECT_NEAR(FUpperTail(3, 2, 10), std::pow(1 + 0.6, -5), 1e-12);
  EXPECT_NEAR(FUpperTail(4, 1, 1), 1 - 2 / M_PI * std::atan(2.0), 1e-12);
  EXPECT_DOUBLE_EQ(FUpperTail(0, 3, 4), 1);
}

}  // namespace
}  // namespace suite::factors
