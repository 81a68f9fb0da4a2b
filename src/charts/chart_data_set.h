// The shared block of the control-chart programs: one characteristic of one study, as the data
// manager loads it and the report and plot programs pass it on. Every program of the chart half
// reads and writes the same fields in the same order and types; the field names are the block's
// own (UpperCamelCase), so code reads like the block's documentation (docs/chart-data-set.md).
//
// Arrays keep their documented index bounds: an array declared [a..b] is stored with b + 1
// slots and indexed with the documented indices directly (slots below a are present but are not
// part of the block: nothing writes or reads them). Two-dimensional arrays are indexed
// [first][second]: Measurement[s][j] is measurement j of sample s, FactorTable[n][c] is column c
// of the row for subgroup size n.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace suite {

// The sizes of the block's arrays (their upper index bounds).
inline constexpr int kMaxSamples = 100;    // per-sample arrays [0..100]
inline constexpr int kMaxSubgroup = 6;     // Measurement's second index [0..6]
inline constexpr int kMaxReadings = 1000;  // Reading [0..1000]
inline constexpr int kFactorRows = 6;      // FactorTable rows [1..6]
inline constexpr int kFactorColumns = 4;   // FactorTable columns [0..4]
inline constexpr int kMaxCharacteristics = 10;

// The not-given marker: the single-precision value nearest to 5E-10. A real that holds exactly
// this bit pattern means "not given" (a limit not specified, a nominal not given, a skipped
// measurement). Zero is an ordinary value.
inline constexpr uint32_t kNotGivenBits = 0x3009705Fu;
inline constexpr float kNotGiven = std::bit_cast<float>(kNotGivenBits);

// Exact bit comparison: no tolerance, and 0.0 or -0.0 is never the marker.
inline bool IsNotGiven(float value) {
  return std::bit_cast<uint32_t>(value) == kNotGivenBits;
}

// A text field that says nothing: empty or blanks only. The data manager pads header labels (to
// 10) and remarks (to 20) with blanks, a block written by hand may leave them empty; either way
// there is nothing to show or print.
inline bool IsBlankField(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

using SampleTexts = std::array<std::string, kMaxSamples + 1>;
using SampleReals = std::array<float, kMaxSamples + 1>;

struct ChartDataSet {
  std::string VolumeName;               // 1
  int16_t PartFileNo = 0;               // 2
  int16_t StudyNo = 0;                  // 3
  std::string PartNo;                   // 4
  std::string Identification;           // 5
  std::string HeaderLabel1;             // 6
  std::string HeaderValue1;             // 7
  int16_t CharacteristicNo = 0;         // 8
  std::string HeaderLabel2;             // 9
  std::string HeaderLabel3;             // 10
  std::string HeaderValue2;             // 11
  std::string HeaderValue3;             // 12
  int16_t FirstSampleNo = 0;            // 13
  int16_t LastSampleNo = 0;             // 14
  std::string PeriodFrom;               // 15
  std::string PeriodTo;                 // 16
  std::string ReportCode;               // 17
  int16_t CharacteristicCount = 0;      // 18
  std::array<uint8_t, 4> Reserved19{};  // 19, kept by the data manager
  std::string DataPath;                 // 20
  std::string DisplayType;              // 21
  std::string PaletteType;              // 22
  std::string ReportTitle;              // 23
  int16_t HandOffCode = 0;              // 24
  std::string DataKind;                 // 25
  SampleTexts SampleDate;               // 26 [0..100]
  SampleTexts SampleTime;               // 27 [0..100]
  SampleTexts SampleComment;            // 28 [0..100]
  std::array<std::array<float, kMaxSubgroup + 1>, kMaxSamples + 1> Measurement{};  // 29
  SampleTexts SampleStatus;                                                        // 30 [0..100]
  SampleReals SampleAverage{};                                                     // 31 [0..100]
  SampleReals SampleRange{};                                                       // 32 [0..100]
  // 33 [1..6, 0..4]; row 0 is not part of the block.
  std::array<std::array<float, kFactorColumns + 1>, kFactorRows + 1> FactorTable{};
  std::array<float, kMaxReadings + 1> Reading{};  // 34 [0..1000]
  std::string CharMeasured;                       // 35
  std::string Units;                              // 36
  float Nominal = 0;                              // 37
  float UpperTolerance = 0;                       // 38
  float LowerTolerance = 0;                       // 39
  int16_t IntegerDigits = 0;                      // 40
  int16_t DecimalDigits = 0;                      // 41
  std::array<uint8_t, 8> Reserved42{};            // 42, kept by the data manager
  float SpecLclXbar = 0;                          // 43
  float SpecUclXbar = 0;                          // 44
  float SpecUclRange = 0;                         // 45
  float SpecLowerLimitInd = 0;                    // 46
  float SpecUpperLimitInd = 0;                    // 47
  std::string SigmaMethod;                        // 48
  std::string DisplayFlags;                       // 49
  std::array<uint8_t, 2> Reserved50{};            // 50, kept by the data manager
  int16_t ActiveCount = 0;                        // 51
  int16_t SampleCount = 0;                        // 52
  int16_t SubgroupSize = 0;                       // 53
  float GrandAverage = 0;                         // 54
  float AverageRange = 0;                         // 55
  int16_t DefaultCells = 0;                       // 56
  int16_t PlotMinimum1 = 0;                       // 57
  int16_t PlotMinimum2 = 0;                       // 58
  std::string CellOptions;                        // 59, not in the plot program's view of the block
  // Beyond the data set's own fields, in the block's text only: the run tests' rule set ("SUITE",
  // "WECO" or "NELSON"; empty means "SUITE"). Every program's view of the block has it.
  std::string RuleSet;
  // Attribute kinds (P, NP, C, U): the known centre a STANDARD row gives, in the chart's own
  // unit (p0, np0, c0 or u0), 0 when not given (a standard is always above 0); and the
  // opportunities for a defect on one unit (OPPORTUNITIES), 0 when not given.
  float CentreStandard = 0;
  float Opportunities = 0;
  // The base period (BASE row), study-wide sample numbers, both 0 when there is none; with it
  // the data manager's statistics of the counted samples of that period, from which the limits
  // of every sample charted are computed: the grand average and the average range (average
  // moving range for "MVG") of measurements, the centre in the chart's own unit for attribute
  // kinds (BaseSpread unused). Read only when BaseLast is above 0.
  int16_t BaseFirst = 0;
  int16_t BaseLast = 0;
  float BaseCentre = 0;
  float BaseSpread = 0;

  bool operator==(const ChartDataSet&) const = default;
};

// The print templates built from IntegerDigits (i) and DecimalDigits (d): the value template is i
// "#", ".", d "#", padded with blanks and cut to 8 characters; the fine template has d + 1 places
// after the point and is cut to 9. Negative counts count as 0.
std::string ValueTemplate(const ChartDataSet& block);
std::string FineTemplate(const ChartDataSet& block);

// A sample's status (SampleStatus): "T" counted, "F" deleted (kept, and drawn when DisplayFlags
// asks for it), "S" skipped (left out of everything). Counted means neither deleted nor skipped.
inline bool IsDeletedStatus(const std::string& status) {
  return status == "F";
}
inline bool IsSkippedStatus(const std::string& status) {
  return status == "S";
}
inline bool IsCountedStatus(const std::string& status) {
  return !IsDeletedStatus(status) && !IsSkippedStatus(status);
}

// The samples of the block, 1 to this: SampleCount, kept inside the arrays (the block door
// refuses a count outside them; readers of any block, such as the fuzz targets, rely on this).
inline int SampleCountOf(const ChartDataSet& block) {
  return std::clamp<int>(block.SampleCount, 0, kMaxSamples);
}

// True when the block carries a base period.
inline bool HasBasePeriod(const ChartDataSet& block) {
  return block.BaseLast > 0;
}

// The block position (1 to SampleCount) of the base period's last sample, where the charts draw
// the dotted line that ends it; 0 when there is no base period or it ends outside the block.
inline int BaseEndPosition(const ChartDataSet& block) {
  if (!HasBasePeriod(block)) return 0;
  const int position = block.BaseLast - block.FirstSampleNo + 1;
  return position >= 1 && position <= block.SampleCount ? position : 0;
}

// "BASE 1-25": the base period as the charts name it; empty without one.
inline std::string BasePeriodText(const ChartDataSet& block) {
  if (!HasBasePeriod(block)) return {};
  return "BASE " + std::to_string(block.BaseFirst) + "-" + std::to_string(block.BaseLast);
}

// The nth counted sample (from 1), 0 when there are fewer.
inline int NthCountedSample(const ChartDataSet& block, int nth) {
  for (int s = 1; s <= SampleCountOf(block); ++s) {
    if (IsCountedStatus(block.SampleStatus[s]) && --nth == 0) return s;
  }
  return 0;
}

// The display adapter DisplayType names: "C" the colour adapter (text mode, 8 x 8 cells), "H"
// the monochrome graphics adapter (the 720 x 348 graphics screen, 9 x 14 cells, a blinking block
// at the input cursor); any other text is drawn as on the monochrome graphics adapter, with no
// cursor shown. The programs compare the adapter, never the text.
enum class DisplayAdapter { kColour, kMonochromeGraphics, kOther };
inline DisplayAdapter DisplayAdapterOf(const ChartDataSet& block) {
  if (block.DisplayType == "C") return DisplayAdapter::kColour;
  if (block.DisplayType == "H") return DisplayAdapter::kMonochromeGraphics;
  return DisplayAdapter::kOther;
}

// The number of readings as the block counts them: SubgroupSize x ActiveCount (a product of two
// 16-bit numbers, so it always fits).
inline int ReadingTotal(const ChartDataSet& block) {
  return int{block.SubgroupSize} * int{block.ActiveCount};
}

// DefaultCells from ReadingTotal: the integer part of its square root, at least 5 and at most 12.
void SetDefaultCells(ChartDataSet& block);

// Bitwise equality of two blocks: like ==, but reals compare by their bits (so a NaN equals
// itself and 0.0 differs from -0.0). Slots outside the documented bounds are not compared.
bool SameBits(const ChartDataSet& a, const ChartDataSet& b);

}  // namespace suite
