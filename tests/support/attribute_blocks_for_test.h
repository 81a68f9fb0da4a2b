// Attribute blocks for the chart tests (P, NP, C and U data), built in code as the data manager
// hands them over: COUNT and SIZE of each sample in their measurement slots.
#pragma once

#include <string>
#include <vector>

#include "charts/attribute_chart.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::hpgl::test {

struct CountedSample {
  float count;
  float size;
  const char* status = "T";
};

// A bare block of the kind: the samples' COUNT, SIZE and status and their number, nothing else
// (what the statistics read).
inline ChartDataSet CountsBlock(const char* kind, const std::vector<CountedSample>& samples) {
  ChartDataSet block;
  block.DataKind = kind;
  int s = 0;
  for (const CountedSample& x : samples) {
    ++s;
    block.Measurement[s][kAttributeCountSlot] = x.count;
    block.Measurement[s][kAttributeSizeSlot] = x.size;
    block.SampleStatus[s] = x.status;
  }
  block.SampleCount = static_cast<int16_t>(s);
  return block;
}

// A block of the kind with the samples given, header data as the measurement fixtures have them.
inline ChartDataSet AttributeBlock(const char* kind, const std::vector<CountedSample>& samples) {
  ChartDataSet d = SubgroupBlock(static_cast<int>(samples.size()), 1);
  d.DataKind = kind;
  d.ReportTitle = "SOLDER JOINT INSPECTION";
  d.PartNo = "BOARD 7-220";
  d.Identification = "CONTROL UNIT";
  d.CharMeasured = "JOINTS";
  d.Units = "";
  d.Nominal = kNotGiven;
  d.UpperTolerance = kNotGiven;
  d.LowerTolerance = kNotGiven;
  d.IntegerDigits = 2;
  d.DecimalDigits = 3;
  d.SubgroupSize = 1;
  int s = 0, counted = 0;
  for (const CountedSample& x : samples) {
    ++s;
    d.Measurement[s][1] = x.count;
    d.Measurement[s][2] = x.size;
    d.SampleStatus[s] = x.status;
    if (IsCountedStatus(x.status)) ++counted;
  }
  d.ActiveCount = static_cast<int16_t>(counted);
  return d;
}

// A p chart of 15 samples whose sizes vary (limits per sample, the lower one at 0 for the
// 150 units of sample 13): sample 4 deleted (shown), sample 10 skipped, sample 7 above its upper
// limit, a remark on sample 12, WECO rules.
inline ChartDataSet PVaryingSizes() {
  ChartDataSet d = AttributeBlock("P", {{20, 400},
                                        {15, 300},
                                        {28, 500},
                                        {60, 400, "F"},
                                        {9, 200},
                                        {18, 400},
                                        {48, 400},
                                        {30, 600},
                                        {12, 250},
                                        {4, 100, "S"},
                                        {27, 500},
                                        {22, 400},
                                        {7, 150},
                                        {19, 400},
                                        {33, 600}});
  d.SampleComment[12] = Padded("NEW FLUX", 20);
  d.RuleSet = "WECO";
  return d;
}

// A c chart of 30 samples on one unit each with a base period of samples 1 to 20, whose centre
// of 2.5 the limits come from: the lower limit 2.5 - 3 sqrt(2.5) is below 0, so 0.
inline ChartDataSet CBasePeriod() {
  const float counts[] = {2, 3, 1, 4, 2, 0, 3, 2, 5, 1, 2, 3, 2, 4, 1,
                          3, 2, 2, 3, 1, 4, 6, 3, 5, 4, 9, 5, 4, 6, 5};
  std::vector<CountedSample> samples;
  for (float c : counts) samples.push_back({c, 1});
  ChartDataSet d = AttributeBlock("C", samples);
  d.DecimalDigits = 2;
  d.BaseFirst = 1;
  d.BaseLast = 20;
  d.BaseCentre = 2.5f;
  return d;
}

// An np chart of 20 samples of 50 with constant limits, sample 15 deleted and hidden, a known
// centre of 2 defectives a sample.
inline ChartDataSet NpConstant() {
  const float counts[] = {2, 1, 3, 2, 0, 4, 2, 1, 3, 2, 5, 1, 2, 3, 9, 2, 1, 0, 3, 2};
  std::vector<CountedSample> samples;
  for (float c : counts) samples.push_back({c, 50});
  ChartDataSet d = AttributeBlock("NP", samples);
  d.SampleStatus[15] = "F";
  d.ActiveCount = 19;
  d.DisplayFlags = "F";
  d.DecimalDigits = 2;
  d.CentreStandard = 2;
  return d;
}

}  // namespace suite::hpgl::test
