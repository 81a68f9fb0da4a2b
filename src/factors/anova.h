// Analysis of variance of designed experiments: one factor at 2 to 10 levels (groups of any
// sizes), two factors with replication (balanced: main effects and interaction) and two-level
// full factorials of 2 to 5 factors (effects from the contrasts of the standard-order runs, with
// or without replicates, the highest-order interactions pooled as error on request).
//
// Pure computation: no terminal, no printer, no files. Sums of squares are taken as sums of
// squared deviations from the means (two passes, in double precision), which keeps them exact
// for readings with a large common offset. The critical values from the F table are added by
// AddCriticalValues (anova_tables.h), apart from this.
#pragma once

#include <string>
#include <vector>

namespace suite::factors {

enum class DesignKind { kOneWay = 1, kTwoWay = 2, kFactorial = 3 };

constexpr int kMinLevels = 2, kMaxLevels = 10;
constexpr int kMinFactorialFactors = 2, kMaxFactorialFactors = 5;

// One line of the analysis table. The error and total lines are not tested (f and p are 0,
// tested false); neither are effects of an unreplicated factorial left without an error term.
// What a line of the table is: a source of variation, the error term or the total. The kind, not
// the name, tells them apart (a factor may well be called ERROR).
enum class RowKind { kSource, kError, kTotal };

struct AnovaRow {
  std::string source;  // "A", "AB", a factor's name, "INTERACTION", "ERROR", "TOTAL"
  RowKind kind = RowKind::kSource;
  int df = 0;
  double ss = 0, ms = 0;
  bool tested = false;
  double f = 0, p = 0;       // F = ms / error ms, p its upper-tail probability
  float fTable = 0;          // the critical value read from the F table (AddCriticalValues)
  bool significant = false;  // f >= fTable
};

// The mean of one level, cell or run.
struct GroupMean {
  std::string label;
  int count = 0;
  double mean = 0;
};

// One effect of a two-level factorial: its estimate (mean at the high level less the mean at the
// low level) and sum of squares; pooled when it went into the error term.
struct Effect {
  std::string name;  // "A", "B", "AB", "C", ... in standard order
  double estimate = 0;
  double ss = 0;
  bool pooled = false;
};

struct AnovaTable {
  // Empty when the analysis could be made; otherwise what is wrong with the data, for row 25 or
  // standard error ("Level 3 has fewer than two readings"), and nothing else is set.
  std::string problem;
  int problemGroup = -1;  // the group (0-based) the problem names, -1 when none
  DesignKind kind = DesignKind::kOneWay;
  std::vector<AnovaRow> rows;  // the tested sources, then "ERROR" (when there is one), "TOTAL"
  bool hasError = true;        // false: an unreplicated factorial with nothing pooled
  double grandMean = 0;
  int observations = 0;
  std::vector<GroupMean> levelMeans;  // per level of each factor (one-way: the groups)
  std::vector<GroupMean> cellMeans;   // two-way: per cell, A's levels outermost; factorial: runs
  std::vector<Effect> effects;        // factorial only
};

// Groups of readings: one vector per level. labels name the levels ("1", "2", ... when empty).
AnovaTable OneWayAnova(const std::string& factorName,
                       const std::vector<std::vector<double>>& groups,
                       const std::vector<std::string>& labels = {});

// cells[i * levelsB + j] holds the readings of level i of A and level j of B; every cell must
// hold the same number of readings, at least two.
AnovaTable TwoWayAnova(const std::string& nameA, const std::string& nameB, int levelsA, int levelsB,
                       const std::vector<std::vector<double>>& cells,
                       const std::vector<std::string>& labelsA = {},
                       const std::vector<std::string>& labelsB = {});

// runs[r] holds the readings of run r of the standard order ((1), a, b, ab, c, ...: factor j at
// its high level when bit j of r is set); every run must hold the same number of readings, at
// least one. poolFromOrder 0 pools nothing; 2 to factors pools every interaction of that order
// and higher into the error term.
AnovaTable FactorialAnova(int factors, const std::vector<std::vector<double>>& runs,
                          int poolFromOrder);

// The run label of the standard order: "(1)", "a", "b", "ab", "c", ...
std::string RunLabel(int run);
// The effect name of the contrast whose factors are the bits of mask: "A", "B", "AB", ...
std::string EffectName(int mask);

// The upper-tail probability of F with df1 and df2 degrees of freedom beyond f.
double FUpperTail(double f, int df1, int df2);

}  // namespace suite::factors
