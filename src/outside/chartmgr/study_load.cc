#include "outside/chartmgr/study_load.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "charts/action_codes.h"
#include "platform/core/error.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/files.h"

namespace suite::chartmgr {
namespace {

// Shewhart control-chart constants for subgroup sizes 2 to 6, as published in the ASTM Manual on
// Presentation of Data and Control Chart Analysis (ASTM MNL 7, table of factors for computing
// control-chart lines) and in D. C. Montgomery, Introduction to Statistical Quality Control,
// Appendix VI: A2 (Xbar limits from R-bar), d2 (sigma = R-bar / d2), D3 and D4 (range limits).
// Row 1 holds the factors for individual measurements with moving ranges of two: 3 / d2(2) =
// 2.660, d2(2) = 1.128, D3(2) = 0 and D4(2) = 3.267.
constexpr float kFactors[7][5] = {
    {0, 0, 0, 0, 0},
    {0, 2.660f, 1.128f, 0, 3.267f},
    {0, 1.880f, 1.128f, 0, 3.267f},
    {0, 1.023f, 1.693f, 0, 2.574f},
    {0, 0.729f, 2.059f, 0, 2.282f},
    {0, 0.577f, 2.326f, 0, 2.114f},
    {0, 0.483f, 2.534f, 0, 2.004f},
};

// The room each text of the study has on the report screens and the plotted page (longer texts
// run off the screen or make the plotting utility shrink the whole page); docs/study-files.md
// lists them.
constexpr size_t kTitleRoom = 52;     // the plotted title; the screens have room for more
constexpr size_t kPartTextRoom = 20;  // PartNo, Identification, CharMeasured
constexpr size_t kHeaderItemRoom = 10;
constexpr size_t kPeriodRoom = 10;
constexpr size_t kUnitsRoom = 10;
constexpr size_t kCommentRoom = 50;

std::string Cut(const std::string& text, size_t room) {
  return text.substr(0, room);
}

void FillStudyWide(const Study& study, int number, ChartDataSet& d) {
  d.VolumeName = study.volume;
  d.PartFileNo = study.partFileNo;
  d.StudyNo = study.studyNo;
  d.PartNo = Cut(study.partNo, kPartTextRoom);
  d.Identification = Cut(study.identification, kPartTextRoom);
  d.HeaderLabel1 = Cut(study.headerLabel[0], kHeaderItemRoom);
  d.HeaderValue1 = Cut(study.headerValue[0], kHeaderItemRoom);
  d.HeaderLabel2 = Cut(study.headerLabel[1], kHeaderItemRoom);
  d.HeaderValue2 = Cut(study.headerValue[1], kHeaderItemRoom);
  d.HeaderLabel3 = Cut(study.headerLabel[2], kHeaderItemRoom);
  d.HeaderValue3 = Cut(study.headerValue[2], kHeaderItemRoom);
  d.CharacteristicNo = static_cast<int16_t>(number);
  d.CharacteristicCount = static_cast<int16_t>(study.characteristics.size());
  d.PeriodFrom = Cut(study.periodFrom, kPeriodRoom);
  d.PeriodTo = Cut(study.periodTo, kPeriodRoom);
  d.DataPath = "";
  d.DisplayType = "C";
  d.PaletteType = "C";
  d.ReportTitle = Cut(study.title, kTitleRoom);
}

void FillCharacteristic(const Study& study, const Characteristic& c, ChartDataSet& d) {
  d.DataKind = c.kind;
  d.CharMeasured = Cut(c.name, kPartTextRoom);
  d.Units = Cut(c.units, kUnitsRoom);
  d.Nominal = c.nominal;
  d.UpperTolerance = c.upperTolerance;
  d.LowerTolerance = c.lowerTolerance;
  d.IntegerDigits = c.integerDigits;
  d.DecimalDigits = c.decimalDigits;
  d.SpecLclXbar = c.specLclXbar;
  d.SpecUclXbar = c.specUclXbar;
  d.SpecUclRange = c.specUclRange;
  d.SpecLowerLimitInd = c.specLowerLimitInd;
  d.SpecUpperLimitInd = c.specUpperLimitInd;
  d.SigmaMethod = c.sigmaMethod;
  d.RuleSet = c.ruleSet == "SUITE" ? std::string() : c.ruleSet;
  d.DisplayFlags = std::string(c.showDeleted ? "T" : "F") + (study.HasCodes() ? "" : "N");
  d.PlotMinimum1 = 2;
  d.PlotMinimum2 = 2;
}

// Average and range of the given measurements of one sample (0 and 0 when none is given).
void AverageAndRange(const std::vector<float>& values, float& average, float& range) {
  float sum = 0, lo = 0, hi = 0;
  int n = 0;
  for (float v : values) {
    if (IsNotGiven(v)) continue;
    if (n == 0) lo = hi = v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
    ++n;
  }
  average = n > 0 ? sum / static_cast<float>(n) : 0.0f;
  range = n > 0 ? hi - lo : 0.0f;
}

void LoadSamples(const Characteristic& c, int first, ChartDataSet& d) {
  int total = static_cast<int>(c.samples.size());
  int count = std::min(kMaxSamples, total - first + 1);
  if (count < 0) count = 0;
  bool mvg = c.kind == "MVG";
  d.SubgroupSize = static_cast<int16_t>(mvg ? 1 : c.width);
  d.FirstSampleNo = static_cast<int16_t>(total == 0 ? 0 : first);
  d.LastSampleNo = static_cast<int16_t>(total == 0 ? 0 : first + count - 1);
  d.SampleCount = static_cast<int16_t>(count);
  float sumAverage = 0, sumRange = 0;
  int active = 0;
  bool havePrevious = false;
  float previous = 0;
  for (int s = 1; s <= count; ++s) {
    const StudySample& in = c.samples[static_cast<size_t>(first - 1 + s - 1)];
    d.SampleDate[s] = in.date;
    d.SampleTime[s] = in.time;
    d.SampleComment[s] = Cut(in.comment, kCommentRoom);
    d.SampleStatus[s] = in.status;
    for (int j = 1; j <= d.SubgroupSize && j <= static_cast<int>(in.values.size()); ++j)
      d.Measurement[s][j] = in.values[static_cast<size_t>(j - 1)];
    AverageAndRange(in.values, d.SampleAverage[s], d.SampleRange[s]);
    if (mvg) {
      // A moving range of two against the previous counted sample; the first counted has none.
      d.SampleRange[s] = 0;
      if (in.status == "T" && !IsNotGiven(d.Measurement[s][1])) {
        if (havePrevious) d.SampleRange[s] = std::fabs(d.Measurement[s][1] - previous);
        previous = d.Measurement[s][1];
        havePrevious = true;
      }
    }
    if (in.status == "T") {
      ++active;
      sumAverage += d.SampleAverage[s];
      sumRange += d.SampleRange[s];
    }
  }
  d.ActiveCount = static_cast<int16_t>(active);
  d.GrandAverage = active > 0 ? sumAverage / static_cast<float>(active) : 0.0f;
  int ranges = mvg ? active - 1 : active;
  d.AverageRange = ranges > 0 ? sumRange / static_cast<float>(ranges) : 0.0f;
}

void LoadReadings(const Characteristic& c, ChartDataSet& d) {
  std::vector<float> readings = c.CountedReadings();
  int n = static_cast<int>(std::min<size_t>(readings.size(), kMaxReadings));
  for (int r = 1; r <= n; ++r) d.Reading[r] = readings[static_cast<size_t>(r - 1)];
  d.ActiveCount = static_cast<int16_t>(n);
  d.SubgroupSize = 1;
  int count = std::min(n, kMaxSamples);
  d.SampleCount = static_cast<int16_t>(count);
  // The reports number the readings of "CAP" data ("MEAS. 1 TO 150"), so the numbers span all
  // of them, not only the first hundred that also stand as samples.
  d.FirstSampleNo = static_cast<int16_t>(n > 0 ? 1 : 0);
  d.LastSampleNo = static_cast<int16_t>(n);
  float sum = 0;
  for (int s = 1; s <= count; ++s) {
    d.Measurement[s][1] = d.Reading[s];
    d.SampleStatus[s] = "T";
    d.SampleAverage[s] = d.Reading[s];
    sum += d.Reading[s];
  }
  d.SampleDate[1] = c.studyDate;
  d.SampleComment[1] = Cut(c.comment, kCommentRoom);
  d.GrandAverage = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  d.AverageRange = 0;
}

}  // namespace

void FillFactorTable(ChartDataSet& set) {
  for (int n = 1; n <= kFactorRows; ++n)
    for (int col = 0; col <= kFactorColumns; ++col) set.FactorTable[n][col] = kFactors[n][col];
}

bool NeedsFirstSample(const Characteristic& c) {
  return c.kind != "CAP" && c.sampleCount > kMaxSamples;
}

int DefaultFirstSample(const Characteristic& c) {
  return NeedsFirstSample(c) ? c.sampleCount - kMaxSamples + 1 : 1;
}

int LastFirstSample(const Characteristic& c) {
  return DefaultFirstSample(c);
}

ChartDataSet LoadCharacteristic(const Study& study, int number, int firstSample) {
  ChartDataSet d;
  const Characteristic& c = study.characteristics.at(static_cast<size_t>(number - 1));
  if (!c.samplesKept) throw std::logic_error("the study was read without the samples loaded");
  FillStudyWide(study, number, d);
  FillCharacteristic(study, c, d);
  FillFactorTable(d);
  if (c.kind == "CAP") {
    LoadReadings(c, d);
  } else {
    int first = firstSample;
    if (!NeedsFirstSample(c) || first < 1 || first > LastFirstSample(c))
      first = DefaultFirstSample(c);
    LoadSamples(c, first, d);
  }
  SetDefaultCells(d);
  return d;
}

bool WriteActionCodeFile(const Study& study, const ChartDataSet& set, std::string& message) {
  if (!study.HasCodes()) return true;
  std::string path = ActionCodeFileName(set, message);
  if (path.empty()) return false;
  size_t records = 0;
  for (const auto& c : study.characteristics)
    records = std::max(records, static_cast<size_t>(c.sampleCount));
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) {
    message = path + ": " + ec.message();
    return false;
  }
  int code = Trap([&] {
    AtomicTextWriter out;
    out.Open(path);
    for (size_t r = 0; r < records; ++r) {
      ActionCodeRecord rec;
      for (size_t c = 0; c < study.characteristics.size(); ++c) {
        const Characteristic& ch = study.characteristics[c];
        rec.avg[c + 1] = ch.AverageCode(r);
        rec.rng[c + 1] = ch.RangeCode(r);
      }
      out.Write(ActionCodeRecordBytes(rec));
    }
    out.Commit();
  });
  if (code != 0) {
    message = path + ": " + std::string(ErrorText(code));
    return false;
  }
  return true;
}

}  // namespace suite::chartmgr
