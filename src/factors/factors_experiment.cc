/*
 * Holds the rules that tie a design to its groups, and hands the typed readings to the analysis
 * that fits the design. GroupCount sets how many leading entries of the group array are in use,
 * and the group numbers, counted from 0, have the same meaning in the titles and in the analysis.
 * A kind outside the three gives no groups, empty names and an empty table.
 */
#include "factors/factors_experiment.h"

#include <vector>

namespace suite::factors {

// Three levels give 3 groups, 3 x 2 levels give 6, and 5 two-level factors give 1 << 5 = 32.
int GroupCount(const FactorsDesign& d) {
  switch (static_cast<DesignKind>(d.kind)) {
    case DesignKind::kOneWay:
      return d.levelsA;
    case DesignKind::kTwoWay:
      return d.levelsA * d.levelsB;
    case DesignKind::kFactorial:
      return 1 << d.factorialFactors;
  }
  return 0;
}

// In a two-factor design the level of B changes fastest: with 3 levels of B, group 5 is 5 / 3 + 1
// = 2 and 5 % 3 + 1 = 3, "CELL A2 B3".
std::string GroupTitle(const FactorsDesign& d, int group) {
  switch (static_cast<DesignKind>(d.kind)) {
    case DesignKind::kOneWay:
      return "LEVEL " + std::to_string(group + 1);
    case DesignKind::kTwoWay:
      return "CELL A" + std::to_string(group / d.levelsB + 1) + " B" +
             std::to_string(group % d.levelsB + 1);
    case DesignKind::kFactorial:
      return "RUN " + std::to_string(group + 1) + " " + RunLabel(group);
  }
  return {};
}

std::string DesignName(const FactorsDesign& d) {
  switch (static_cast<DesignKind>(d.kind)) {
    case DesignKind::kOneWay:
      return "ONE FACTOR";
    case DesignKind::kTwoWay:
      return "TWO FACTORS";
    case DesignKind::kFactorial:
      return "2^" + std::to_string(d.factorialFactors) + " FACTORIAL";
  }
  return {};
}

std::string FactorName(const FactorsDesign& d, int factor) {
  const std::string& name = d.names[factor];
  return name.empty() ? std::string(1, static_cast<char>('A' + factor)) : name;
}

void ResetGroup(Sample& group) {
  group.count = 0;
  group.readings.fill("");
}

void ResetFactorsExperiment(FactorsExperiment& e) {
  ResetProcessInformation(e.info);
  e.design = FactorsDesign{};
  for (Sample& g : e.groups) ResetGroup(g);
}

// Converts only the readings within each group's count, for the groups in use. A group without
// readings is passed on as an empty list, so the groups keep their places. An error raised by
// ReadingValue goes through to the caller.
AnovaTable AnalyseFactorsExperiment(const FactorsExperiment& e) {
  const FactorsDesign& d = e.design;
  const int count = GroupCount(d);
  std::vector<std::vector<double>> groups(count);
  for (int g = 0; g < count; ++g) {
    const Sample& s = e.groups[g];
    for (int i = 0; i < s.count && i < kMaxReadings; ++i)
      groups[g].push_back(ReadingValue(s.readings[i]));
  }
  AnovaTable t;
  switch (static_cast<DesignKind>(d.kind)) {
    case DesignKind::kOneWay: {
      std::vector<std::string> labels;
      for (int g = 0; g < count; ++g) labels.push_back(std::to_string(g + 1));
      t = OneWayAnova(FactorName(d, 0), groups, labels);
      break;
    }
    case DesignKind::kTwoWay:
      t = TwoWayAnova(FactorName(d, 0), FactorName(d, 1), d.levelsA, d.levelsB, groups);
      break;
    case DesignKind::kFactorial:
      t = FactorialAnova(d.factorialFactors, groups, d.poolFromOrder);
      break;
  }
  return t;
}

}  // namespace suite::factors
