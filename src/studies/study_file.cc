#include "studies/study_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <deque>
#include <iterator>
#include <set>
#include <span>

#include "charts/chart_hand_off.h"
#include "charts/run_rules.h"
#include "platform/core/cp437.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/files/file_names.h"
#include "studies/csv.h"
#include "studies/study_dates.h"

namespace suite::chartmgr {
namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The KIND row's texts as a list: "CTL, CAP, MVG, P, NP, C or U".
std::string KnownKindsText() {
  const std::span<const DataKindInfo> kinds = KnownDataKinds();
  std::string list;
  for (size_t k = 0; k < kinds.size(); ++k) {
    if (k > 0) list += k + 1 < kinds.size() ? ", " : " or ";
    list += kinds[k].text;
  }
  return list;
}

std::string Cell(const CsvRow& row, size_t k) {
  return k < row.cells.size() ? row.cells[k] : "";
}

// The same without a copy, for the sample rows.
const std::string& CellOf(const CsvRow& row, size_t k) {
  static const std::string kEmpty;
  return k < row.cells.size() ? row.cells[k] : kEmpty;
}

// A number as spreadsheets write it; with `decimalComma` (semicolon- and tab-separated files) a
// comma is the decimal point.
bool ParseReal(std::string_view v, bool decimalComma, float& value) {
  v = WithoutLeadingPlus(v);
  if (v.empty() || v.size() > 64) return false;
  char buffer[64];
  for (size_t k = 0; k < v.size(); ++k) {
    char c = v[k];
    if (c == ',' && decimalComma) c = '.';
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e'))
      return false;
    buffer[k] = c;
  }
  auto [end, ec] = std::from_chars(buffer, buffer + v.size(), value);
  return ec == std::errc() && end == buffer + v.size();
}

// A real cell where empty means "not given".
bool ParseOptionalReal(const std::string& cell, bool decimalComma, float& value) {
  if (cell.empty()) {
    value = kNotGiven;
    return true;
  }
  return ParseReal(cell, decimalComma, value);
}

// "SKIP" in any case, compared in place.
bool IsSkip(std::string_view cell) {
  if (cell.size() != 4) return false;
  for (size_t k = 0; k < 4; ++k)
    if ((cell[k] & ~0x20) != "SKIP"[k]) return false;
  return true;
}

// Texts of the study keep no control characters: a line end or tab typed into a cell (Alt+Enter
// in a spreadsheet) becomes a blank; 0 when the cell is then plain, else the code of the first
// other control character.
int PlainText(std::string& cell) {
  for (char& ch : cell) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n' || c == '\r' || c == '\t') {
      ch = ' ';
    } else if (c < 32 || c == 127) {
      return c;
    }
  }
  return 0;
}

bool ParseCount(const std::string& cell, int lo, int hi, int16_t& value) {
  int v = 0;
  std::string_view s = cell;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
    return false;
  value = static_cast<int16_t>(v);
  return true;
}

// A volume name: a plain file name of at most 32 characters.
bool IsVolumeName(const std::string& name) {
  return name.size() <= 32 && IsPlainFileName(name);
}

// True when neither limit is given, only one is, or the first lies below the second.
bool Below(float lower, float upper) {
  return IsNotGiven(lower) || IsNotGiven(upper) || lower < upper;
}

// The cell in upper case equals `upper`, compared in place.
bool IsKey(std::string_view cell, std::string_view upper) {
  if (cell.size() != upper.size()) return false;
  for (size_t k = 0; k < cell.size(); ++k) {
    char c = cell[k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[k]) return false;
  }
  return true;
}

bool AllEmpty(const CsvRow& row) {
  for (const auto& c : row.cells)
    if (!c.empty()) return false;
  return true;
}

const char* const kHeaderNames[] = {"DATE", "TIME", "COMMENT", "STATUS", "AVG CODE", "RNG CODE"};
// Attribute kinds: one code a sample, then the COUNT and the SIZE (C data may leave SIZE out).
const char* const kAttributeHeaderNames[] = {"DATE", "TIME",  "COMMENT", "STATUS",
                                             "CODE", "COUNT", "SIZE"};
constexpr size_t kAttributeCountColumn = 5;
constexpr size_t kAttributeSizeColumn = 6;

// True for a whole number (every float from 2^24 up is one); never for an infinity or a NaN.
bool IsWhole(float value) {
  return std::isfinite(value) && std::floor(value) == value;
}

// The reader's state while it goes through the rows: which part of the file it is in and what
// the current part has given so far. Each kind of row has its handler; each returns false with
// the message set.
struct Parser {
  Parser(const std::string& f, Study& s, std::string& m, int k, int from)
      : file(f), study(s), message(m), keep(k), keepFrom(from) {}
  const std::string& file;
  Study& study;
  std::string& message;
  int keep;                      // kKeepAllSamples, kKeepNoSamples or a characteristic's number
  int keepFrom;                  // with a number: the first sample asked for
  bool window = false;           // the current characteristic keeps the block's 100 only
  std::deque<StudySample> last;  // then: the last 100 samples so far (the default)
  StudySample sample;            // the sample row being read (reused, so that rows not kept cost no
                                 // allocations)
  bool decimalComma = false;
  int line = 0;
  bool dayFirst = false;  // DATE ORDER,DMY
  enum { kStudyRows, kSectionRows, kSampleRows } state = kStudyRows;
  std::set<std::string> given;  // rows of the current part that may appear once
  int headers = 0;
  bool hasPartFile = false;
  bool hasKind = false, hasDigits = false, hasHeader = false, hasNominal = false, hasSpec = false;
  // Attribute kinds: the lines of the STANDARD and OPPORTUNITIES rows (0 when not given), checked
  // against the kind at the header row; whether the header row has SIZE; the first sample's SIZE
  // cell, which every sample of NP and C data repeats.
  int standardLine = 0, opportunitiesLine = 0;
  bool hasSizeColumn = false;
  std::string firstSize;
  int firstSizeLine = 0;

  bool Fail(const std::string& what) {
    message = file + ": line " + std::to_string(line) + ": " + what;
    return false;
  }

  bool FirstRow(const std::string& key, const CsvRow& row);
  bool Row(const CsvRow& row);
  bool StartCharacteristic(const CsvRow& row);
  bool FinishCharacteristic();
  bool StudyRow(const std::string& key, const CsvRow& row);
  bool CharacteristicRow(const std::string& key, const CsvRow& row);
  bool HeaderRow(const CsvRow& row);
  bool AttributeHeaderRow(const CsvRow& row);
  bool SampleRow(const CsvRow& row);
  bool SampleStart(const CsvRow& row, StudySample& s);
  bool AttributeValues(const CsvRow& row, StudySample& s);
  bool KeepSample(const StudySample& s);
  bool Finish();
  bool Real(const std::string& cell, float& value) const {
    return ParseOptionalReal(cell, decimalComma, value);
  }
  bool Date(std::string& cell) const;
  std::string DayFirstHint(const std::string& cell) const;
};

// For a date that reads only with the day first (31/01/2026, 05.01.2026) in a study read month
// first: the row that makes it read.
std::string Parser::DayFirstHint(const std::string& cell) const {
  std::string date;
  if (dayFirst || !ReadStudyDate(cell, true, date)) return {};
  return " (day first: add the row DATE ORDER,DMY)";
}

// A date cell in the form the block keeps (empty stays empty).
bool Parser::Date(std::string& cell) const {
  return cell.empty() || ReadStudyDate(cell, dayFirst, cell);
}

bool Parser::FirstRow(const std::string& key, const CsvRow& row) {
  if (key != "STUDY") return Fail("the first cell is not STUDY");
  if (!ParseCount(Cell(row, 1), 0, 32767, study.studyNo))
    return Fail("study number is not a whole number from 0 to 32767");
  given.insert(key);
  return true;
}

// Any row after the first: a new section, or a row of the part the reader is in.
bool Parser::Row(const CsvRow& row) {
  const std::string_view first = row.cells.empty() ? std::string_view() : row.cells[0];
  if (IsKey(first, "CHARACTERISTIC")) return StartCharacteristic(row);
  if (state == kSampleRows) return SampleRow(row);
  const std::string key = Upper(std::string(first));
  bool once = key != "HEADER";
  if (once && given.count(key)) return Fail(key + " given twice");
  given.insert(key);
  return state == kStudyRows ? StudyRow(key, row) : CharacteristicRow(key, row);
}

bool Parser::StartCharacteristic(const CsvRow& row) {
  if (!FinishCharacteristic()) return false;
  if (study.characteristics.size() == static_cast<size_t>(kMaxCharacteristics))
    return Fail("more than 10 characteristics");
  Characteristic c;
  c.line = row.line;
  c.name = Cell(row, 1);
  const int number = static_cast<int>(study.characteristics.size()) + 1;
  c.samplesKept = keep == kKeepAllSamples || keep == number;
  window = keep == number;
  last.clear();
  if (c.name.empty()) return Fail("CHARACTERISTIC without a name");
  study.characteristics.push_back(std::move(c));
  state = kSectionRows;
  given.clear();
  hasKind = hasDigits = hasHeader = hasNominal = hasSpec = false;
  standardLine = opportunitiesLine = firstSizeLine = 0;
  hasSizeColumn = false;
  firstSize.clear();
  return true;
}

// The rows a characteristic requires, checked when its section ends (the message names the
// CHARACTERISTIC row).
bool Parser::FinishCharacteristic() {
  if (study.characteristics.empty()) return true;
  Characteristic& c = study.characteristics.back();
  if (window && !InfoOf(c.kind).readings) {
    // The 100 from the first sample asked for when there are 100 from there, else the last 100.
    if (keepFrom < 1 || keepFrom + kMaxSamples - 1 > c.sampleCount) {
      c.samples.assign(std::make_move_iterator(last.begin()), std::make_move_iterator(last.end()));
      c.firstKept = c.sampleCount - static_cast<int>(c.samples.size()) + 1;
    } else {
      c.firstKept = keepFrom;
    }
    last.clear();
  }
  window = false;
  int keep = line;
  line = c.line;
  bool ok = true;
  if (!hasKind) {
    ok = Fail("characteristic " + c.name + ": KIND row missing");
  } else if (!hasDigits) {
    ok = Fail("characteristic " + c.name + ": DIGITS row missing");
  } else if (!hasHeader) {
    ok = Fail("characteristic " + c.name + ": header row DATE,TIME,... missing");
  } else if (c.baseLast > 0) {
    // A base period is checked once its samples are all read; the message names the BASE row.
    line = c.baseLine;
    if (InfoOf(c.kind).readings) {
      ok = Fail("BASE: " + std::string(DataKindText(c.kind)) + " data have no control limits");
    } else if (c.baseLast > c.sampleCount) {
      ok = Fail("BASE: the study has samples 1 to " + std::to_string(c.sampleCount) + " only");
    } else if (c.baseCounted < 2) {
      ok = Fail("BASE: fewer than 2 counted samples in " + std::to_string(c.baseFirst) + " to " +
                std::to_string(c.baseLast));
    }
  }
  line = keep;
  return ok;
}

bool Parser::StudyRow(const std::string& key, const CsvRow& row) {
  std::string v = Cell(row, 1);
  if (key == "STUDY") {
    return Fail("STUDY given twice");
  } else if (key == "VOLUME") {
    if (!IsVolumeName(v))
      return Fail("volume name must be a plain name (no \"/\", \"\\\", \"..\")");
    study.volume = v;
  } else if (key == "PART FILE") {
    if (!ParseCount(v, 0, 32767, study.partFileNo))
      return Fail("part file is not a whole number from 0 to 32767");
    hasPartFile = true;
  } else if (key == "PART NO") {
    study.partNo = v;
  } else if (key == "IDENTIFICATION") {
    study.identification = v;
  } else if (key == "TITLE") {
    study.title = v;
  } else if (key == "HEADER") {
    if (headers == 3) return Fail("more than 3 HEADER rows");
    study.headerLabel[headers] = v;
    study.headerValue[headers] = Cell(row, 2);
    ++headers;
  } else if (key == "PERIOD") {
    study.periodFrom = v;
    study.periodTo = Cell(row, 2);
  } else if (key == "DATE ORDER") {
    std::string order = Upper(v);
    if (order != "MDY" && order != "DMY") return Fail("DATE ORDER must be MDY or DMY");
    dayFirst = order == "DMY";
  } else {
    return Fail("unknown row " + Cell(row, 0));
  }
  return true;
}

bool Parser::CharacteristicRow(const std::string& key, const CsvRow& row) {
  Characteristic& c = study.characteristics.back();
  std::string v = Cell(row, 1);
  if (key == "KIND") {
    c.kind = DataKindOfText(Upper(v));
    if (c.kind == DataKind::kOther) return Fail("KIND must be " + KnownKindsText());
    hasKind = true;
  } else if (key == "UNITS") {
    c.units = v;
  } else if (key == "DIGITS") {
    if (!ParseCount(v, 0, 9, c.integerDigits) || !ParseCount(Cell(row, 2), 0, 9, c.decimalDigits))
      return Fail("DIGITS needs two whole numbers from 0 to 9");
    hasDigits = true;
  } else if (key == "NOMINAL") {
    if (hasSpec) return Fail("both NOMINAL and SPEC given");
    if (!Real(v, c.nominal) || !Real(Cell(row, 2), c.upperTolerance) ||
        !Real(Cell(row, 3), c.lowerTolerance))
      return Fail("NOMINAL values must be numbers or empty");
    if ((!IsNotGiven(c.upperTolerance) && c.upperTolerance < 0) ||
        (!IsNotGiven(c.lowerTolerance) && c.lowerTolerance < 0))
      return Fail("NOMINAL: a tolerance below 0");
    hasNominal = true;
  } else if (key == "SPEC") {
    if (hasNominal) return Fail("both NOMINAL and SPEC given");
    c.nominal = kNotGiven;
    if (!Real(v, c.lowerTolerance) || !Real(Cell(row, 2), c.upperTolerance))
      return Fail("SPEC limits must be numbers or empty");
    if (!Below(c.lowerTolerance, c.upperTolerance))
      return Fail("SPEC: the lower limit is not below the upper limit");
    hasSpec = true;
  } else if (key == "LIMITS") {
    if (!Real(v, c.specLclXbar) || !Real(Cell(row, 2), c.specUclXbar) ||
        !Real(Cell(row, 3), c.specUclRange))
      return Fail("LIMITS must be numbers or empty");
    if (!Below(c.specLclXbar, c.specUclXbar))
      return Fail("LIMITS: the Xbar LCL is not below the Xbar UCL");
    if (!IsNotGiven(c.specUclRange) && c.specUclRange < 0)
      return Fail("LIMITS: the R UCL is below 0");
  } else if (key == "INDIVIDUAL LIMITS") {
    if (!Real(v, c.specLowerLimitInd) || !Real(Cell(row, 2), c.specUpperLimitInd))
      return Fail("INDIVIDUAL LIMITS must be numbers or empty");
    if (!Below(c.specLowerLimitInd, c.specUpperLimitInd))
      return Fail("INDIVIDUAL LIMITS: the lower limit is not below the upper limit");
  } else if (key == "BASE") {
    int16_t first = 0, last = 0;
    if (!ParseCount(v, 1, kMaxStudySamples, first) ||
        !ParseCount(Cell(row, 2), 1, kMaxStudySamples, last))
      return Fail("BASE needs two sample numbers from 1 to 32767");
    if (first > last) return Fail("BASE: the first sample is after the last");
    c.baseFirst = first;
    c.baseLast = last;
    c.baseLine = row.line;
  } else if (key == "SIGMA") {
    std::string s = Upper(v);
    if (s != "E" && s != "A") return Fail("SIGMA must be E or A");
    c.sigmaMethod = s;
  } else if (key == "RULES") {
    std::string s = Upper(v);
    if (!ParseRuleSet(s) || s.empty()) return Fail("RULES must be SUITE, WECO or NELSON");
    c.ruleSet = s;
  } else if (key == "SHOW DELETED") {
    std::string s = Upper(v);
    if (s != "T" && s != "F") return Fail("SHOW DELETED must be T or F");
    c.showDeleted = s == "T";
  } else if (key == "STUDY DATE") {
    c.studyDate = v;
    if (!Date(c.studyDate)) return Fail("STUDY DATE cannot be read: " + v + DayFirstHint(v));
  } else if (key == "COMMENT") {
    c.comment = v;
  } else if (key == "STANDARD") {
    if (!Real(v, c.standard) || IsNotGiven(c.standard) || !(c.standard > 0))
      return Fail("STANDARD must be a number above 0");
    standardLine = line;
  } else if (key == "OPPORTUNITIES") {
    if (!Real(v, c.opportunities) || IsNotGiven(c.opportunities) || !(c.opportunities > 0))
      return Fail("OPPORTUNITIES must be a number above 0");
    opportunitiesLine = line;
  } else if (key == "DATE") {
    return HeaderRow(row);
  } else {
    return Fail("unknown row " + Cell(row, 0));
  }
  return true;
}

// The sample header row DATE,TIME,...,X1,...: fixes the measurement columns.
bool Parser::HeaderRow(const CsvRow& row) {
  Characteristic& c = study.characteristics.back();
  if (!hasKind) return Fail("KIND row missing before the header row");
  if (IsAttributeKind(c.kind)) return AttributeHeaderRow(row);
  for (int at : {standardLine, opportunitiesLine}) {
    if (at == 0) continue;
    line = at;
    return Fail(std::string(at == standardLine ? "STANDARD" : "OPPORTUNITIES") +
                " is for P, NP, C and U data");
  }
  for (size_t k = 0; k < 6; ++k) {
    if (Upper(Cell(row, k)) != kHeaderNames[k])
      return Fail("header row must start DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE");
  }
  size_t last = row.cells.size();
  while (last > 6 && row.cells[last - 1].empty()) --last;
  c.width = static_cast<int>(last) - 6;
  if (c.width < 1) return Fail("header row has no measurement columns X1,...");
  if (InfoOf(c.kind).subgroups && c.width > kMaxSubgroup)
    return Fail("subgroup wider than 6 (" + std::to_string(c.width) + " columns)");
  if (InfoOf(c.kind).individuals && c.width != 1)
    return Fail(std::string(DataKindText(c.kind)) + " data take one measurement per sample");
  hasHeader = true;
  state = kSampleRows;
  return true;
}

// The header row of attribute data, DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE (SIZE may be left
// out for C data); the rows STANDARD and OPPORTUNITIES are checked here, where the kind is known.
bool Parser::AttributeHeaderRow(const CsvRow& row) {
  Characteristic& c = study.characteristics.back();
  const std::string kind(DataKindText(c.kind));
  size_t last = row.cells.size();
  while (last > 0 && row.cells[last - 1].empty()) --last;
  const bool sizeOptional = c.kind == DataKind::kC;
  bool fits = last == 7 || (sizeOptional && last == 6);
  for (size_t k = 0; k < last && fits; ++k) fits = Upper(row.cells[k]) == kAttributeHeaderNames[k];
  if (!fits)
    return Fail("header row of " + kind + " data must be DATE,TIME,COMMENT,STATUS,CODE,COUNT" +
                (sizeOptional ? "[,SIZE]" : ",SIZE"));
  if (standardLine != 0 && c.kind == DataKind::kP && !(c.standard < 1)) {
    line = standardLine;
    return Fail("STANDARD of P data must lie below 1 (a proportion)");
  }
  hasSizeColumn = last == 7;
  c.width = 2;
  hasHeader = true;
  state = kSampleRows;
  return true;
}

// The cells every sample row has: date, time, comment and status (the codes are the kind's).
bool Parser::SampleStart(const CsvRow& row, StudySample& s) {
  const std::string& date = CellOf(row, 0);
  s.line = row.line;
  s.date = date;
  if (!Date(s.date)) return Fail("the date cannot be read: " + date + DayFirstHint(date));
  s.time = CellOf(row, 1);
  if (!s.time.empty() && !ReadStudyTime(s.time, s.time))
    return Fail("the time cannot be read: " + CellOf(row, 1));
  s.comment = CellOf(row, 2);
  const std::string& status = CellOf(row, 3);
  if (status.empty() || IsKey(status, "T")) {
    s.status = "T";
  } else if (IsKey(status, "F")) {
    s.status = "F";
  } else if (IsKey(status, "S")) {
    s.status = "S";
  } else {
    return Fail("STATUS must be T, F, S or empty");
  }
  return true;
}

// COUNT and SIZE of an attribute sample: a count is a whole number, 0 or more; a size is above 0,
// whole for P and NP (units inspected), the count no more than it for P and NP; NP and C data
// have one size for every sample.
bool Parser::AttributeValues(const CsvRow& row, StudySample& s) {
  const Characteristic& c = study.characteristics.back();
  const size_t columns = hasSizeColumn ? 7 : 6;
  for (size_t k = columns; k < row.cells.size(); ++k) {
    if (!row.cells[k].empty()) return Fail("more cells than the header row has columns");
  }
  s.avgCode = CellOf(row, 4);
  s.rngCode.clear();
  if (s.avgCode.size() > 2) return Fail("a corrective-action code has at most 2 characters");
  const std::string countCell = Cell(row, kAttributeCountColumn);
  float count = 0;
  if (!ParseReal(countCell, decimalComma, count))
    return Fail("COUNT is not a number: " + countCell);
  if (count < 0) return Fail("COUNT is below 0: " + countCell);
  if (!IsWhole(count)) return Fail("COUNT is not a whole number: " + countCell);
  std::string sizeCell = hasSizeColumn ? Cell(row, kAttributeSizeColumn) : "1";
  if (sizeCell.empty()) {
    if (c.kind != DataKind::kC) return Fail("SIZE is missing");
    sizeCell = "1";
  }
  float size = 0;
  if (!ParseReal(sizeCell, decimalComma, size)) return Fail("SIZE is not a number: " + sizeCell);
  if (!(size > 0)) return Fail("SIZE is not above 0: " + sizeCell);
  const bool defectives = c.kind == DataKind::kP || c.kind == DataKind::kNp;
  if (defectives) {
    if (!IsWhole(size)) return Fail("SIZE is not a whole number: " + sizeCell);
    if (count > size) return Fail("COUNT " + countCell + " is above SIZE " + sizeCell);
  }
  if (c.kind == DataKind::kNp || c.kind == DataKind::kC) {
    if (firstSizeLine == 0) {
      firstSize = sizeCell;
      firstSizeLine = line;
    } else {
      float first = 0;
      ParseReal(firstSize, decimalComma, first);
      if (size != first)
        return Fail("SIZE " + sizeCell + " differs from " + firstSize + " in line " +
                    std::to_string(firstSizeLine) + " (" + std::string(DataKindText(c.kind)) +
                    " data take one size)");
    }
    if (c.kind == DataKind::kNp && c.standard > 0 && !(c.standard < size))
      return Fail("STANDARD is not below the SIZE " + sizeCell);
  }
  s.values.assign({count, size});
  return true;
}

bool Parser::SampleRow(const CsvRow& row) {
  Characteristic& c = study.characteristics.back();
  if (IsAttributeKind(c.kind)) {
    // A row without a COUNT (a sheet filled with dates or sizes ahead of the samples) is no
    // sample.
    if (CellOf(row, kAttributeCountColumn).empty()) {
      ++c.emptyRows;
      return true;
    }
    if (c.sampleCount == kMaxStudySamples) return Fail("more than 32767 samples");
    if (!SampleStart(row, sample) || !AttributeValues(row, sample)) return false;
    if (sample.status == "T") c.countedReadings += 2;
    return KeepSample(sample);
  }
  // A row without any measurement (a sheet filled ahead of the samples) is no sample.
  bool anyMeasurement = false;
  for (size_t k = 6; k < row.cells.size() && !anyMeasurement; ++k)
    anyMeasurement = !row.cells[k].empty();
  if (!anyMeasurement) {
    ++c.emptyRows;
    return true;
  }
  // Refused at the first row beyond the limit, before the rest of the file is read.
  if (c.sampleCount == kMaxStudySamples) return Fail("more than 32767 samples");
  auto cell = [&](size_t k) -> const std::string& { return CellOf(row, k); };
  StudySample& s = sample;
  if (!SampleStart(row, s)) return false;
  s.avgCode = cell(4);
  s.rngCode = cell(5);
  if (s.avgCode.size() > 2 || s.rngCode.size() > 2)
    return Fail("a corrective-action code has at most 2 characters");
  for (size_t k = 6 + static_cast<size_t>(c.width); k < row.cells.size(); ++k) {
    if (!row.cells[k].empty())
      return Fail("more measurements than the header row has columns (" + std::to_string(c.width) +
                  ")");
  }
  s.values.clear();
  for (int k = 0; k < c.width; ++k) {
    const std::string& m = cell(6 + static_cast<size_t>(k));
    float value = kNotGiven;
    if (!m.empty() && !IsSkip(m) && !ParseReal(m, decimalComma, value))
      return Fail("measurement " + std::to_string(k + 1) + " is not a number: " + m);
    s.values.push_back(value);
  }
  if (s.status == "T") {
    for (float v : s.values)
      if (!IsNotGiven(v)) ++c.countedReadings;
    if (InfoOf(c.kind).readings && c.countedReadings > kMaxReadings)
      return Fail("more than 1000 readings");
  }
  return KeepSample(s);
}

// Counts the sample and its codes, and keeps it when the characteristic keeps its samples.
bool Parser::KeepSample(const StudySample& s) {
  Characteristic& c = study.characteristics.back();
  if (!s.avgCode.empty() || !s.rngCode.empty()) {
    c.codes.resize(4 * static_cast<size_t>(c.sampleCount), '\0');
    c.codes.append(s.avgCode).append(2 - s.avgCode.size(), '\0');
    c.codes.append(s.rngCode).append(2 - s.rngCode.size(), '\0');
  }
  ++c.sampleCount;
  if (c.sampleCount >= c.baseFirst && c.sampleCount <= c.baseLast && s.status == "T" &&
      std::any_of(s.values.begin(), s.values.end(), [](float v) { return !IsNotGiven(v); })) {
    ++c.baseCounted;
    if (c.samplesKept) c.baseSamples.push_back(s);
  }
  if (!c.samplesKept) return true;
  if (!window || InfoOf(c.kind).readings) {
    c.samples.push_back(s);
    return true;
  }
  if (c.sampleCount >= keepFrom && c.sampleCount < keepFrom + kMaxSamples) c.samples.push_back(s);
  last.push_back(s);
  if (last.size() > static_cast<size_t>(kMaxSamples)) last.pop_front();
  return true;
}

// The study-wide rows required, checked at the end (the message names the first row).
bool Parser::Finish() {
  if (!FinishCharacteristic()) return false;
  line = 1;
  // The period is text, kept in the block's date form when it reads as a date.
  for (std::string* d : {&study.periodFrom, &study.periodTo}) ReadStudyDate(*d, dayFirst, *d);
  if (study.volume.empty()) return Fail("VOLUME row missing");
  if (!hasPartFile) return Fail("PART FILE row missing");
  if (study.characteristics.empty()) return Fail("no CHARACTERISTIC section");
  return true;
}

}  // namespace

std::vector<float> Characteristic::CountedReadings() const {
  std::vector<float> readings;
  for (const auto& s : samples) {
    if (s.status != "T") continue;
    for (float v : s.values)
      if (!IsNotGiven(v)) readings.push_back(v);
  }
  return readings;
}

namespace {

std::string CodeAt(const std::string& codes, size_t at) {
  if (at + 2 > codes.size()) return {};
  std::string code = codes.substr(at, 2);
  code.erase(code.find_last_not_of('\0') + 1);
  return code;
}

}  // namespace

std::string Characteristic::AverageCode(size_t s) const {
  return CodeAt(codes, 4 * s);
}

std::string Characteristic::RangeCode(size_t s) const {
  return CodeAt(codes, 4 * s + 2);
}

bool Characteristic::Holds(int first, int last) const {
  return samplesKept && first >= firstKept &&
         last <= firstKept + static_cast<int>(samples.size()) - 1;
}

bool Study::HasCodes() const {
  for (const auto& c : characteristics)
    if (!c.codes.empty()) return true;
  return false;
}

bool LooksLikeStudy(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t a = text.find_first_not_of(" \t");
  if (a == std::string_view::npos) return false;
  text.remove_prefix(a);
  if (!text.empty() && text[0] == '"') text.remove_prefix(1);
  if (text.size() < 5 || Upper(std::string(text.substr(0, 5))) != "STUDY") return false;
  if (text.size() == 5) return true;
  char next = text[5];
  return next == ',' || next == ';' || next == '\t' || next == '"' || next == '\r' ||
         next == '\n' || next == ' ';
}

char StudySeparator(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t a = text.find_first_not_of(" ");
  if (a == std::string_view::npos) return ',';
  text.remove_prefix(a);
  if (!text.empty() && text[0] == '"') text.remove_prefix(1);
  if (text.size() < 5 || Upper(std::string(text.substr(0, 5))) != "STUDY") return ',';
  text.remove_prefix(5);
  if (!text.empty() && text[0] == '"') text.remove_prefix(1);
  size_t b = text.find_first_not_of(" ");
  if (b == std::string_view::npos) return ',';
  char c = text[b];
  return c == ';' || c == '\t' ? c : ',';
}

namespace {

// The study from its text in code page 437.
bool ParseCp437Study(std::string_view text, const std::string& file, Study& out,
                     std::string& message, int keep, int firstSample, int unshown) {
  Study study;
  study.file = file;
  study.unshownCharacters = unshown;
  const char separator = StudySeparator(text);
  Parser p{file, study, message, keep, firstSample};
  p.decimalComma = separator != ',';
  // Only a file the study list shows is read: one whose first row, at the very start of the
  // file, is the STUDY row (a blank row before it would hide the study from the list).
  if (!LooksLikeStudy(text)) {
    p.line = 1;
    return p.Fail("the first cell is not STUDY");
  }
  bool first = true, stopped = false;
  bool read = ReadCsv(
      text, separator,
      [&](CsvRow& row) {
        if (AllEmpty(row)) return true;
        p.line = row.line;
        for (size_t k = 0; k < row.cells.size(); ++k) {
          if (int code = PlainText(row.cells[k])) {
            stopped = true;
            return p.Fail("cell " + std::to_string(k + 1) + " holds control character " +
                          std::to_string(code));
          }
        }
        bool ok = first ? p.FirstRow(Upper(Cell(row, 0)), row) : p.Row(row);
        first = false;
        stopped = !ok;
        return ok;
      },
      message);
  if (!read) {
    if (!stopped) message = file + ": " + message;
    return false;
  }
  if (first) {
    p.line = 1;
    return p.Fail("the first cell is not STUDY");
  }
  if (!p.Finish()) return false;
  out = std::move(study);
  message.clear();
  return true;
}

}  // namespace

bool ParseStudy(std::string_view text, const std::string& file, Study& out, std::string& message,
                int keep, int firstSample) {
  if (IsAscii(text)) return ParseCp437Study(text, file, out, message, keep, firstSample, 0);
  int unshown = 0;
  const std::string cp437 = FileTextToCp437(text, unshown);
  return ParseCp437Study(cp437, file, out, message, keep, firstSample, unshown);
}

bool ReadStudyFile(const std::string& path, Study& study, std::string& message, int keep,
                   int firstSample) {
  std::string text;
  if (!ReadOrdinaryFile(path, kMaxStudyFile, text, message)) return false;
  return ParseStudy(text, path, study, message, keep, firstSample);
}

std::vector<std::string> FindStudyFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    std::string path = folder + "/" + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st {};
    char head[64];
    ssize_t n = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n > 0 && LooksLikeStudy(std::string_view(head, static_cast<size_t>(n))))
      names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace suite::chartmgr
