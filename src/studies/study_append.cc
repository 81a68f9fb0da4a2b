#include "studies/study_append.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>

#include "platform/core/cp437.h"
#include "platform/core/error.h"
#include "platform/files/atomic_replace.h"
#include "studies/csv.h"
#include "studies/study_dates.h"

namespace suite::chartmgr {
namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The offset of each line's start (index 0 unused), counting line ends as the CSV reader does:
// LF, CR LF and a CR alone each end a line.
std::vector<size_t> LineStarts(std::string_view text) {
  std::vector<size_t> starts{0, 0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\n' || text[i] == '\r') starts.push_back(i + 1);
  }
  return starts;
}

// Which cells of one row's text stand in quotes.
std::vector<bool> QuotedCells(std::string_view row, char separator) {
  std::vector<bool> quoted;
  size_t i = 0;
  auto blank = [&](char c) { return c == ' ' || (c == '\t' && separator != '\t'); };
  for (;;) {
    while (i < row.size() && blank(row[i])) ++i;
    const bool q = i < row.size() && row[i] == '"';
    quoted.push_back(q);
    if (q) {
      for (++i; i < row.size(); ++i) {
        if (row[i] != '"') continue;
        if (i + 1 < row.size() && row[i + 1] == '"') {
          ++i;
          continue;
        }
        ++i;
        break;
      }
    }
    while (i < row.size() && row[i] != separator && row[i] != '\n' && row[i] != '\r') ++i;
    if (i >= row.size() || row[i] != separator) return quoted;
    ++i;
  }
}

// A number as typed: digits, a sign, one decimal point (a point or a comma) and an exponent.
bool ReadValue(std::string_view text, float& value) {
  std::string plain(text);
  for (char& c : plain) {
    if (c == ',') c = '.';
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e'))
      return false;
  }
  const char* begin = plain.data();
  if (!plain.empty() && plain[0] == '+') ++begin;
  const char* end = plain.data() + plain.size();
  if (begin == end) return false;
  auto [stop, ec] = std::from_chars(begin, end, value);
  if (ec == std::errc::result_out_of_range) value = HUGE_VALF;
  return stop == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
}

// The code-page-437 text as the file's encoding holds it. Windows-1252 is Latin-1 from 160 up;
// the look-alikes the reader took for the slashed O go back to it.
std::string FileText(std::string_view cp437, bool utf8) {
  if (utf8) return Cp437ToUtf8(cp437);
  std::string out;
  for (char c : cp437) {
    const auto ch = static_cast<uint8_t>(c);
    char32_t code = kCp437Unicode[ch];
    if (ch < 0x80) {
      out += c;
      continue;
    }
    if (code == 0x03A6) code = 0xD8;  // Φ for Ø
    if (code == 0x03C6) code = 0xF8;  // φ for ø
    if (code == 0x0192) {
      out += '\x83';
    } else if (code >= 0xA0 && code <= 0xFF) {
      out += static_cast<char>(code);
    } else {
      out += '?';
    }
  }
  return out;
}

// The date (MM-DD-YYYY) written as `example`, a date of the file, writes its dates: year first
// or day and month in the study's order, with its separator, two-digit years and unpadded days
// and months where it has them.
std::string FileDate(const std::string& date, std::string_view example, bool dayFirst) {
  if (date.size() != 10) return date;
  const std::string mm = date.substr(0, 2), dd = date.substr(3, 2), yyyy = date.substr(6, 4);
  char separator = '-';
  bool yearFirst = false, shortYear = false, padded = true;
  if (!example.empty()) {
    const size_t at = example.find_first_not_of("0123456789");
    if (at != std::string_view::npos) {
      separator = example[at];
      yearFirst = at == 4;
      padded = at != 1;
      const size_t last = example.find_last_not_of("0123456789");
      shortYear = !yearFirst && example.size() - last - 1 == 2;
    }
  }
  if (yearFirst) return yyyy + separator + mm + separator + dd;
  const int year = std::stoi(yyyy);
  const bool two = shortYear && year >= 1930 && year <= 2029;
  auto part = [&](const std::string& p) { return padded || p[0] != '0' ? p : p.substr(1); };
  const std::string a = dayFirst ? part(dd) : part(mm), b = dayFirst ? part(mm) : part(dd);
  return a + separator + b + separator + (two ? yyyy.substr(2) : yyyy);
}

// One cell as the file writes it: in quotes where the file quotes such cells or the text needs
// them.
std::string FileCell(const std::string& text, bool quote, char separator) {
  bool needs = !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '"');
  for (char c : text)
    if (c == separator || c == '"' || c == '\r' || c == '\n' || (c == '\t' && separator != '\t'))
      needs = true;
  if (!needs && (!quote || text.empty())) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// What the reader found of one characteristic's section in the file's rows.
struct Section {
  int number = 0;
  std::vector<std::string> header;  // the header row's cells, upper case
  int headerLine = 0;
  int lastLine = 0;      // the line of the last sample row, or of the header row
  size_t lastCells = 0;  // the cells that row has
  std::string lastDate;  // the last date cell of a sample row of the study
  size_t insertAt = 0;   // the offset the new row goes in at
  bool atEnd = false;    // the new row is the file's last
  std::vector<bool> headerQuoted, lastQuoted;
  bool hasSample = false;
  // The first value column: the measurements after the two code columns, or, for attribute data,
  // the COUNT after their one code column.
  size_t firstValue = 6;
  std::string lastSize;  // attribute data: the SIZE cell of the last sample row
};

bool FindSection(std::string_view text, char separator, int number, bool attribute, Section& s,
                 std::string& message) {
  std::vector<CsvRow> rows;
  if (!ReadCsv(text, rows, message, separator)) return false;
  int characteristic = 0;
  bool inSamples = false;
  size_t lastRow = 0;
  std::string sectionDate;
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& cells = rows[r].cells;
    const std::string first = cells.empty() ? "" : Upper(cells[0]);
    if (first == "CHARACTERISTIC") {
      ++characteristic;
      inSamples = false;
      continue;
    }
    if (characteristic == 0) continue;
    if (!inSamples) {
      if (first == "DATE") {
        inSamples = true;
        if (characteristic == number) {
          s.headerLine = rows[r].line;
          for (const auto& c : cells) s.header.push_back(Upper(c));
          while (!s.header.empty() && s.header.back().empty()) s.header.pop_back();
          if (attribute) {
            auto count = std::find(s.header.begin(), s.header.end(), "COUNT");
            s.firstValue = static_cast<size_t>(count - s.header.begin());
          }
          lastRow = r;
        }
      }
      continue;
    }
    // A sample row as the reader takes one: a measurement given, or for attribute data a COUNT
    // (the date of another section's row serves as an example of the file's dates either way).
    bool any = false;
    const bool ours = characteristic == number;
    const size_t from = ours ? s.firstValue : 5;
    for (size_t k = from; k < cells.size() && (!ours || !attribute || k == from); ++k)
      any = any || !cells[k].empty();
    if (!any) continue;
    if (!cells.empty() && !cells[0].empty()) {
      s.lastDate = cells[0];
      if (characteristic == number) sectionDate = cells[0];
    }
    if (ours) {
      lastRow = r;
      s.hasSample = true;
      if (attribute) s.lastSize = s.firstValue + 1 < cells.size() ? cells[s.firstValue + 1] : "";
    }
  }
  if (s.headerLine == 0) {
    message = "no characteristic " + std::to_string(number);
    return false;
  }
  if (!sectionDate.empty()) s.lastDate = sectionDate;
  const std::vector<size_t> starts = LineStarts(text);
  auto startOf = [&](int line) {
    return static_cast<size_t>(line) < starts.size() ? starts[static_cast<size_t>(line)]
                                                     : text.size();
  };
  s.lastLine = rows[lastRow].line;
  s.lastCells = rows[lastRow].cells.size();
  s.atEnd = lastRow + 1 == rows.size();
  s.insertAt = s.atEnd ? text.size() : startOf(rows[lastRow + 1].line);
  const size_t rowStart = startOf(s.lastLine);
  s.lastQuoted = QuotedCells(text.substr(rowStart, s.insertAt - rowStart), separator);
  const size_t headerStart = startOf(s.headerLine);
  s.headerQuoted = QuotedCells(text.substr(headerStart), separator);
  return true;
}

}  // namespace

StudyDialect DialectOf(std::string_view text) {
  StudyDialect d;
  d.separator = StudySeparator(text);
  d.decimalComma = d.separator != ',';
  d.utf8 = text.substr(0, 3) == "\xEF\xBB\xBF" || IsValidUtf8(text);
  const size_t end = text.find_first_of("\r\n");
  if (end != std::string_view::npos)
    d.lineEnd = text[end] == '\n'                                ? "\n"
                : end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n"
                                                                 : "\r";
  std::string message;
  ReadCsv(
      text, d.separator,
      [&](CsvRow& row) {
        if (row.cells.empty()) return true;
        const std::string key = Upper(row.cells[0]);
        if (key == "CHARACTERISTIC") return false;
        if (key == "DATE ORDER" && row.cells.size() > 1) d.dayFirst = Upper(row.cells[1]) == "DMY";
        return true;
      },
      message);
  return d;
}

std::vector<std::string> ValueNames(const Characteristic& c) {
  if (IsAttributeKind(c.kind)) return {"COUNT", "SIZE"};
  std::vector<std::string> names;
  for (int k = 1; k <= c.width; ++k) names.push_back("X" + std::to_string(k));
  return names;
}

std::string SampleRefusal(const Characteristic& c, const NewSample& s) {
  const std::vector<std::string> names = ValueNames(c);
  const bool attribute = IsAttributeKind(c.kind);
  const std::string what = attribute ? "VALUES" : "READINGS";
  if (s.values.size() > names.size())
    return "TOO MANY " + what + ": " + std::to_string(s.values.size()) + " FOR " +
           std::to_string(names.size());
  // Readings for the capability reports alone fill as many of the columns as were taken, at
  // least one; a subgroup or an attribute sample fills every one.
  const bool readings = InfoOf(c.kind).readings;
  if (readings &&
      std::all_of(s.values.begin(), s.values.end(), [](const std::string& v) { return v.empty(); }))
    return "NO READING GIVEN";
  if (!readings && s.values.size() < names.size())
    return "TOO FEW " + what + ": " + std::to_string(s.values.size()) + " OF " +
           std::to_string(names.size());
  std::vector<float> values;
  for (size_t k = 0; k < s.values.size(); ++k) {
    float v = 0;
    if (readings && s.values[k].empty()) continue;
    if (s.values[k].empty()) return names[k] + " IS EMPTY";
    if (!ReadValue(s.values[k], v)) return names[k] + " IS NOT A NUMBER: " + s.values[k];
    if (!std::isfinite(v) || std::fabs(v) >= kMaxReading)
      return names[k] + " IS OUT OF RANGE: " + s.values[k];
    values.push_back(v);
  }
  if (attribute) {
    const float count = values[0], size = values[1];
    if (count < 0 || count != std::floor(count))
      return "COUNT MUST BE A WHOLE NUMBER OF 0 OR MORE: " + s.values[0];
    const bool defectives = c.kind == DataKind::kP || c.kind == DataKind::kNp;
    if (size <= 0 || (defectives && size != std::floor(size)))
      return std::string("SIZE MUST BE ") + (defectives ? "A WHOLE NUMBER " : "") +
             "ABOVE 0: " + s.values[1];
    if (defectives && count > size) return "COUNT IS ABOVE THE SIZE: " + s.values[0];
  }
  std::string out;
  if (!s.date.empty() && !ReadStudyDate(s.date, false, out))
    return "DATE CANNOT BE READ: " + s.date;
  if (!s.time.empty() && !ReadStudyTime(s.time, out)) return "TIME CANNOT BE READ: " + s.time;
  const std::string status = Upper(s.status);
  if (status != "T" && status != "F" && status != "S") return "STATUS MUST BE T, F OR S";
  for (char ch : s.comment) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 32 || b == 127) return "COMMENT HOLDS A CONTROL CHARACTER";
  }
  if (s.comment.size() > kMaxCsvCell) return "COMMENT IS LONGER THAN 1000 CHARACTERS";
  return {};
}

bool InsertSampleRow(std::string_view text, const std::string& file, int number,
                     const NewSample& given, std::string& out, std::string& message) {
  Study study;
  if (!ParseStudy(text, file, study, message, kKeepNoSamples)) return false;
  if (number < 1 || number > static_cast<int>(study.characteristics.size())) {
    message = file + ": no characteristic " + std::to_string(number) + " (the study has " +
              std::to_string(study.characteristics.size()) + ")";
    return false;
  }
  const Characteristic& c = study.characteristics[static_cast<size_t>(number - 1)];
  const bool attribute = IsAttributeKind(c.kind);
  const StudyDialect d = DialectOf(text);
  Section s;
  if (!FindSection(text, d.separator, number, attribute, s, message)) {
    message = file + ": " + message;
    return false;
  }
  // A COUNT alone, or with its SIZE left empty, takes the SIZE of the sample before (1 for C data
  // without a SIZE column, where a SIZE given has no cell to go into and must be 1).
  NewSample sample = given;
  const bool sizeColumn = s.firstValue + 1 < s.header.size();
  if (attribute && sample.values.size() == 2 && sample.values[1].empty()) sample.values.pop_back();
  if (attribute && sample.values.size() == 1)
    sample.values.push_back(!s.lastSize.empty() ? s.lastSize : sizeColumn ? "" : "1");
  if (std::string why = SampleRefusal(c, sample); !why.empty()) {
    message = file + ": " + why;
    return false;
  }
  if (attribute && !sizeColumn) {
    float size = 0;
    if (!ReadValue(sample.values[1], size) || size != 1) {
      message = file + ": SIZE MUST BE 1: THE STUDY HAS NO SIZE COLUMN: " + sample.values[1];
      return false;
    }
  }
  // Texts in quotes when the file quotes its header row's names, which never need them (as
  // spreadsheets that quote every text cell write it); numbers when the row above quotes its
  // first reading. Any cell that needs quotes gets them.
  const bool quoteTexts = !s.headerQuoted.empty() && s.headerQuoted[0];
  const bool quoteNumbers =
      s.hasSample && s.lastQuoted.size() > s.firstValue && s.lastQuoted[s.firstValue];
  std::vector<std::string> cells;
  size_t next = 0;
  for (size_t k = 0; k < s.header.size(); ++k) {
    const std::string& name = s.header[k];
    std::string cell;
    bool number = false;
    if (k == 0) {
      cell = FileDate(sample.date, s.lastDate, d.dayFirst);
    } else if (k == 1) {
      cell = sample.time;
    } else if (k == 2) {
      cell = FileText(sample.comment, d.utf8);
    } else if (k == 3) {
      cell = Upper(sample.status);
    } else if (k < s.firstValue) {
    } else {
      number = true;
      size_t v = next;
      if (attribute && name == "COUNT") {
        v = 0;
      } else if (attribute && name == "SIZE") {
        v = 1;
      } else {
        ++next;
      }
      cell = v < sample.values.size() ? sample.values[v] : "";
      for (char& ch : cell)
        if (ch == '.' || ch == ',') ch = d.decimalComma ? ',' : '.';
    }
    cells.push_back(FileCell(cell, number ? quoteNumbers : quoteTexts, d.separator));
  }
  // As many cells as the row above has, as spreadsheets write every row of a sheet.
  while (cells.size() < s.lastCells) cells.emplace_back();
  std::string row;
  for (size_t k = 0; k < cells.size(); ++k) {
    if (k > 0) row += d.separator;
    row += cells[k];
  }
  row += d.lineEnd;
  std::string before(text.substr(0, s.insertAt));
  if (s.atEnd && !before.empty() && before.back() != '\n' && before.back() != '\r')
    before += d.lineEnd;
  std::string result = before + row + std::string(text.substr(s.insertAt));
  // The new text must read as the study with one sample more, or it is not written.
  Study check;
  if (!ParseStudy(result, file, check, message, kKeepNoSamples) ||
      check.characteristics[static_cast<size_t>(number - 1)].sampleCount != c.sampleCount + 1) {
    message = file + ": the new row does not read back" + (message.empty() ? "" : ": " + message);
    return false;
  }
  out = std::move(result);
  message.clear();
  return true;
}

namespace {

// The study file open and locked: the lock is on the file the name leads to now, taken again
// when another session replaced it while this one waited.
struct LockedStudy {
  int fd = -1;
  ~LockedStudy() {
    if (fd >= 0) ::close(fd);
  }
};

bool LockStudy(const std::string& target, LockedStudy& locked, std::string& message) {
  for (;;) {
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      message = target + ": " + FileErrorText(ErrorFromErrno(errno), target);
      return false;
    }
    struct stat opened {
    }, now{};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      message = target + ": not an ordinary file";
      return false;
    }
    // A file system without locks is used without one, as the folder locks are.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (::stat(target.c_str(), &now) == 0 && now.st_ino == opened.st_ino &&
        now.st_dev == opened.st_dev) {
      locked.fd = fd;
      return true;
    }
    ::close(fd);
  }
}

bool ReadLocked(int fd, std::string& text, std::string& message, const std::string& path) {
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      message = path + ": " + FileErrorText(ErrorFromErrno(errno), path);
      return false;
    }
    if (n == 0) return true;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > kMaxStudyFile) {
      message = path + ": file too large";
      return false;
    }
  }
}

}  // namespace

bool AppendSample(const std::string& path, int number, const NewSample& sample, int& sampleNumber,
                  std::string& message) {
  std::string target;
  if (int code = Trap([&] {
        target = ReplacedPath(path, path);
        CheckCanReplace(path);
      })) {
    message = path + ": " + FileErrorText(code, path);
    return false;
  }
  LockedStudy locked;
  if (!LockStudy(target, locked, message)) return false;
  std::string text, out;
  if (!ReadLocked(locked.fd, text, message, path)) return false;
  if (!InsertSampleRow(text, path, number, sample, out, message)) return false;
  if (int code = Trap([&] {
        AtomicTextWriter writer;
        writer.Open(path);
        writer.Write(out);
        writer.Commit();
      })) {
    message = path + ": " + FileErrorText(code, path);
    return false;
  }
  Study study;
  std::string ignored;
  sampleNumber = 0;
  if (ParseStudy(out, path, study, ignored, kKeepNoSamples))
    sampleNumber = study.characteristics[static_cast<size_t>(number - 1)].sampleCount;
  return true;
}

}  // namespace suite::chartmgr
