// Study files: the data manager's studies as CSV files that a spreadsheet can write (the format
// is documented in docs/study-files.md). A study holds the study-wide rows and one section per
// characteristic, each with its sample rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_data_set.h"
#include "charts/data_kind.h"

namespace suite::chartmgr {

struct StudySample {
  int line = 0;
  std::string date, time, comment;
  std::string status = "T";  // "T" counted, "F" deleted, "S" skipped
  std::string avgCode, rngCode;
  // The measurements, kNotGiven for SKIP or an empty cell; for attribute kinds COUNT and SIZE.
  std::vector<float> values;
};

struct Characteristic {
  int line = 0;  // the CHARACTERISTIC row
  std::string name;
  DataKind kind = DataKind::kOther;  // from the KIND row
  std::string units;
  int16_t integerDigits = 0, decimalDigits = 0;
  // NOMINAL gives nominal and tolerances; SPEC gives the limits with the nominal not given.
  float nominal = kNotGiven, upperTolerance = kNotGiven, lowerTolerance = kNotGiven;
  float specLclXbar = kNotGiven, specUclXbar = kNotGiven, specUclRange = kNotGiven;
  float specLowerLimitInd = kNotGiven, specUpperLimitInd = kNotGiven;
  std::string sigmaMethod = "E";
  std::string ruleSet;  // the run tests' rule set: empty (the suite's own), "WECO" or "NELSON"
  bool showDeleted = true;
  std::string studyDate, comment;
  // Attribute kinds: the known centre of the chart (STANDARD) and the opportunities for a defect
  // on one unit (OPPORTUNITIES), each 0 when not given.
  float standard = 0, opportunities = 0;
  // The measurement columns of the header row; for attribute kinds 2, the sample's values being
  // its COUNT and SIZE (a SIZE of 1 for C data without the column).
  int width = 0;
  // The sample rows, when the study was read with them (ParseStudy's `keep`): all of them, or,
  // for "CTL" and "MVG" data read for loading, the 100 that go into the block; `firstKept` is the
  // sample number of samples[0]. The counts and the codes below are there for every
  // characteristic.
  bool samplesKept = false;
  std::vector<StudySample> samples;
  int firstKept = 1;
  int sampleCount = 0;      // the sample rows
  int emptyRows = 0;        // sample rows without any measurement, left out of the samples
  int countedReadings = 0;  // the given readings of the counted rows
  // The corrective-action codes of the samples in order, four bytes a sample (the average's code
  // and the range's, each padded with '\0'); empty while no sample has a code.
  std::string codes;

  // The readings of the counted rows in order, given ones only ("CAP" data; samples kept).
  std::vector<float> CountedReadings() const;
  // The average and range codes of sample s (from 0).
  std::string AverageCode(size_t s) const;
  std::string RangeCode(size_t s) const;
  // True when the samples kept hold samples `first` to `last` (sample numbers from 1).
  bool Holds(int first, int last) const;
};

struct Study {
  std::string file;
  int16_t studyNo = 0;
  std::string volume;
  int16_t partFileNo = 0;
  std::string partNo, identification, title;
  std::array<std::string, 3> headerLabel, headerValue;
  std::string periodFrom, periodTo;
  std::vector<Characteristic> characteristics;
  // Characters of the file that code page 437 (the screen's character set) cannot show; they
  // stand as "?" in the texts.
  int unshownCharacters = 0;

  // True when any sample row of any characteristic has an average or range code.
  bool HasCodes() const;
};

inline constexpr size_t kMaxStudyFile = 8u << 20;
inline constexpr int kMaxStudySamples = 32767;

// Which characteristics keep their sample rows when a study is read: every one, none (the rows
// are checked and counted only, for the study's lists), or characteristic k (from 1).
inline constexpr int kKeepAllSamples = 0;
inline constexpr int kKeepNoSamples = -1;

// The separator of a study's cells: the character after its first cell (a comma, a semicolon or
// a tab); a comma when there is none of these.
char StudySeparator(std::string_view text);

// Reads a study from the text of the file named `file`: UTF-8 (with or without its byte-order
// mark) or, when it is not valid UTF-8, Windows-1252; the study keeps its texts in code page 437.
// False with `message` naming the file, the line and what is wrong ("S.CSV: line 14: measurement 3
// is not a number"). Every row is checked whatever `keep` says, so the outcome and the message do
// not depend on it. With a characteristic's number, "CTL" and "MVG" data keep only the 100 samples
// from `firstSample` on, or the last 100 when the characteristic has no 100 samples from there (the
// block's default); "CAP" data keep every row.
bool ParseStudy(std::string_view text, const std::string& file, Study& study, std::string& message,
                int keep = kKeepAllSamples, int firstSample = 0);

// Reads the study file at `path` (an ordinary file, at most kMaxStudyFile bytes).
bool ReadStudyFile(const std::string& path, Study& study, std::string& message,
                   int keep = kKeepAllSamples, int firstSample = 0);

// True when the text's first cell is STUDY (the mark of a study file), followed by a separator,
// a line end or the end.
bool LooksLikeStudy(std::string_view text);

// The study files of a folder: ordinary files whose first cell is STUDY, sorted by name.
std::vector<std::string> FindStudyFiles(const std::string& folder);

}  // namespace suite::chartmgr
