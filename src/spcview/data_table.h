// The data table of the report program: the samples ("CTL" and every kind but "CAP") seven to a
// screen page, the readings ("CAP") one hundred to a page, and both lists on paper in condensed
// print on a 130-column line.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "charts/action_codes.h"
#include "charts/chart_data_set.h"
#include "charts/chart_screen.h"
#include "platform/terminal/terminal.h"

namespace suite {

// What the tables need besides the block.
struct DataTableContext {
  const ChartDataSet& block;
  const ActionCodes& codes;   // blank or empty when the study keeps none
  std::string valueTemplate;  // the block's value template
  ChartColours colours;
};

// The printed tables as the bytes that go to the printer: condensed print on (15), the heading,
// the part lines, the list, form feed (12) and condensed print off (18). The date is the one
// printed after "DATE: ".
std::string SampleTableText(const DataTableContext& c, std::string_view date);
std::string ReadingTableText(const DataTableContext& c, std::string_view date);

// The screens return the scan character of the key that ended them (scan::kF1, ...).
// Pages through the samples until F2 (returns scan::kF2) or P, which prints the table through
// `print` and returns scan::kF2. F3 shows the next page, the first again after the last.
int ShowSampleTable(Terminal& t, const DataTableContext& c, const std::function<void()>& print);
// Pages through the readings: F2 returns scan::kF2; P prints through `print` and returns scan::kF2;
// F1 shows the next page, and on the last page returns scan::kF1 with that page still on the
// screen.
int ShowReadingTable(Terminal& t, const DataTableContext& c, const std::function<void()>& print);

// One page of each table as the screen shows it; pages count from 1.
void DrawSamplePage(Terminal& t, const DataTableContext& c, int page);
void DrawReadingPage(Terminal& t, const DataTableContext& c, int page);
int SamplePageCount(const ChartDataSet& block);
int ReadingPageCount(const ChartDataSet& block);

}  // namespace suite
