#include "studies/study_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "charts/action_codes.h"
#include "charts/attribute_chart.h"
#include "charts/chart_statistics.h"
#include "platform/core/error.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/file_names.h"
#include "platform/files/files.h"

namespace suite::chartmgr {
namespace {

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

void FillStudyWide(const Study& study, int number, ChartDataSet& block) {
  block.VolumeName = study.volume;
  block.PartFileNo = study.partFileNo;
  block.StudyNo = study.studyNo;
  block.PartNo = Cut(study.partNo, kPartTextRoom);
  block.Identification = Cut(study.identification, kPartTextRoom);
  block.HeaderLabel1 = Cut(study.headerLabel[0], kHeaderItemRoom);
  block.HeaderValue1 = Cut(study.headerValue[0], kHeaderItemRoom);
  block.HeaderLabel2 = Cut(study.headerLabel[1], kHeaderItemRoom);
  block.HeaderValue2 = Cut(study.headerValue[1], kHeaderItemRoom);
  block.HeaderLabel3 = Cut(study.headerLabel[2], kHeaderItemRoom);
  block.HeaderValue3 = Cut(study.headerValue[2], kHeaderItemRoom);
  block.CharacteristicNo = static_cast<int16_t>(number);
  block.CharacteristicCount = static_cast<int16_t>(study.characteristics.size());
  block.PeriodFrom = Cut(study.periodFrom, kPeriodRoom);
  block.PeriodTo = Cut(study.periodTo, kPeriodRoom);
  block.DataPath = "";
  block.DisplayType = "C";
  block.PaletteType = "C";
  block.ReportTitle = Cut(study.title, kTitleRoom);
}

void FillCharacteristic(const Study& study, const Characteristic& c, ChartDataSet& block) {
  block.DataKind = DataKindText(c.kind);
  block.CharMeasured = Cut(c.name, kPartTextRoom);
  block.Units = Cut(c.units, kUnitsRoom);
  block.Nominal = c.nominal;
  block.UpperTolerance = c.upperTolerance;
  block.LowerTolerance = c.lowerTolerance;
  block.IntegerDigits = c.integerDigits;
  block.DecimalDigits = c.decimalDigits;
  block.SpecLclXbar = c.specLclXbar;
  block.SpecUclXbar = c.specUclXbar;
  block.SpecUclRange = c.specUclRange;
  block.SpecLowerLimitInd = c.specLowerLimitInd;
  block.SpecUpperLimitInd = c.specUpperLimitInd;
  block.SigmaMethod = c.sigmaMethod;
  block.RuleSet = c.ruleSet == "SUITE" ? std::string() : c.ruleSet;
  block.DisplayFlags = std::string(c.showDeleted ? "T" : "F") + (study.HasCodes() ? "" : "N");
  block.PlotMinimum1 = 2;
  block.PlotMinimum2 = 2;
  block.CentreStandard = c.standard;
  block.Opportunities = c.opportunities;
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

// Attribute samples: COUNT and SIZE in their slots, SampleAverage the plotted statistic,
// SampleRange 0; GrandAverage the centre the counted samples give (sum of counts over sum of
// sizes for P and U, the mean count for NP and C), AverageRange 0.
void LoadAttributeSamples(const Characteristic& c, ChartDataSet& block) {
  double counts = 0, sizes = 0;
  int active = 0;
  for (int s = 1; s <= block.SampleCount; ++s) {
    const std::vector<float>& v =
        c.samples[static_cast<size_t>(block.FirstSampleNo - c.firstKept + s - 1)].values;
    block.Measurement[s][kAttributeCountSlot] = v.at(0);
    block.Measurement[s][kAttributeSizeSlot] = v.at(1);
    block.SampleAverage[s] = AttributeValue(c.kind, v[0], v[1]);
    block.SampleRange[s] = 0;
    if (IsCountedStatus(block.SampleStatus[s])) {
      ++active;
      counts += v[0];
      sizes += v[1];
    }
  }
  block.ActiveCount = static_cast<int16_t>(active);
  double centre = 0;
  if (c.kind == DataKind::kP || c.kind == DataKind::kU) {
    centre = sizes > 0 ? counts / sizes : 0;
  } else if (active > 0) {
    centre = counts / active;
  }
  block.GrandAverage = static_cast<float>(centre);
  block.AverageRange = 0;
}

void LoadSamples(const Characteristic& c, int first, ChartDataSet& block) {
  int total = c.sampleCount;
  int count = std::min(kMaxSamples, total - first + 1);
  if (count < 0) count = 0;
  const bool individuals = InfoOf(c.kind).individuals;
  block.SubgroupSize = static_cast<int16_t>(individuals ? 1 : c.width);
  block.FirstSampleNo = static_cast<int16_t>(total == 0 ? 0 : first);
  block.LastSampleNo = static_cast<int16_t>(total == 0 ? 0 : first + count - 1);
  block.SampleCount = static_cast<int16_t>(count);
  float sumAverage = 0, sumRange = 0;
  int active = 0;
  for (int s = 1; s <= count; ++s) {
    const StudySample& in = c.samples[static_cast<size_t>(first - c.firstKept + s - 1)];
    block.SampleDate[s] = in.date;
    block.SampleTime[s] = in.time;
    block.SampleComment[s] = Cut(in.comment, kCommentRoom);
    block.SampleStatus[s] = in.status;
    if (IsAttributeKind(c.kind)) continue;  // filled below
    for (int j = 1; j <= block.SubgroupSize && j <= static_cast<int>(in.values.size()); ++j)
      block.Measurement[s][j] = in.values[static_cast<size_t>(j - 1)];
    AverageAndRange(in.values, block.SampleAverage[s], block.SampleRange[s]);
    if (individuals) block.SampleRange[s] = 0;  // the moving ranges follow, once all are in
    if (in.status == "T") {
      ++active;
      sumAverage += block.SampleAverage[s];
      sumRange += block.SampleRange[s];
    }
  }
  if (IsAttributeKind(c.kind)) {
    LoadAttributeSamples(c, block);
    return;
  }
  if (individuals) {
    // Moving ranges of two against the previous counted sample; the first counted has none.
    int movingRanges = 0;
    sumRange = StoreMovingRanges(block, movingRanges);
  }
  block.ActiveCount = static_cast<int16_t>(active);
  block.GrandAverage = active > 0 ? sumAverage / static_cast<float>(active) : 0.0f;
  int ranges = individuals ? active - 1 : active;
  block.AverageRange = ranges > 0 ? sumRange / static_cast<float>(ranges) : 0.0f;
}

void LoadReadings(const Characteristic& c, ChartDataSet& block) {
  std::vector<float> readings = c.CountedReadings();
  int n = static_cast<int>(std::min<size_t>(readings.size(), kMaxReadings));
  for (int r = 1; r <= n; ++r) block.Reading[r] = readings[static_cast<size_t>(r - 1)];
  block.ActiveCount = static_cast<int16_t>(n);
  block.SubgroupSize = 1;
  int count = std::min(n, kMaxSamples);
  block.SampleCount = static_cast<int16_t>(count);
  // The reports number the readings of "CAP" data ("MEAS. 1 TO 150"), so the numbers span all
  // of them, not only the first hundred that also stand as samples.
  block.FirstSampleNo = static_cast<int16_t>(n > 0 ? 1 : 0);
  block.LastSampleNo = static_cast<int16_t>(n);
  float sum = 0;
  for (int s = 1; s <= count; ++s) {
    block.Measurement[s][1] = block.Reading[s];
    block.SampleStatus[s] = "T";
    block.SampleAverage[s] = block.Reading[s];
    sum += block.Reading[s];
  }
  block.SampleDate[1] = c.studyDate;
  block.SampleComment[1] = Cut(c.comment, kCommentRoom);
  block.GrandAverage = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  block.AverageRange = 0;
}

// True when `path` is a plain file (not a link) holding exactly `bytes`.
bool HoldsExactly(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  std::string held;
  const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    static_cast<size_t>(st.st_size) == bytes.size() &&
                    ReadAll(fd, held, bytes.size()) == 0 && held == bytes;
  ::close(fd);
  return same;
}

}  // namespace

bool NeedsFirstSample(const Characteristic& c) {
  return !InfoOf(c.kind).readings && c.sampleCount > kMaxSamples;
}

int DefaultFirstSample(const Characteristic& c) {
  return NeedsFirstSample(c) ? c.sampleCount - kMaxSamples + 1 : 1;
}

int LastFirstSample(const Characteristic& c) {
  return DefaultFirstSample(c);
}

int FirstSampleFor(const Characteristic& c, int firstSample) {
  if (!NeedsFirstSample(c) || firstSample < 1 || firstSample > LastFirstSample(c))
    return DefaultFirstSample(c);
  return firstSample;
}

bool HoldsSamplesFor(const Characteristic& c, int firstSample) {
  if (InfoOf(c.kind).readings) return c.Holds(1, c.sampleCount);
  const int first = FirstSampleFor(c, firstSample);
  return c.Holds(first, std::min(first + kMaxSamples - 1, c.sampleCount));
}

ChartDataSet LoadCharacteristic(const Study& study, int number, int firstSample) {
  ChartDataSet block;
  const Characteristic& c = study.characteristics.at(static_cast<size_t>(number - 1));
  if (!HoldsSamplesFor(c, firstSample))
    throw std::logic_error("the study was read without the samples the block needs");
  FillStudyWide(study, number, block);
  FillCharacteristic(study, c, block);
  FillFactorTable(block);
  if (InfoOf(c.kind).readings) {
    LoadReadings(c, block);
  } else {
    LoadSamples(c, FirstSampleFor(c, firstSample), block);
  }
  SetDefaultCells(block);
  return block;
}

bool WriteActionCodeFile(const Study& study, const ChartDataSet& block, std::string& message) {
  if (!study.HasCodes()) return true;
  std::string path = ActionCodeFileName(block, message);
  if (path.empty()) return false;
  size_t records = 0;
  for (const auto& c : study.characteristics)
    records = std::max(records, static_cast<size_t>(c.sampleCount));
  std::string bytes;
  for (size_t r = 0; r < records; ++r) {
    ActionCodeRecord rec;
    for (size_t c = 0; c < study.characteristics.size(); ++c) {
      const Characteristic& ch = study.characteristics[c];
      rec.avg[c + 1] = ch.AverageCode(r);
      rec.rng[c + 1] = ch.RangeCode(r);
    }
    bytes += ActionCodeRecordBytes(rec);
  }
  int code = Trap([&] {
    // The data folders are made one at a time, and a link among them someone else could have
    // planted is refused, as one at the file's own name is.
    MakeTrustedFolders(FolderOf(path), "open file");
    // A file already holding these codes is left alone, so a study in a folder the user may
    // only read still loads.
    if (HoldsExactly(path, bytes)) return;
    AtomicTextWriter out;
    out.Open(path);
    out.Write(bytes);
    out.Commit();
  });
  if (code != 0) {
    message = path + ": " + FileErrorText(code, path);
    return false;
  }
  return true;
}

}  // namespace suite::chartmgr
