/*
 * Tests the first flag character only; with no flags both answers are false, so neither negates
 * the other.
 */
#include "charts/display_flags.h"

namespace suite {

bool ShowsDeletedSamples(const ChartDataSet& block) {
  return !block.DisplayFlags.empty() && block.DisplayFlags[0] == 'T';
}

bool HidesDeletedSamples(const ChartDataSet& block) {
  return !block.DisplayFlags.empty() && block.DisplayFlags[0] == 'F';
}

}  // namespace suite
