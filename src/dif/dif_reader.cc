#include "dif/dif_reader.h"

#include <cctype>

#include "platform/core/blanks.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"

namespace suite {
namespace {

constexpr int kEndOfFileMark = 26;  // Ctrl-Z

// Reads one line without its line end, keeping at most kMaxKeptLine characters of it. A missing
// line is `missing`; a line beyond kMaxLineLength is no DIF line (a file that is not text).
DifFault ReadLine(DifReader& r, std::string& line, DifFault missing) {
  line.clear();
  std::streambuf* buf = r.atEnd ? nullptr : r.in->rdbuf();
  bool any = false;
  size_t length = 0;
  while (buf) {
    int c;
    try {
      c = buf->sbumpc();
    } catch (const std::exception&) {  // the file buffer reports a read error this way
      r.atEnd = true;
      r.in->setstate(std::ios::badbit);
      return DifFault::kReadFailed;
    }
    if (c == std::char_traits<char>::eof() || c == kEndOfFileMark) {
      r.atEnd = true;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      try {
        if (buf->sgetc() == '\n') buf->sbumpc();
      } catch (const std::exception&) {
        r.atEnd = true;  // the next line reports the read error
        r.in->setstate(std::ios::badbit);
      }
      break;
    }
    if (++length > kMaxLineLength) {
      ++r.line;
      return DifFault::kNotDif;
    }
    if (line.size() < kMaxKeptLine) line.push_back(static_cast<char>(c));
  }
  ++r.line;  // the line read, or the one that should have come
  if (any) return DifFault::kNone;
  if (r.in->bad()) return DifFault::kReadFailed;
  return missing;
}

// A text line: quoted ("..." with "" standing for one quote; an unclosed quote runs to the line
// end) or plain (blanks around it dropped).
std::string TextOf(const std::string& line) {
  std::string s = Trimmed(line);
  if (s.empty() || s[0] != '"') return s;
  bool closed = s.size() >= 2 && s.back() == '"';
  std::string inner = s.substr(1, s.size() - (closed ? 2 : 1)), out;
  for (size_t i = 0; i < inner.size(); ++i) {
    out.push_back(inner[i]);
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
  return out;
}

// The line "a,b" as two numbers.
DifFault NumberPair(const std::string& line, float& first, float& second) {
  size_t comma = line.find(',');
  if (comma == std::string::npos) return DifFault::kNotDif;
  std::string a = line.substr(0, comma), b = line.substr(comma + 1);
  if (!IsNumberText(a) || !IsNumberText(b)) return DifFault::kNotDif;
  if (Trap([&] {
        first = ReadNumber(a);
        second = ReadNumber(b);
      }) != 0)
    return DifFault::kNumberTooLarge;
  return DifFault::kNone;
}

}  // namespace

bool IsNumberText(const std::string& text) {
  std::string s = Trimmed(text);
  size_t i = 0, n = s.size();
  auto digits = [&] {
    size_t start = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i - start;
  };
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t whole = digits(), fraction = 0;
  if (i < n && s[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (whole + fraction == 0) return false;
  if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == n;
}

DifFault ReadDifHeader(DifReader& r, DifHeader& header) {
  header = DifHeader{};
  std::string topic, numbers, text;
  for (;;) {
    DifFault f = ReadLine(r, topic, DifFault::kEndsBeforeData);
    if (f != DifFault::kNone) return f;
    topic = Trimmed(topic);
    if (topic.empty()) return DifFault::kNotDif;
    for (char c : topic)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
        return DifFault::kNotDif;
    if ((f = ReadLine(r, numbers, DifFault::kEndsBeforeData)) != DifFault::kNone) return f;
    float vector = 0, value = 0;
    if ((f = NumberPair(numbers, vector, value)) != DifFault::kNone) return f;
    if ((f = ReadLine(r, text, DifFault::kEndsBeforeData)) != DifFault::kNone) return f;
    if (topic == "VECTORS") {
      header.hasVectors = true;
      header.vectors = value;
    } else if (topic == "TUPLES") {
      header.hasTuples = true;
      header.tuples = value;
    } else if (topic == "DATA") {
      r.position = DifPosition::kDataStart;
      return DifFault::kNone;
    }
  }
}

DifFault ReadDifValue(DifReader& r, DifValue& value) {
  std::string numbers, text;
  DifFault f = ReadLine(r, numbers, DifFault::kEndsInRow);
  if (f != DifFault::kNone) return f;
  float type = 0;
  if ((f = NumberPair(numbers, type, value.number)) != DifFault::kNone) return f;
  if (type != -1 && type != 0 && type != 1) return DifFault::kNotDif;
  value.type = static_cast<int16_t>(type);
  if ((f = ReadLine(r, text, DifFault::kEndsInRow)) != DifFault::kNone) return f;
  value.text = TextOf(text);
  if (value.type == -1 && value.text != "BOT" && value.text != "EOD") return DifFault::kNotDif;
  return DifFault::kNone;
}

DifFault ReadDifRow(DifReader& r, DifRow& row, size_t keep, bool& ended) {
  row.cells.clear();
  row.cellCount = 0;
  row.cutOff = false;
  ended = false;
  if (r.position == DifPosition::kHeader) return DifFault::kNotDif;
  DifValue v;
  if (r.position == DifPosition::kDataStart) {
    DifFault f = ReadDifValue(r, v);
    // A file that ends right after DATA simply holds no rows.
    if (f == DifFault::kEndsInRow) {
      r.position = DifPosition::kEnded;
    } else if (f != DifFault::kNone) {
      return f;
    } else if (v.type != -1) {
      return DifFault::kNotDif;  // the data must begin with a marker
    } else {
      r.position = v.text == "BOT" ? DifPosition::kRowNext : DifPosition::kEnded;
    }
  }
  if (r.position == DifPosition::kEnded) {
    ended = true;
    return DifFault::kNone;
  }
  for (;;) {
    DifFault f = ReadDifValue(r, v);
    if (f == DifFault::kEndsInRow) {
      // Cut off between two values: the row holds what was read; the caller judges it.
      row.cutOff = true;
      r.position = DifPosition::kEnded;
      return r.in->bad() ? DifFault::kReadFailed : DifFault::kNone;
    }
    if (f != DifFault::kNone) return f;
    if (v.type == -1) {
      r.position = v.text == "BOT" ? DifPosition::kRowNext : DifPosition::kEnded;
      return DifFault::kNone;
    }
    if (row.cells.size() < keep) row.cells.push_back(v);
    ++row.cellCount;
  }
}

const char* DifFaultText(DifFault fault) {
  switch (fault) {
    case DifFault::kNone:
      return "";
    case DifFault::kNotDif:
      return "not a DIF file";
    case DifFault::kEndsBeforeData:
      return "the file ends before its DATA topic";
    case DifFault::kEndsInRow:
      return "the file ends in the middle of a row";
    case DifFault::kNumberTooLarge:
      return "a number is too large";
    case DifFault::kReadFailed:
      return "the file cannot be read";
  }
  return "";
}

}  // namespace suite
