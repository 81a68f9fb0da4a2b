// The data kind of a characteristic: what the chart block's arrays hold and which programs and
// menu items serve it. The block keeps the kind as text (DataKind, "CTL", "CAP" or "MVG", as the
// study file's KIND row gives it); the programs read it once through DataKindOf and ask the kind's
// table entry, never the text.
//
// A new kind is one entry in the table (data_kind.cc) and the functions its entry names.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "charts/chart_data_set.h"

namespace suite {

enum class DataKind {
  kCtl,    // "CTL": subgroups, Xbar and R charts
  kCap,    // "CAP": readings for the capability reports only
  kMvg,    // "MVG": individual measurements, individuals and moving-range charts
  kP,      // "P": defectives COUNT of SIZE units a sample, the proportion defective chart
  kNp,     // "NP": defectives of a constant SIZE, the number defective chart
  kC,      // "C": defects COUNT on a constant unit, the defects chart
  kU,      // "U": defects COUNT on SIZE units, the defects-per-unit chart
  kOther,  // any other text (no characteristic loaded, or a block written by hand)
};

// What a data kind means. Each property is named for what it decides; the entry of kOther says
// how a block with a text the suite does not know is treated.
struct DataKindInfo {
  DataKind kind;
  std::string_view text;  // the block's DataKind and the study file's KIND
  // The report program the data manager starts and the plot and capability programs go back to.
  std::string_view reportProgram;
  // The block's arrays: readings, for "CAP", are Reading(1..ActiveCount), counted by
  // ActiveCount; otherwise the data are the samples (Measurement, SampleAverage, SampleRange).
  bool readings;
  // Samples are subgroups of SubgroupSize measurements, their ranges estimate sigma as R-bar / d2
  // with the factor row of the size; the header block counts "SAMPLES" and shows the period, the
  // plot's information block the sample size.
  bool subgroups;
  // One measurement a sample, charted with its moving ranges: the moving-range constants in
  // place of a factor row, sigma as MR-bar / 1.128, the individuals chart on the plot.
  bool individuals;
  // The highest selection of SPCVIEW's menu (0: no bound).
  int lastMenuItem;
  // The plot program's chart item, empty when the kind has no control chart to plot.
  std::string_view plotChartItem;
  // Attribute data: each sample is a COUNT (defectives or defects) of SIZE units, kept in
  // Measurement(s, kAttributeCountSlot) and Measurement(s, kAttributeSizeSlot); the chart's
  // statistic is in charts/attribute_chart.h.
  bool attribute = false;
};

// The kind of a block's text, kOther for a text no kind has.
DataKind DataKindOfText(std::string_view text);
inline DataKind DataKindOf(const ChartDataSet& block) {
  return DataKindOfText(block.DataKind);
}

const DataKindInfo& InfoOf(DataKind kind);
inline const DataKindInfo& InfoOf(const ChartDataSet& block) {
  return InfoOf(DataKindOf(block));
}

// The kinds the suite knows, in the table's order (kOther left out).
std::span<const DataKindInfo> KnownDataKinds();

// The kind's text ("" for kOther), as the block and the study files write it.
inline std::string_view DataKindText(DataKind kind) {
  return InfoOf(kind).text;
}

// True for the attribute kinds P, NP, C and U.
inline bool IsAttributeKind(DataKind kind) {
  return InfoOf(kind).attribute;
}

// The report program for the kind: MRVIEW for "MVG" data, SPCVIEW for every other kind.
inline std::string ReportProgramFor(DataKind kind) {
  return std::string(InfoOf(kind).reportProgram);
}
inline std::string ReportProgramFor(const ChartDataSet& block) {
  return ReportProgramFor(DataKindOf(block));
}

}  // namespace suite
