// Adding one subgroup to a study file: the new row goes after the last sample row of its
// characteristic, written in the file's own dialect (separator, decimal comma, date order, line
// ends, quoting, encoding), and every other byte of the file stays as it was. The save is atomic
// (a temporary file renamed over the study) and taken in turns with other sessions adding to the
// same study, so that none loses another's row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "studies/study_file.h"

namespace suite::chartmgr {

// How a study file writes its cells, as far as a new row must follow it.
struct StudyDialect {
  char separator = ',';
  bool decimalComma = false;  // semicolon- and tab-separated files
  bool dayFirst = false;      // DATE ORDER,DMY
  std::string lineEnd = "\r\n";
  bool utf8 = true;  // UTF-8 (with or without the byte-order mark), else Windows-1252
};

StudyDialect DialectOf(std::string_view text);

// One subgroup as typed: the date in the block's form MM-DD-YYYY (or empty), the time HH:MM (or
// empty), the comment in code page 437, the status T, F or S, and the values as typed, a point or
// a comma as the decimal point: the readings of one subgroup (as many as the characteristic's
// measurement columns) or, for the attribute kinds, the COUNT and the SIZE (a COUNT alone takes
// the SIZE of the sample before, or 1 for C data without a SIZE column).
struct NewSample {
  std::string date, time, comment;
  std::string status = "T";
  std::vector<std::string> values;
};

// The names of the values a characteristic takes, in order: "X1" ... for readings, "COUNT" and
// "SIZE" for the attribute kinds.
std::vector<std::string> ValueNames(const Characteristic& c);

// Largest magnitude a reading may have.
inline constexpr float kMaxReading = 1e9f;

// Why the sample cannot be one of the characteristic's, naming the field ("X3 IS NOT A NUMBER:
// 2A"); empty when it can.
std::string SampleRefusal(const Characteristic& c, const NewSample& s);

// The study's text with the sample's row added to characteristic `number` (from 1). False with
// `message` (the study's own refusal, or the sample's) when the study does not read or the sample
// cannot be one. `file` names the study in messages.
bool InsertSampleRow(std::string_view text, const std::string& file, int number,
                     const NewSample& sample, std::string& out, std::string& message);

// Adds the sample to characteristic `number` of the study file at `path`: under a lock on the
// file, reads it afresh, inserts the row and replaces the file atomically (a link at its name as
// the suite follows links). `sampleNumber` is the new sample's study-wide number. False with
// `message`; the file is then as it was.
bool AppendSample(const std::string& path, int number, const NewSample& sample, int& sampleNumber,
                  std::string& message);

}  // namespace suite::chartmgr
