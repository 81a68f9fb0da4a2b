/*
 * Computes analysis of variance tables for one factor, two crossed factors and two-level
 * factorials. The three public analyses share one course: check the shape of the data, refuse data
 * without variation, split the sum of squares into sources and an error term, test the sources by
 * F and close with the total. A refusal comes back as a table whose problem is set and which has
 * no rows. The factorial numbers its runs and effects by bits, one per factor, and the label
 * functions turn those numbers into letters.
 */
#include "factors/anova.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>

namespace suite::factors {
namespace {

// An empty group gives 0 and not a division by zero.
double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// Sum of squared deviations from m.
double Squares(const std::vector<double>& v, double m) {
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return s;
}

// An empty vector counts as equal, since the loop that reads front() does not run. The comparison
// is exact, without a tolerance.
bool AllEqual(const std::vector<double>& v) {
  for (double x : v)
    if (x != v.front()) return false;
  return true;
}

std::vector<double> AllReadings(const std::vector<std::vector<double>>& groups) {
  std::vector<double> all;
  for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
  return all;
}

// A row without degrees of freedom gets a mean square of 0, which avoids the division.
AnovaRow Row(std::string source, int df, double ss, RowKind kind = RowKind::kSource) {
  AnovaRow r;
  r.source = std::move(source);
  r.kind = kind;
  r.df = df;
  r.ss = ss;
  r.ms = df > 0 ? ss / df : 0;
  return r;
}

// The F tests of every row but the last `untested` ones against the error mean square.
void TestAgainstError(AnovaTable& t, const AnovaRow& error) {
  // Call this once the source rows are in the table. The error mean square must not be zero, which
  // the callers make sure of beforehand, and rows of another kind stay untested.
  for (AnovaRow& r : t.rows) {
    if (r.kind != RowKind::kSource) continue;
    r.tested = true;
    r.f = r.ms / error.ms;
    r.p = FUpperTail(r.f, r.df, error.df);
  }
}

// The problems every design shares, once the groups are complete: no variation at all, or none
// within the groups (the error sum of squares), which leaves F without a denominator.
bool CheckVariation(AnovaTable& t, const std::vector<std::vector<double>>& groups,
                    bool errorFromGroups) {
  // Tested first, because equal readings would also fail the test within groups and give the less
  // exact message.
  if (AllEqual(AllReadings(groups))) {
    t.problem = "All readings are equal: there is no variation to analyse";
    return false;
  }
  // Left out when pooled effects form part of the error, as equal readings within the runs do not
  // make that error zero.
  if (errorFromGroups) {
    bool within = false;
    // One group with some spread is enough for an error sum of squares.
    for (const auto& g : groups) within = within || !AllEqual(g);
    if (!within) {
      t.problem = "The readings of each group are equal: no error sum of squares";
      return false;
    }
  }
  return true;
}

// group is the index of the level, cell or run at fault, counted from 0; -1 means that the problem
// belongs to no single one.
AnovaTable Problem(DesignKind kind, std::string text, int group = -1) {
  AnovaTable t;
  t.kind = kind;
  t.problem = std::move(text);
  t.problemGroup = group;
  return t;
}

// Without a label the place counted from 1 is used, so index 0 shows as "1".
std::string DefaultLabel(const std::vector<std::string>& labels, size_t i) {
  return i < labels.size() ? labels[i] : std::to_string(i + 1);
}

}  // namespace

double FUpperTail(double f, int df1, int df2) {
  // Written as a negation so that NaN is caught along with negative values.
  if (!(f >= 0) || df1 < 1 || df2 < 1) return 0;
  if (std::isinf(f)) return 0;
  boost::math::fisher_f_distribution<double> dist(df1, df2);
  // The complement gives the upper tail directly. Taking 1 minus the lower tail would lose the
  // digits of a very small p.
  return boost::math::cdf(boost::math::complement(dist, f));
}

// Lower-case letters of the factors at their high level: run 5 has bits 0 and 2 set and is "ac".
// Run 0, all low, would be an empty text and is written "(1)".
std::string RunLabel(int run) {
  if (run == 0) return "(1)";
  std::string label;
  for (int j = 0; j < kMaxFactorialFactors; ++j)
    if (run & (1 << j)) label += static_cast<char>('a' + j);
  return label;
}

// Capital letters of the factors in the effect: mask 3 is "AB" and mask 5 is "AC".
std::string EffectName(int mask) {
  std::string name;
  for (int j = 0; j < kMaxFactorialFactors; ++j)
    if (mask & (1 << j)) name += static_cast<char>('A' + j);
  return name;
}

AnovaTable OneWayAnova(const std::string& factorName,
                       const std::vector<std::vector<double>>& groups,
                       const std::vector<std::string>& labels) {
  const DesignKind kind = DesignKind::kOneWay;
  const int a = static_cast<int>(groups.size());
  if (a < kMinLevels || a > kMaxLevels)
    return Problem(kind, "One factor needs 2 to 10 levels, not " + std::to_string(a));
  // Two readings per level are required, which leaves n - a, the error's degrees of freedom, at a
  // or more.
  for (int i = 0; i < a; ++i)
    if (groups[i].size() < 2)
      return Problem(kind, "Level " + DefaultLabel(labels, i) + " has fewer than two readings", i);
  AnovaTable t;
  t.kind = kind;
  if (!CheckVariation(t, groups, true)) return t;
  const std::vector<double> all = AllReadings(groups);
  t.observations = static_cast<int>(all.size());
  t.grandMean = Mean(all);
  double between = 0, within = 0;
  for (int i = 0; i < a; ++i) {
    const double m = Mean(groups[i]);
    // Weighted by the size of the group, as the groups may differ in size.
    between += static_cast<double>(groups[i].size()) * (m - t.grandMean) * (m - t.grandMean);
    within += Squares(groups[i], m);
    t.levelMeans.push_back({(factorName.empty() ? "A" : factorName) + " " + DefaultLabel(labels, i),
                            static_cast<int>(groups[i].size()), m});
  }
  const int n = t.observations;
  t.rows.push_back(Row(factorName.empty() ? "A" : factorName, a - 1, between));
  const AnovaRow error = Row("ERROR", n - a, within, RowKind::kError);
  TestAgainstError(t, error);
  t.rows.push_back(error);
  // The total is worked out from the readings themselves and not by adding up the rows above.
  t.rows.push_back(Row("TOTAL", n - 1, Squares(all, t.grandMean), RowKind::kTotal));
  return t;
}

AnovaTable TwoWayAnova(const std::string& nameA, const std::string& nameB, int levelsA, int levelsB,
                       const std::vector<std::vector<double>>& cells,
                       const std::vector<std::string>& labelsA,
                       const std::vector<std::string>& labelsB) {
  const DesignKind kind = DesignKind::kTwoWay;
  const int a = levelsA, b = levelsB;
  if (a < kMinLevels || a > kMaxLevels || b < kMinLevels || b > kMaxLevels)
    return Problem(kind, "Two factors need 2 to 10 levels each");
  // Checked before cells[0] is read below. The cells lie with B running fastest, so cell c belongs
  // to level c / b of A and c % b of B: with three levels of B, cell 4 is the second level of
  // both.
  if (static_cast<int>(cells.size()) != a * b)
    return Problem(kind, "The design has " + std::to_string(a * b) + " cells, the data " +
                             std::to_string(cells.size()));
  auto cellName = [&](int c) {
    return "A" + DefaultLabel(labelsA, c / b) + " B" + DefaultLabel(labelsB, c % b);
  };
  // The first cell sets the number of readings that the others must match.
  const size_t n = cells[0].size();
  for (int c = 0; c < a * b; ++c) {
    if (cells[c].size() < 2)
      return Problem(kind, "Cell " + cellName(c) + " has fewer than two readings", c);
    if (cells[c].size() != n)
      return Problem(kind,
                     "Cell " + cellName(c) + " has " + std::to_string(cells[c].size()) +
                         " readings, cell " + cellName(0) + " " + std::to_string(n) +
                         ": every cell needs as many",
                     c);
  }
  AnovaTable t;
  t.kind = kind;
  if (!CheckVariation(t, cells, true)) return t;
  const std::vector<double> all = AllReadings(cells);
  t.observations = static_cast<int>(all.size());
  t.grandMean = Mean(all);
  const double g = t.grandMean, dn = static_cast<double>(n);
  std::vector<double> meanA(a, 0), meanB(b, 0), cell(a * b, 0);
  for (int c = 0; c < a * b; ++c) {
    cell[c] = Mean(cells[c]);
    // A plain average of cell means equals the mean of the readings only because the cells are
    // equally filled.
    meanA[c / b] += cell[c] / b;
    meanB[c % b] += cell[c] / a;
  }
  double ssA = 0, ssB = 0, ssAB = 0, ssE = 0;
  // A level of A holds b * n readings and a level of B holds a * n, hence the weights.
  for (int i = 0; i < a; ++i) ssA += b * dn * (meanA[i] - g) * (meanA[i] - g);
  for (int j = 0; j < b; ++j) ssB += a * dn * (meanB[j] - g) * (meanB[j] - g);
  for (int c = 0; c < a * b; ++c) {
    // What is left of a cell mean after the effects of its row and column are taken out; it is
    // zero throughout when the two factors simply add.
    const double d = cell[c] - meanA[c / b] - meanB[c % b] + g;
    ssAB += dn * d * d;
    ssE += Squares(cells[c], cell[c]);
  }
  const std::string A = nameA.empty() ? "A" : nameA, B = nameB.empty() ? "B" : nameB;
  for (int i = 0; i < a; ++i)
    t.levelMeans.push_back({A + " " + DefaultLabel(labelsA, i), static_cast<int>(b * n), meanA[i]});
  for (int j = 0; j < b; ++j)
    t.levelMeans.push_back({B + " " + DefaultLabel(labelsB, j), static_cast<int>(a * n), meanB[j]});
  for (int c = 0; c < a * b; ++c)
    t.cellMeans.push_back({cellName(c), static_cast<int>(n), cell[c]});
  t.rows.push_back(Row(A, a - 1, ssA));
  t.rows.push_back(Row(B, b - 1, ssB));
  t.rows.push_back(Row("INTERACTION", (a - 1) * (b - 1), ssAB));
  // With 2 and 3 levels and 2 readings per cell this is 6; together with 1, 2 and 2 above it makes
  // the total's 11.
  const AnovaRow error = Row("ERROR", a * b * (static_cast<int>(n) - 1), ssE, RowKind::kError);
  TestAgainstError(t, error);
  t.rows.push_back(error);
  t.rows.push_back(Row("TOTAL", static_cast<int>(a * b * n) - 1, Squares(all, g), RowKind::kTotal));
  return t;
}

AnovaTable FactorialAnova(int factors, const std::vector<std::vector<double>>& runs,
                          int poolFromOrder) {
  const DesignKind kind = DesignKind::kFactorial;
  const int k = factors;
  if (k < kMinFactorialFactors || k > kMaxFactorialFactors)
    return Problem(kind, "A two-level factorial needs 2 to 5 factors, not " + std::to_string(k));
  const int runCount = 1 << k;
  // Must come before runs[0] is read. Run r holds the readings with factor j high where bit j of r
  // is set.
  if (static_cast<int>(runs.size()) != runCount)
    return Problem(kind, "The design has " + std::to_string(runCount) + " runs, the data " +
                             std::to_string(runs.size()));
  // 0 means no pooling. Order 1 is refused because it would pool the main effects too.
  if (poolFromOrder != 0 && (poolFromOrder < 2 || poolFromOrder > k))
    return Problem(kind, "Interactions can be pooled from order 2 to " + std::to_string(k));
  auto runName = [](int r) { return "Run " + std::to_string(r + 1) + " " + RunLabel(r); };
  const size_t n = runs[0].size();
  for (int r = 0; r < runCount; ++r) {
    if (runs[r].empty()) return Problem(kind, runName(r) + " is missing", r);
    if (runs[r].size() != n)
      return Problem(kind,
                     runName(r) + " has " + std::to_string(runs[r].size()) + " readings, run 1 " +
                         std::to_string(n) + ": every run needs as many",
                     r);
  }
  AnovaTable t;
  t.kind = kind;
  const bool replicated = n >= 2;
  // Single readings without pooling leave nothing to estimate the error from; the table then has
  // effects and a total, but no error row and no F tests.
  t.hasError = replicated || poolFromOrder != 0;
  if (!CheckVariation(t, runs, replicated && poolFromOrder == 0)) return t;
  const std::vector<double> all = AllReadings(runs);
  t.observations = static_cast<int>(all.size());
  t.grandMean = Mean(all);
  const double dn = static_cast<double>(n);
  std::vector<double> runMean(runCount);
  for (int r = 0; r < runCount; ++r) {
    runMean[r] = Mean(runs[r]);
    t.cellMeans.push_back({RunLabel(r), static_cast<int>(n), runMean[r]});
  }
  for (int j = 0; j < k; ++j) {
    double low = 0, high = 0;
    // A factor is high in half of the runs, which is why the sums are divided by runCount / 2
    // below.
    for (int r = 0; r < runCount; ++r) (r & (1 << j) ? high : low) += runMean[r];
    t.levelMeans.push_back(
        {EffectName(1 << j) + " -", static_cast<int>(n) * runCount / 2, low / (runCount / 2)});
    t.levelMeans.push_back(
        {EffectName(1 << j) + " +", static_cast<int>(n) * runCount / 2, high / (runCount / 2)});
  }
  // The contrast of an effect on the run means (deviations from the grand mean, for accuracy):
  // effect = 2 contrast / 2^k, SS = n contrast^2 / 2^k (Yates).
  double pooledSS = 0;
  int pooledDf = 0;
  for (int mask = 1; mask < runCount; ++mask) {
    double contrast = 0;
    for (int r = 0; r < runCount; ++r) {
      // The sign is plus when an even number of the effect's factors are low. For AB (mask 3), run
      // 0 has two low and counts plus, run 1 has one low and counts minus.
      const bool plus = __builtin_popcount(static_cast<unsigned>(~r & mask)) % 2 == 0;
      contrast += (plus ? 1 : -1) * (runMean[r] - t.grandMean);
    }
    Effect e;
    e.name = EffectName(mask);
    // For run means 2, 6, 3 and 11 the contrast of A is 12, so the effect is 2 * 12 / 4 = 6; with
    // two readings per run its sum of squares is 2 * 144 / 4 = 72.
    e.estimate = 2 * contrast / runCount;
    e.ss = dn * contrast * contrast / runCount;
    const int order = __builtin_popcount(static_cast<unsigned>(mask));
    e.pooled = poolFromOrder != 0 && order >= poolFromOrder;
    // A pooled effect gives its sum of squares and one degree of freedom to the error and gets no
    // row of its own, but it still goes into effects, where mask m is at index m - 1.
    if (e.pooled) {
      pooledSS += e.ss;
      ++pooledDf;
    } else {
      t.rows.push_back(Row(e.name, 1, e.ss));
    }
    t.effects.push_back(e);
  }
  double pureError = 0;
  for (int r = 0; r < runCount; ++r) pureError += Squares(runs[r], runMean[r]);
  // Three factors, one reading per run and pooling from order 3 give 8 * 0 + 1 = 1.
  const int errorDf = runCount * (static_cast<int>(n) - 1) + pooledDf;
  if (t.hasError) {
    // The limit below is relative to the total sum of squares, so it does not depend on the unit
    // of the readings. Such an error would make F huge or infinite, so the analysis is refused
    // before any test.
    const AnovaRow error = Row("ERROR", errorDf, pureError + pooledSS, RowKind::kError);
    // An error term of rounding alone: the pooled effects (and replicates) agree exactly.
    if (error.ss <= 1e-12 * Squares(all, t.grandMean))
      return Problem(kind,
                     "The pooled effects and replicates are all zero: no error sum of squares");
    TestAgainstError(t, error);
    t.rows.push_back(error);
  }
  // Added whether or not there is an error term. Without one, the effects alone account for all
  // runCount - 1 degrees of freedom.
  t.rows.push_back(
      Row("TOTAL", static_cast<int>(runCount * n) - 1, Squares(all, t.grandMean), RowKind::kTotal));
  return t;
}

}  // namespace suite::factors
