// The statistics the control charts and the capability figures share: the published constant of
// the moving range of two and the one rule for moving ranges of individual readings.
#pragma once

#include "charts/chart_data_set.h"

namespace suite {

// d2 of subgroups of two: the mean range of two normal readings in units of sigma (ASTM STP 15D,
// Table 49). Sigma of individual readings is MRbar / d2.
inline constexpr float kD2OfTwo = 1.128f;

// The moving ranges of the block's individual readings (Measurement(s, 1)): one for each counted
// sample (status neither "F" nor "S") after the first counted one, the distance to the counted
// reading before it, deleted and skipped samples (and measurements not taken) passed over, as the
// data manager takes them. Each is written into that sample's
// SampleRange; the sum of them is returned and their count put in `count`.
float StoreMovingRanges(ChartDataSet& block, int& count);

}  // namespace suite
