/*
 * Turns the CSV text of a study into a Study and finds the files of a folder that look like one.
 * ParseStudy walks the rows through three states: study rows, rows describing a characteristic,
 * and sample rows, from which a CHARACTERISTIC row goes back to the second. Row errors go through
 * Parser::Fail, which names the file and the current line, so that line must be set before a check
 * is made. The caller's Study is replaced once the whole text has passed, not before.
 */
#include "outside/chartmgr/study_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <set>

#include "charts/chart_hand_off.h"
#include "charts/run_rules.h"
#include "outside/chartmgr/csv.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/files/file_names.h"

namespace suite::chartmgr {
namespace {

// Changes ASCII letters alone, whatever the locale; the bytes of other UTF-8 characters stay as
// they are.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A cell the row does not have reads as empty, so a row may stop early where its last values are
// not given.
std::string Cell(const CsvRow& row, size_t k) {
  return k < row.cells.size() ? row.cells[k] : "";
}

bool ParseReal(const std::string& cell, float& value) {
  std::string_view v = WithoutLeadingPlus(cell);
  if (v.empty()) return false;
  // from_chars would also take "inf" and "nan", so letters other than E are refused first.
  for (char c : v) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e'))
      return false;
  }
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  // The number must use up the whole cell: "1.5-2" stops at the "-" and is refused, as is a value
  // too large for a float.
  return ec == std::errc() && end == v.data() + v.size();
}

// A real cell where empty means "not given".
bool ParseOptionalReal(const std::string& cell, float& value) {
  if (cell.empty()) {
    value = kNotGiven;
    return true;
  }
  return ParseReal(cell, value);
}

bool ParseCount(const std::string& cell, int lo, int hi, int16_t& value) {
  int v = 0;
  std::string_view s = cell;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
    return false;
  // The cast keeps the value because the callers' upper bounds are 9 and 32767.
  value = static_cast<int16_t>(v);
  return true;
}

// A volume name: a plain file name of at most 32 characters.
bool IsVolumeName(const std::string& name) {
  return name.size() <= 32 && IsPlainFileName(name);
}

bool AllEmpty(const CsvRow& row) {
  for (const auto& c : row.cells)
    if (!c.empty()) return false;
  return true;
}

const char* const kHeaderNames[] = {"DATE", "TIME", "COMMENT", "STATUS", "AVG CODE", "RNG CODE"};

// Carries the line of the row in hand for error messages. It refers to ParseStudy's own variables,
// so it must not outlive them. Fail returns false, so a check can report and leave in one
// statement.
struct Parser {
  const std::string& file;
  Study& study;
  std::string& message;
  int line = 0;

  bool Fail(const std::string& what) {
    message = file + ": line " + std::to_string(line) + ": " + what;
    return false;
  }
};

}  // namespace

// Takes samples with status "T" alone, in file order, and leaves out values not given.
std::vector<float> Characteristic::CountedReadings() const {
  std::vector<float> readings;
  for (const auto& s : samples) {
    if (s.status != "T") continue;
    for (float v : s.values)
      if (!IsNotGiven(v)) readings.push_back(v);
  }
  return readings;
}

bool Study::HasCodes() const {
  for (const auto& c : characteristics)
    for (const auto& s : c.samples)
      if (!s.avgCode.empty() || !s.rngCode.empty()) return true;
  return false;
}

// A quick test on the start of a text, which may be cut off. STUDY must stand as a whole word:
// "study,12" passes, "STUDYING" does not. Passing does not mean that ParseStudy will accept the
// text.
bool LooksLikeStudy(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t a = text.find_first_not_of(" \t");
  if (a == std::string_view::npos) return false;
  text.remove_prefix(a);
  if (!text.empty() && text[0] == '"') text.remove_prefix(1);
  if (text.size() < 5 || Upper(std::string(text.substr(0, 5))) != "STUDY") return false;
  if (text.size() == 5) return true;
  char next = text[5];
  return next == ',' || next == '"' || next == '\r' || next == '\n' || next == ' ';
}

// On failure out keeps what it had. Row names match in upper or lower case and empty rows are
// skipped, but the first row that is not empty must be STUDY with its number.
bool ParseStudy(std::string_view text, const std::string& file, Study& out, std::string& message) {
  std::vector<CsvRow> rows;
  if (!ReadCsv(text, rows, message)) {
    message = file + ": " + message;
    return false;
  }
  Study study;
  study.file = file;
  Parser p{file, study, message};
  enum { kStudyRows, kSectionRows, kSampleRows } state = kStudyRows;
  std::set<std::string> given;  // rows of the current part that may appear once
  int headers = 0;
  int readings = 0;  // counted readings of the current "CAP" characteristic
  bool first = true;
  bool hasPartFile = false;
  bool hasKind = false, hasDigits = false, hasHeader = false, hasNominal = false, hasSpec = false;

  // Checks the characteristic just ended for its required rows, both when the next one starts and
  // at the end of the text. An error names the line where that characteristic began, then p.line
  // is put back. Before the first characteristic there is nothing to check.
  auto finishCharacteristic = [&]() -> bool {
    if (study.characteristics.empty()) return true;
    Characteristic& c = study.characteristics.back();
    int keep = p.line;
    p.line = c.line;
    bool ok = true;
    if (!hasKind) {
      ok = p.Fail("characteristic " + c.name + ": KIND row missing");
    } else if (!hasDigits) {
      ok = p.Fail("characteristic " + c.name + ": DIGITS row missing");
    } else if (!hasHeader) {
      ok = p.Fail("characteristic " + c.name + ": header row DATE,TIME,... missing");
    }
    p.line = keep;
    return ok;
  };

  for (const CsvRow& row : rows) {
    if (AllEmpty(row)) continue;
    p.line = row.line;
    std::string key = Upper(Cell(row, 0));
    if (first) {
      first = false;
      if (key != "STUDY") return p.Fail("the first cell is not STUDY");
      if (!ParseCount(Cell(row, 1), 0, 32767, study.studyNo))
        return p.Fail("study number is not a whole number from 0 to 32767");
      given.insert(key);
      continue;
    }
    // Among sample rows the first cell is a date and may repeat, so no row name but CHARACTERISTIC
    // is looked for there.
    if (state != kSampleRows || key == "CHARACTERISTIC") {
      if (key == "CHARACTERISTIC") {
        if (!finishCharacteristic()) return false;
        if (study.characteristics.size() == static_cast<size_t>(kMaxCharacteristics))
          return p.Fail("more than 10 characteristics");
        Characteristic c;
        c.line = row.line;
        c.name = Cell(row, 1);
        if (c.name.empty()) return p.Fail("CHARACTERISTIC without a name");
        study.characteristics.push_back(std::move(c));
        state = kSectionRows;
        // Without this reset, a UNITS row here would count as given twice after one in the
        // characteristic before, and a missing KIND would go unnoticed.
        given.clear();
        hasKind = hasDigits = hasHeader = hasNominal = hasSpec = false;
        readings = 0;
        continue;
      }
      bool once = key != "HEADER";
      if (once && given.count(key)) return p.Fail(key + " given twice");
      given.insert(key);
    }
    if (state == kStudyRows) {
      std::string v = Cell(row, 1);
      if (key == "STUDY") {
        return p.Fail("STUDY given twice");
      } else if (key == "VOLUME") {
        if (!IsVolumeName(v))
          return p.Fail("volume name must be a plain name (no \"/\", \"\\\", \"..\")");
        study.volume = v;
      } else if (key == "PART FILE") {
        if (!ParseCount(v, 0, 32767, study.partFileNo))
          return p.Fail("part file is not a whole number from 0 to 32767");
        hasPartFile = true;
      } else if (key == "PART NO") {
        study.partNo = v;
      } else if (key == "IDENTIFICATION") {
        study.identification = v;
      } else if (key == "TITLE") {
        study.title = v;
      } else if (key == "HEADER") {
        // HEADER is exempt from the check for repeats, so this test is what keeps the index within
        // 0 to 2.
        if (headers == 3) return p.Fail("more than 3 HEADER rows");
        study.headerLabel[headers] = v;
        study.headerValue[headers] = Cell(row, 2);
        ++headers;
      } else if (key == "PERIOD") {
        study.periodFrom = v;
        study.periodTo = Cell(row, 2);
      } else {
        return p.Fail("unknown row " + Cell(row, 0));
      }
      continue;
    }
    Characteristic& c = study.characteristics.back();
    if (state == kSectionRows) {
      std::string v = Cell(row, 1);
      if (key == "KIND") {
        std::string kind = Upper(v);
        if (kind != "CTL" && kind != "CAP" && kind != "MVG")
          return p.Fail("KIND must be CTL, CAP or MVG");
        c.kind = kind;
        hasKind = true;
      } else if (key == "UNITS") {
        c.units = v;
      } else if (key == "DIGITS") {
        if (!ParseCount(v, 0, 9, c.integerDigits) ||
            !ParseCount(Cell(row, 2), 0, 9, c.decimalDigits))
          return p.Fail("DIGITS needs two whole numbers from 0 to 9");
        hasDigits = true;
      } else if (key == "NOMINAL") {
        // NOMINAL and SPEC fill the same fields, so one excludes the other, and their order
        // differs: NOMINAL,10,0.2,0.3 sets upperTolerance to 0.2 and lowerTolerance to 0.3, while
        // SPEC,9.7,10.2 sets lowerTolerance to 9.7 and upperTolerance to 10.2.
        if (hasSpec) return p.Fail("both NOMINAL and SPEC given");
        if (!ParseOptionalReal(v, c.nominal) ||
            !ParseOptionalReal(Cell(row, 2), c.upperTolerance) ||
            !ParseOptionalReal(Cell(row, 3), c.lowerTolerance))
          return p.Fail("NOMINAL values must be numbers or empty");
        hasNominal = true;
      } else if (key == "SPEC") {
        if (hasNominal) return p.Fail("both NOMINAL and SPEC given");
        c.nominal = kNotGiven;
        if (!ParseOptionalReal(v, c.lowerTolerance) ||
            !ParseOptionalReal(Cell(row, 2), c.upperTolerance))
          return p.Fail("SPEC limits must be numbers or empty");
        hasSpec = true;
      } else if (key == "LIMITS") {
        if (!ParseOptionalReal(v, c.specLclXbar) ||
            !ParseOptionalReal(Cell(row, 2), c.specUclXbar) ||
            !ParseOptionalReal(Cell(row, 3), c.specUclRange))
          return p.Fail("LIMITS must be numbers or empty");
      } else if (key == "INDIVIDUAL LIMITS") {
        if (!ParseOptionalReal(v, c.specLowerLimitInd) ||
            !ParseOptionalReal(Cell(row, 2), c.specUpperLimitInd))
          return p.Fail("INDIVIDUAL LIMITS must be numbers or empty");
      } else if (key == "SIGMA") {
        std::string s = Upper(v);
        if (s != "E" && s != "A") return p.Fail("SIGMA must be E or A");
        c.sigmaMethod = s;
      } else if (key == "RULES") {
        std::string s = Upper(v);
        if (!ParseRuleSet(s) || s.empty()) return p.Fail("RULES must be SUITE, WECO or NELSON");
        c.ruleSet = s;
      } else if (key == "SHOW DELETED") {
        std::string s = Upper(v);
        if (s != "T" && s != "F") return p.Fail("SHOW DELETED must be T or F");
        c.showDeleted = s == "T";
      } else if (key == "STUDY DATE") {
        c.studyDate = v;
      } else if (key == "COMMENT") {
        c.comment = v;
      } else if (key == "DATE") {
        // The column limits below depend on the kind. A missing DIGITS row is found later, by
        // finishCharacteristic.
        if (!hasKind) return p.Fail("KIND row missing before the header row");
        for (size_t k = 0; k < 6; ++k) {
          if (Upper(Cell(row, k)) != kHeaderNames[k])
            return p.Fail("header row must start DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE");
        }
        // Empty cells at the end are not columns: six fixed cells, X1, X2 and two empty ones make
        // last go from 10 to 8, and width is 2.
        size_t last = row.cells.size();
        while (last > 6 && row.cells[last - 1].empty()) --last;
        c.width = static_cast<int>(last) - 6;
        if (c.width < 1) return p.Fail("header row has no measurement columns X1,...");
        // CAP has no column limit here; its readings are counted with the samples instead.
        if (c.kind == "CTL" && c.width > kMaxSubgroup)
          return p.Fail("subgroup wider than 6 (" + std::to_string(c.width) + " columns)");
        if (c.kind == "MVG" && c.width != 1)
          return p.Fail("MVG data take one measurement per sample");
        hasHeader = true;
        state = kSampleRows;
      } else {
        return p.Fail("unknown row " + Cell(row, 0));
      }
      continue;
    }
    // A sample row.
    if (c.samples.size() == static_cast<size_t>(kMaxStudySamples))
      return p.Fail("more than 32767 samples");
    StudySample s;
    s.line = row.line;
    s.date = Cell(row, 0);
    s.time = Cell(row, 1);
    s.comment = Cell(row, 2);
    std::string status = Upper(Cell(row, 3));
    if (status.empty()) status = "T";
    if (status != "T" && status != "F" && status != "S")
      return p.Fail("STATUS must be T, F, S or empty");
    s.status = status;
    s.avgCode = Cell(row, 4);
    s.rngCode = Cell(row, 5);
    if (s.avgCode.size() > 2 || s.rngCode.size() > 2)
      return p.Fail("a corrective-action code has at most 2 characters");
    // Empty cells past the last column are let through, since a spreadsheet may pad its rows; a
    // filled one is refused.
    for (size_t k = 6; k < row.cells.size(); ++k) {
      const std::string& cell = row.cells[k];
      if (k >= 6 + static_cast<size_t>(c.width)) {
        if (!cell.empty())
          return p.Fail("more measurements than the header row has columns (" +
                        std::to_string(c.width) + ")");
        continue;
      }
    }
    // Gives values exactly width entries. An empty cell, SKIP or a cell missing at the end is
    // stored as kNotGiven, so the others keep their column.
    for (int k = 0; k < c.width; ++k) {
      std::string cell = Cell(row, 6 + static_cast<size_t>(k));
      float value = kNotGiven;
      if (!cell.empty() && Upper(cell) != "SKIP" && !ParseReal(cell, value))
        return p.Fail("measurement " + std::to_string(k + 1) + " is not a number: " + cell);
      s.values.push_back(value);
    }
    // The limit holds for the characteristic as a whole, so the count runs on over its samples. It
    // takes the same values as CountedReadings: status T and given.
    if (c.kind == "CAP" && s.status == "T") {
      for (float v : s.values)
        if (!IsNotGiven(v)) ++readings;
      if (readings > kMaxReadings) return p.Fail("more than 1000 readings");
    }
    c.samples.push_back(std::move(s));
  }
  if (first) {
    p.line = 1;
    return p.Fail("the first cell is not STUDY");
  }
  if (!finishCharacteristic()) return false;
  // A missing row has no line of its own, so the first row's is named.
  p.line = rows.empty() ? 1 : rows.front().line;
  if (study.volume.empty()) return p.Fail("VOLUME row missing");
  if (!hasPartFile) return p.Fail("PART FILE row missing");
  if (study.characteristics.empty()) return p.Fail("no CHARACTERISTIC section");
  out = std::move(study);
  message.clear();
  return true;
}

// The path as given also serves as the file name in ParseStudy's messages.
bool ReadStudyFile(const std::string& path, Study& study, std::string& message) {
  std::string text;
  if (!ReadOrdinaryFile(path, kMaxStudyFile, text, message)) return false;
  return ParseStudy(text, path, study, message);
}

// Passes over names that start with a dot and files that cannot be opened or read. A folder that
// cannot be opened gives an empty list. The names are sorted because readdir promises no order.
std::vector<std::string> FindStudyFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    std::string path = folder + "/" + name;
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOCTTY from making
    // a terminal the controlling one. fstat then lets just regular files be read.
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
