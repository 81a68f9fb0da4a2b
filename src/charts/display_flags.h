// The block's display flags (DisplayFlags): the first character says what the charts and the
// data table do with deleted samples, "T" show them (as crosses, and in the table), "F" hide
// them (and leave them out of the automatic scales); what follows it ("N": the study keeps no
// corrective-action codes) does not change that. A block without flags does neither.
#pragma once

#include "charts/chart_data_set.h"

namespace suite {

// Deleted samples are shown: the flags begin with "T".
bool ShowsDeletedSamples(const ChartDataSet& block);
// Deleted samples are hidden: the flags begin with "F".
bool HidesDeletedSamples(const ChartDataSet& block);

}  // namespace suite
