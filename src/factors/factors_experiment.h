// One experiment of FACTORS: the process information, the design (its kind, the factors' names
// and levels, the pooling and the level of significance) and the readings of every group (a level,
// a cell or a run of the standard order), kept as typed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "factors/anova.h"
#include "workbench/experiment.h"

namespace suite::factors {

// A two-factor design of 10 x 10 levels has the most groups.
constexpr int kMaxGroups = kMaxLevels * kMaxLevels;

struct FactorsDesign {
  int16_t kind = 1;  // DesignKind: 1 one factor, 2 two factors, 3 two-level factorial
  std::array<std::string, kMaxFactorialFactors> names{};  // factors A to E, up to 10 characters
  int16_t levelsA = 3, levelsB = 2;                       // one and two factors: 2 to 10
  int16_t factorialFactors = 2;                           // 2 to 5
  int16_t poolFromOrder = 0;  // factorials: 0 pools nothing, 2 to 5 that order and higher
  int16_t level = 3;          // 1 to 5: 0.1 %, 1 %, 5 %, 10 %, 25 %
};

struct FactorsExperiment {
  ExperimentRecord info;  // the process information of page 1 (its samples unused)
  FactorsDesign design;
  // Every group the largest design has; a smaller design uses the first GroupCount, and those
  // beyond keep what was typed into them, so a design changed back finds its readings again.
  std::array<Sample, kMaxGroups> groups{};
};

int GroupCount(const FactorsDesign& design);
// The group's name on its page and in the report: "LEVEL 3", "CELL A2 B3", "RUN 5 (ac)".
std::string GroupTitle(const FactorsDesign& design, int group);
// "ONE FACTOR", "TWO FACTORS", "2^3 FACTORIAL".
std::string DesignName(const FactorsDesign& design);
// A factor's name as the table shows it: the name given, else its letter.
std::string FactorName(const FactorsDesign& design, int factor);

// A new experiment: the texts empty, the default design, every group without readings.
void ResetGroup(Sample& group);
void ResetFactorsExperiment(FactorsExperiment& experiment);

// The analysis of the groups the design uses, their readings taken as numbers as the test
// programs take them (ReadingValue: a reading beyond single precision raises 6).
AnovaTable AnalyseFactorsExperiment(const FactorsExperiment& experiment);

}  // namespace suite::factors
