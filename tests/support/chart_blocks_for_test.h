// Blocks for the chart tests: small studies built in code, with the averages, ranges and
// centre lines computed as the data manager hands them over.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "charts/chart_data_set.h"
#include "charts/chart_statistics.h"

namespace suite::hpgl::test {

inline std::string Padded(std::string text, size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

// A study of `samples` samples of `n` measurements: measurement j of sample s follows a fixed
// pattern around 10.5 so that the charts have spread; statuses all "T" until changed.
inline ChartDataSet SubgroupBlock(int samples, int n) {
  ChartDataSet d;
  d.VolumeName = "VOL1";
  d.PartFileNo = 3;
  d.StudyNo = 12;
  d.PartNo = "4471-A";
  d.Identification = "SHAFT";
  d.HeaderLabel1 = Padded("MACHINE", 10);
  d.HeaderValue1 = Padded("LATHE 4", 10);
  d.HeaderLabel2 = Padded("OPERATOR", 10);
  d.HeaderValue2 = Padded("J. DOE", 10);
  d.HeaderLabel3 = std::string(10, ' ');
  d.HeaderValue3 = std::string(10, ' ');
  d.CharacteristicNo = 1;
  d.CharacteristicCount = 2;
  d.FirstSampleNo = 1;
  d.LastSampleNo = static_cast<int16_t>(samples);
  d.PeriodFrom = "12-01-2026";
  d.PeriodTo = "12-22-2026";
  d.DisplayType = "C";
  d.PaletteType = "C";
  d.ReportTitle = "SHAFT DIAMETER STUDY";
  d.DataKind = "CTL";
  d.CharMeasured = "DIAMETER";
  d.Units = "MM";
  d.Nominal = 10.5f;
  d.UpperTolerance = 0.3f;
  d.LowerTolerance = 0.3f;
  d.IntegerDigits = 3;
  d.DecimalDigits = 2;
  d.SpecLclXbar = kNotGiven;
  d.SpecUclXbar = kNotGiven;
  d.SpecUclRange = kNotGiven;
  d.SpecLowerLimitInd = kNotGiven;
  d.SpecUpperLimitInd = kNotGiven;
  d.SigmaMethod = "E";
  d.DisplayFlags = "T";
  d.SampleCount = static_cast<int16_t>(samples);
  d.SubgroupSize = static_cast<int16_t>(n);
  d.DefaultCells = 7;
  d.PlotMinimum1 = 2;
  d.PlotMinimum2 = 2;
  suite::FillFactorTable(d, 2);  // the charts' own table, as the data manager fills it
  for (int s = 1; s <= samples; ++s) {
    d.SampleDate[s] =
        "12-" + std::string(s % 28 + 1 < 10 ? "0" : "") + std::to_string(s % 28 + 1) + "-2026";
    d.SampleTime[s] = std::string(s % 12 + 8 < 10 ? "0" : "") + std::to_string(s % 12 + 8) + ":" +
                      (s % 2 ? "15" : "45") + ":00";
    d.SampleComment[s] = std::string(20, ' ');
    d.SampleStatus[s] = "T";
    for (int j = 1; j <= n; ++j) {
      d.Measurement[s][j] = 10.5f + static_cast<float>((s * 7 + j * 3) % 11 - 5) / 50.f;
    }
  }
  return d;
}

// The average and range of every sample but the skipped ones ("S"), as the data manager computes
// them.
inline void ComputeSampleAveragesAndRanges(ChartDataSet& d) {
  for (int s = 1; s <= d.SampleCount; ++s) {
    if (d.SampleStatus[s] == "S") continue;
    float sum = 0, lo = d.Measurement[s][1], hi = lo;
    for (int j = 1; j <= d.SubgroupSize; ++j) {
      sum += d.Measurement[s][j];
      lo = std::min(lo, d.Measurement[s][j]);
      hi = std::max(hi, d.Measurement[s][j]);
    }
    d.SampleAverage[s] = sum / static_cast<float>(d.SubgroupSize);
    d.SampleRange[s] = hi - lo;
  }
}

// Averages and ranges of every sample, and the grand average and average range of the counted
// ones, as the data manager computes them.
inline void ComputeSampleStatistics(ChartDataSet& d) {
  ComputeSampleAveragesAndRanges(d);
  float sumAverage = 0, sumRange = 0;
  int counted = 0;
  for (int s = 1; s <= d.SampleCount; ++s) {
    if (d.SampleStatus[s] == "T") {
      sumAverage += d.SampleAverage[s];
      sumRange += d.SampleRange[s];
      ++counted;
    }
  }
  d.ActiveCount = static_cast<int16_t>(counted);
  d.GrandAverage = sumAverage / static_cast<float>(counted);
  d.AverageRange = sumRange / static_cast<float>(counted);
}

// Individual measurements ("MVG"): one reading per sample, statuses as given ("T", "F", "S").
inline ChartDataSet IndividualsBlock(const std::vector<float>& readings,
                                     const std::string& statuses) {
  ChartDataSet d = SubgroupBlock(static_cast<int>(readings.size()), 1);
  d.DataKind = "MVG";
  d.ReportTitle = "BORE POSITION, SINGLE READINGS";
  d.PartNo = "PUMP HOUSING";
  d.CharMeasured = "POSITION";
  int counted = 0;
  for (size_t i = 0; i < readings.size(); ++i) {
    int s = static_cast<int>(i) + 1;
    d.Measurement[s][1] = readings[i];
    d.SampleStatus[s] = std::string(1, statuses[i]);
    d.SampleAverage[s] = 0;
    d.SampleRange[s] = 0;
    if (statuses[i] == 'T') ++counted;
  }
  d.ActiveCount = static_cast<int16_t>(counted);
  d.GrandAverage = 0;
  d.AverageRange = 0;
  return d;
}

// The blocks of the chart fixtures (src/hpgl/testdata), also used end to end.
// 25 samples of 5, calculated limits, deleted samples shown ("T"): sample 1 deleted (no D on the
// upper chart, a D on the lower), sample 9 deleted, sample 14 skipped, sample 20 above the upper
// limit, six remarks of which five are written.
inline ChartDataSet Ctl25Calculated() {
  ChartDataSet d = SubgroupBlock(25, 5);
  d.SampleStatus[1] = "F";
  d.SampleStatus[9] = "F";
  d.SampleStatus[14] = "S";
  d.Measurement[14][2] = kNotGiven;
  for (int j = 1; j <= 5; ++j) d.Measurement[20][j] += 0.25f;
  const int remarkAt[] = {3, 5, 8, 11, 17, 22};
  for (int s : remarkAt) d.SampleComment[s] = Padded("TOOL CHANGE " + std::to_string(s), 20);
  ComputeSampleStatistics(d);
  return d;
}

// 26 samples of 4, specified limits, deleted samples hidden ("F"): sample 4 deleted far outside
// (it must not widen the scales), sample 10 skipped, sample 7's average exactly on the upper
// limit; no nominal, so the maximum and minimum are written.
inline ChartDataSet Ctl26Specified() {
  ChartDataSet d = SubgroupBlock(26, 4);
  d.DisplayFlags = "F";
  d.SampleStatus[4] = "F";
  for (int j = 1; j <= 4; ++j) d.Measurement[4][j] = 14.0f + static_cast<float>(j);
  d.SampleStatus[10] = "S";
  for (int j = 1; j <= 4; ++j) d.Measurement[7][j] = 10.75f;
  ComputeSampleStatistics(d);
  d.SpecLclXbar = 10.25f;
  d.SpecUclXbar = 10.75f;
  d.SpecUclRange = 0.5f;
  d.Nominal = kNotGiven;
  d.UpperTolerance = 10.9f;
  d.LowerTolerance = 10.1f;
  d.ReportTitle = "SHAFT DIAMETER, SECOND SHIFT OF DECEMBER";
  return d;
}

// Individual readings with sample 1 deleted and sample 3 skipped: the first moving range drawn
// is |X(4) - X(2)| at sample 4.
inline ChartDataSet MvgDeletedSkipped() {
  ChartDataSet d =
      IndividualsBlock({5.2f, 5.6f, 9.9f, 5.1f, 5.4f, 5.8f, 5.3f, 5.5f, 5.0f, 5.7f}, "FTSTTTTTTT");
  d.Nominal = kNotGiven;
  d.UpperTolerance = 6.5f;
  d.LowerTolerance = kNotGiven;
  d.SampleComment[4] = Padded("GAUGE RECALIBRATED", 20);
  return d;
}

// 60 samples of 5 with samples 5, 11, ..., 59 deleted (shown, "T"): 50 counted, drawn across a
// sample axis to 60; only a lower limit (no nominal), so MINIMUM takes the first line.
inline ChartDataSet Ctl60TenDeleted() {
  ChartDataSet d = SubgroupBlock(60, 5);
  for (int s = 5; s <= 60; s += 6) d.SampleStatus[s] = "F";
  d.SampleComment[55] = Padded("GAUGE CHANGED", 20);
  ComputeSampleStatistics(d);
  d.Nominal = kNotGiven;
  d.UpperTolerance = kNotGiven;
  d.LowerTolerance = 10.1f;
  return d;
}

// 100 samples of 4 of which only 61 to 100 are counted (the first 60 deleted and hidden, "F"):
// sample 100 is drawn and labelled whole; a remark on sample 100.
inline ChartDataSet Ctl100LastFortyCounted() {
  ChartDataSet d = SubgroupBlock(100, 4);
  d.DisplayFlags = "F";
  for (int s = 1; s <= 60; ++s) d.SampleStatus[s] = "F";
  d.SampleComment[100] = Padded("LAST OF THE LOT", 20);
  ComputeSampleStatistics(d);
  return d;
}

}  // namespace suite::hpgl::test
