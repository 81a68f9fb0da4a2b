/*
 * Fills the block's factor table and stores its moving ranges, both written straight into the
 * block.
 */
#include "charts/chart_statistics.h"

#include <cmath>

namespace suite {

void FillFactorTable(ChartDataSet& block, int smallest) {
  for (int n = smallest; n <= kFactorRows; ++n) {
    const ShewhartFactors& f = kShewhartFactors[n];
    block.FactorTable[n] = {0, f.A2, f.d2, f.D3, f.D4};
  }
}

float StoreMovingRanges(ChartDataSet& block, int& count) {
  count = 0;
  float sum = 0;
  bool any = false;
  float previous = 0;
  for (int s = 1; s <= SampleCountOf(block); ++s) {
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    const float x = block.Measurement[s][1];
    if (IsNotGiven(x)) continue;  // a measurement not taken is no reading
    if (any) {
      block.SampleRange[s] = std::fabs(x - previous);
      sum += block.SampleRange[s];
      ++count;
    }
    // Only a counted reading moves this on, so ranges span the gaps: counted readings 5, 8 and 6
    // store 3 and 2, giving sum 5 and count 2.
    previous = x;
    any = true;
  }
  return sum;
}

}  // namespace suite
