// The block as text: how ChartDataSet travels between the control-chart programs and how users
// keep, read and edit it. The format is documented in docs/chart-data-set.md:
//
//   CHARTDATASET 1
//   VolumeName "VOL1"
//   Measurement(3,2) 10.25
//   Reserved19 0A0B0C0D
//
// one line per field (array element) that is not at its default, in the record's order, arrays
// with their first index varying fastest. Integers in decimal, reals in the shortest form of 9
// significant digits that reads back to the same bits (the not-given marker is 4.99999986E-10;
// the reader also takes NOTGIVEN), texts in double quotes with \" \\ and \xHH escapes, reserved
// slots as hexadecimal bytes.
#pragma once

#include <string>
#include <string_view>

#include "charts/chart_data_set.h"

namespace suite {

// Which fields a program declares. The plot program's view leaves out CellOptions (RuleSet, the
// text format's own field after it, is in every view): it neither
// writes that field nor changes it when reading.
enum class BlockView { kWhole, kPlot };

// The text of a block.
std::string WriteChartBlock(const ChartDataSet& block, BlockView view = BlockView::kWhole);

// Reads a block. All or nothing: on any fault `block` is left as it was and `message` names the
// line and what is wrong ("line 7: Measurement(101,2): index out of bounds (0..100, 0..6)").
// Fields the text does not name are at their defaults (0, empty); with BlockView::kPlot
// set.CellOptions keeps what it held (a CellOptions line is still checked).
bool ReadChartBlock(std::string_view text, ChartDataSet& block, std::string& message,
                    BlockView view = BlockView::kWhole);

// Turns every control character (codes 0 to 31 and 127) in the block's texts into a blank, as
// the programs take a block in: a form feed, escape or bell typed into a hand-edited block never
// reaches the screen, the printer or a plot. The text format itself carries any byte. Returns how
// many were blanked.
int BlankTextControls(ChartDataSet& block);

// The real as the block writes it: the fewest of 6 to 9 significant digits that read back to the
// same bits ("%.PG" for that P), the not-given marker as "4.99999986E-10".
std::string BlockRealText(float value);

// Blocks longer than this are refused unread (a full block is well under a tenth of it).
inline constexpr size_t kMaxBlockText = 4u << 20;

}  // namespace suite
