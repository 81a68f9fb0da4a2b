/*
 * Turns the record into lines of text and back, both driven by one table, kFields, which gives the
 * name, type, bounds and address of every field. WriteChartBlock walks the table in order and
 * writes the elements that are not at their default. ReadChartBlock finds each line's field by
 * name, checks the index against the table's bounds and parses the value into a fresh record,
 * which replaces the caller's block only after the last line has passed. BlankTextControls walks
 * the same table for its texts. A field missing from the table is therefore neither written, read
 * nor blanked.
 */
#include "charts/chart_block_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/number_text.h"

namespace suite {
namespace {

enum class Kind { kInt, kReal, kText, kBytes };

// One field of the record: its name, type, index bounds (dims 0, 1 or 2) and where an element
// lies. `bytes` is the size of a reserved slot.
struct Field {
  const char* name;
  Kind kind;
  int dims;
  int lo1, hi1, lo2, hi2;
  size_t bytes;
  // Gives the address of element (i, j), to be cast to the type that `kind` stands for. It does
  // not check the indices, so a caller must have held them against the bounds first.
  void* (*at)(ChartDataSet&, int, int);

  // Both bounds are inclusive: Measurement, 0 to 100 by 0 to 6, has 101 * 7 = 707 elements.
  int Elements() const { return dims == 0 ? 1 : (hi1 - lo1 + 1) * (dims == 2 ? hi2 - lo2 + 1 : 1); }
  // Position of (i, j) among the elements, the first index fastest.
  int Offset(int i, int j) const {
    // The lower bounds are taken off first, so positions start at 0 even for a table whose index
    // starts at 1. Measurement(3,2) lies at 3 + 2 * 101 = 205.
    if (dims == 0) return 0;
    return (i - lo1) + (dims == 2 ? (j - lo2) * (hi1 - lo1 + 1) : 0);
  }
};

// Any type other than the three named counts as bytes. SCALAR gives such a field a size of 0, so
// raw bytes must be entered with RESERVED, which takes the size from the member itself.
template <typename T>
constexpr Kind KindOf() {
  if constexpr (std::is_same_v<T, int16_t>) return Kind::kInt;
  if constexpr (std::is_same_v<T, float>) return Kind::kReal;
  if constexpr (std::is_same_v<T, std::string>) return Kind::kText;
  return Kind::kBytes;
}

#define SCALAR(f)                                                        \
  Field {                                                                \
#f, KindOf < decltype(ChartDataSet::f)>(), 0, 0, 0, 0, 0, 0,         \
        [](ChartDataSet & block, int, int) -> void* { return &block.f; } \
  }
#define RESERVED(f)                                                            \
  Field {                                                                      \
#f, Kind::kBytes, 0, 0, 0, 0, 0, sizeof(ChartDataSet::f),                  \
        [](ChartDataSet & block, int, int) -> void* { return block.f.data(); } \
  }
// The kind comes from the type of one element, so the same macro serves arrays of texts, integers
// and reals.
#define ARRAY1(f, lo, hi)                                                                     \
  Field {                                                                                     \
#f, KindOf < std::remove_cvref_t < decltype(ChartDataSet{}.f[0])>>(), 1, lo, hi, 0, 0, 0, \
        [](ChartDataSet & block, int i, int) -> void* { return &block.f[i]; }                 \
  }
// The kind is fixed here: at() hands out an untyped pointer, so a two-index array of anything but
// float would be misread without a compile error.
#define ARRAY2(f, lo1, hi1, lo2, hi2)                                              \
  Field {                                                                          \
#f, Kind::kReal, 2, lo1, hi1, lo2, hi2, 0,                                     \
        [](ChartDataSet & block, int i, int j) -> void* { return &block.f[i][j]; } \
  }

// The record's fields in their order.
const Field kFields[] = {
    SCALAR(VolumeName),
    SCALAR(PartFileNo),
    SCALAR(StudyNo),
    SCALAR(PartNo),
    SCALAR(Identification),
    SCALAR(HeaderLabel1),
    SCALAR(HeaderValue1),
    SCALAR(CharacteristicNo),
    SCALAR(HeaderLabel2),
    SCALAR(HeaderLabel3),
    SCALAR(HeaderValue2),
    SCALAR(HeaderValue3),
    SCALAR(FirstSampleNo),
    SCALAR(LastSampleNo),
    SCALAR(PeriodFrom),
    SCALAR(PeriodTo),
    SCALAR(ReportCode),
    SCALAR(CharacteristicCount),
    RESERVED(Reserved19),
    SCALAR(DataPath),
    SCALAR(DisplayType),
    SCALAR(PaletteType),
    SCALAR(ReportTitle),
    SCALAR(HandOffCode),
    SCALAR(DataKind),
    ARRAY1(SampleDate, 0, kMaxSamples),
    ARRAY1(SampleTime, 0, kMaxSamples),
    ARRAY1(SampleComment, 0, kMaxSamples),
    ARRAY2(Measurement, 0, kMaxSamples, 0, kMaxSubgroup),
    ARRAY1(SampleStatus, 0, kMaxSamples),
    ARRAY1(SampleAverage, 0, kMaxSamples),
    ARRAY1(SampleRange, 0, kMaxSamples),
    ARRAY2(FactorTable, 1, kFactorRows, 0, kFactorColumns),
    ARRAY1(Reading, 0, kMaxReadings),
    SCALAR(CharMeasured),
    SCALAR(Units),
    SCALAR(Nominal),
    SCALAR(UpperTolerance),
    SCALAR(LowerTolerance),
    SCALAR(IntegerDigits),
    SCALAR(DecimalDigits),
    RESERVED(Reserved42),
    SCALAR(SpecLclXbar),
    SCALAR(SpecUclXbar),
    SCALAR(SpecUclRange),
    SCALAR(SpecLowerLimitInd),
    SCALAR(SpecUpperLimitInd),
    SCALAR(SigmaMethod),
    SCALAR(DisplayFlags),
    RESERVED(Reserved50),
    SCALAR(ActiveCount),
    SCALAR(SampleCount),
    SCALAR(SubgroupSize),
    SCALAR(GrandAverage),
    SCALAR(AverageRange),
    SCALAR(DefaultCells),
    SCALAR(PlotMinimum1),
    SCALAR(PlotMinimum2),
    SCALAR(CellOptions),
    // Beyond the data set's fields: the text format's own.
    SCALAR(RuleSet),
    SCALAR(CentreStandard),
    SCALAR(Opportunities),
    SCALAR(BaseFirst),
    SCALAR(BaseLast),
    SCALAR(BaseCentre),
    SCALAR(BaseSpread),
};
#undef SCALAR
#undef RESERVED
#undef ARRAY1
#undef ARRAY2

// The number below is the position of CellOptions in kFields, counted from 0, and the plot view
// skips whatever stands there. The assertion notices a changed count of fields but not a changed
// order, so a field added, removed or moved ahead of CellOptions means correcting the position
// too.
static_assert(std::size(kFields) == 66);
constexpr size_t kCellOptionsField = 58;

bool IsDefault(const Field& f, void* p) {
  switch (f.kind) {
    case Kind::kInt:
      return *static_cast<int16_t*>(p) == 0;
    case Kind::kReal:
      // The bits are compared, not the value: -0 equals 0 but has its sign bit set, so it is
      // written out and keeps its sign on the way back.
      return std::bit_cast<uint32_t>(*static_cast<float*>(p)) == 0;
    case Kind::kText:
      return static_cast<std::string*>(p)->empty();
    case Kind::kBytes: {
      auto* b = static_cast<uint8_t*>(p);
      for (size_t k = 0; k < f.bytes; ++k)
        if (b[k] != 0) return false;
      return true;
    }
  }
  return true;
}

const char kHex[] = "0123456789ABCDEF";

void AppendText(std::string& out, const std::string& text) {
  out += '"';
  // The unsigned type matters: a byte from 0x80 up would be negative as a signed char, and c >> 4
  // would then index outside kHex. Control characters are escaped too, so a line feed inside a
  // text becomes \x0A and cannot break the line-by-line format.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += '"';
}

// The longest real text: a sign, 9 digits, the point, "E-45".
constexpr size_t kRealChars = 24;

// The real as "%.PG" writes it for the first P of 6 to 9 whose text reads back to the same bits,
// into buf; its length. A normal float is written from the shortest digits that read back
// (std::to_chars), which are the digits "%.PG" gives for that P: the reals that read back to it
// span less than a unit in the sixth digit, so a text of up to 6 digits that does is the value
// rounded to 6 digits, and of more digits the shortest is the value rounded to them. That holds
// where the span is even around the value: not at a power of two (the neighbour below is nearer
// than the one above), and not for zero and the subnormal numbers (too few bits for 6 digits).
// Those, the infinities and NANs are given to "%.PG" for P from 6 up.
size_t RealChars(float value, char* buf) {
  // The marker gets its fixed text before the general rule is reached, which would shorten the
  // float nearest to this number to 5E-10. No null is written here or on the shortest-digits path,
  // so callers must use the returned length.
  if (IsNotGiven(value)) {
    std::memcpy(buf, "4.99999986E-10", 14);
    return 14;
  }
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t biased = (bits >> 23) & 0xFFu;
  // A zero fraction means a power of two, zero or an infinity; a biased exponent of 0 means zero
  // or a subnormal, and 0xFF an infinity or a NAN.
  if ((bits & 0x7FFFFFu) == 0 || biased == 0 || biased == 0xFFu) {
    for (int digits = 6;; ++digits) {
      int n = std::snprintf(buf, kRealChars, "%.*G", digits, static_cast<double>(value));
      float back = 0;
      auto [end, ec] = std::from_chars(buf, buf + n, back);
      // Nine digits are enough for any finite float, and stopping there also ends the loop for a
      // NAN whose bits do not come back. For 8388608 six digits give 8.38861E+06, which reads as
      // 8388610, so seven are used.
      if (digits == 9 ||
          (ec == std::errc() && std::bit_cast<uint32_t>(back) == std::bit_cast<uint32_t>(value)))
        return static_cast<size_t>(n);
    }
  }
  // "[-]d[.ddd]e[+-]XX": the significant digits and the decimal exponent.
  char sci[kRealChars];
  char* end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const char* at = sci;
  char* out = buf;
  if (*at == '-') *out++ = *at++;
  char digits[9];
  int n = 0;
  // Collects the digits without the point and leaves `at` on the 'e'. The shortest form of a float
  // has at most 9 digits, so the array is large enough.
  for (; *at != 'e'; ++at)
    if (*at != '.') digits[n++] = *at;
  int exponent = 0;
  // std::from_chars takes a minus sign but no plus, so "e+06" is read from behind the plus and
  // "e-07" from the minus.
  std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
  const int precision = n < 6 ? 6 : n;
  // The rule of "%G": plain notation while the exponent is from -4 to below the precision. 1234567
  // has 7 digits and exponent 6, so it stays plain; 1000000 has one digit, hence precision 6, and
  // becomes 1E+06.
  if (exponent >= -4 && exponent < precision) {
    if (exponent >= 0) {
      // Places beyond the known digits are filled with zeros: 100000 has the single digit 1 and
      // exponent 5.
      for (int k = 0; k <= exponent; ++k) *out++ = k < n ? digits[k] : '0';
      if (n > exponent + 1) {
        *out++ = '.';
        // For 10.25 the digits are 1025 and the exponent is 1, so "10" is out already and "25"
        // follows the point.
        for (int k = exponent + 1; k < n; ++k) *out++ = digits[k];
      }
    } else {
      *out++ = '0';
      *out++ = '.';
      // One zero for each place between the point and the first digit: 0.00125 has exponent -3,
      // which gives two.
      for (int k = -1; k > exponent; --k) *out++ = '0';
      for (int k = 0; k < n; ++k) *out++ = digits[k];
    }
  } else {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      for (int k = 1; k < n; ++k) *out++ = digits[k];
    }
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // "%G" writes at least two exponent digits, and std::to_chars would give only one here.
    if (magnitude < 10) *out++ = '0';
    out = std::to_chars(out, buf + kRealChars, magnitude).ptr;
  }
  return static_cast<size_t>(out - buf);
}

void AppendValue(std::string& out, const Field& f, void* p) {
  switch (f.kind) {
    case Kind::kInt: {
      // The longest value, -32768, takes six characters.
      char buf[8];
      out.append(buf, std::to_chars(buf, buf + sizeof buf, *static_cast<int16_t*>(p)).ptr);
      break;
    }
    case Kind::kReal: {
      char buf[kRealChars];
      out.append(buf, RealChars(*static_cast<float*>(p), buf));
      break;
    }
    case Kind::kText:
      AppendText(out, *static_cast<std::string*>(p));
      break;
    case Kind::kBytes: {
      auto* b = static_cast<uint8_t*>(p);
      for (size_t k = 0; k < f.bytes; ++k) {
        out += kHex[b[k] >> 4];
        out += kHex[b[k] & 15];
      }
      break;
    }
  }
}

void AppendLine(std::string& out, const Field& f, int i, int j, void* p) {
  out += f.name;
  if (f.dims > 0) {
    // Each number stops short of the end, so the ',' and ')' after it always have room.
    char buf[32];
    char* const last = buf + sizeof buf - 1;
    char* at = buf;
    *at++ = '(';
    at = std::to_chars(at, last - 1, i).ptr;
    if (f.dims == 2) {
      *at++ = ',';
      at = std::to_chars(at, last, j).ptr;
    }
    *at++ = ')';
    out.append(buf, at);
  }
  out += ' ';
  AppendValue(out, f, p);
  out += '\n';
}

// ---- reading ----

struct Parse {
  std::string_view line;
  size_t pos = 0;
  bool AtEnd() const { return pos >= line.size(); }
  // The null at the end of the line matches no character the callers look for, so they can test
  // Peek() without asking AtEnd() first.
  char Peek() const { return AtEnd() ? '\0' : line[pos]; }
  void SkipBlanks() {
    while (!AtEnd() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  }
};

bool ParseIndex(Parse& p, int& value) {
  size_t start = p.pos;
  while (!p.AtEnd() && p.Peek() >= '0' && p.Peek() <= '9') ++p.pos;
  // Five digits at most keep std::stoi from overflowing; whether the number lies inside the array
  // is checked by ReadChartBlock. A sign is not taken, so "(-1)" is a bad index, not one out of
  // bounds.
  if (p.pos == start || p.pos - start > 5) return false;
  value = std::stoi(std::string(p.line.substr(start, p.pos - start)));
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A leading "+" is taken before a digit or point only ("+-1" is no number).
// What the message shows of the input: printable characters, others as "?".
std::string Shown(std::string_view v) {
  std::string s(v.substr(0, 24));
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return s;
}

// The value of a line into p; an empty result means success, otherwise what is wrong.
std::string ParseValue(std::string_view v, const Field& f, void* p) {
  switch (f.kind) {
    case Kind::kInt: {
      std::string_view digits = WithoutLeadingPlus(v);
      int value = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      // An overflowing number is let through here so that it gets the range message below, but
      // only when digits make up the whole value: "99999999999" is out of range, "99999999999x" is
      // not an integer.
      if (digits.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
          end != digits.data() + digits.size())
        return "not an integer";
      if (ec == std::errc::result_out_of_range || value < -32768 || value > 32767)
        return "integer out of range (-32768 to 32767)";
      *static_cast<int16_t*>(p) = static_cast<int16_t>(value);
      return {};
    }
    case Kind::kReal: {
      if (v == "NOTGIVEN") {
        *static_cast<float*>(p) = kNotGiven;
        return {};
      }
      std::string_view digits = WithoutLeadingPlus(v);
      // Decimal numbers and INF / NAN; no hexadecimal forms.
      for (char c : digits) {
        // std::from_chars would also take "infinity" and "nan(...)"; the letters and brackets they
        // need are not in this list, so only the short forms pass.
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e' ||
              c == 'I' || c == 'N' || c == 'F' || c == 'A' || c == 'i' || c == 'n' || c == 'f' ||
              c == 'a'))
          return "not a number";
      }
      float value = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                       std::chars_format::general);
      if (digits.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
          end != digits.data() + digits.size())
        return "not a number";
      if (ec == std::errc::result_out_of_range) return "number out of single-precision range";
      *static_cast<float*>(p) = value;
      return {};
    }
    case Kind::kText: {
      if (v.empty() || v[0] != '"') return "a text must be in double quotes";
      std::string text;
      size_t k = 1;
      for (;;) {
        if (k >= v.size()) return "text not closed";
        char c = v[k];
        if (c == '"') break;
        if (c == '\\') {
          if (k + 1 >= v.size()) return "text not closed";
          char e = v[k + 1];
          if (e == '"' || e == '\\') {
            text += e;
            // Each escape is stepped over whole, so an escaped quote is never taken for the
            // closing one. For \xHH both digits must lie inside the value; \x4 falls through to
            // the error.
            k += 2;
          } else if (e == 'x' && k + 3 < v.size() && HexDigit(v[k + 2]) >= 0 &&
                     HexDigit(v[k + 3]) >= 0) {
            text += static_cast<char>(HexDigit(v[k + 2]) * 16 + HexDigit(v[k + 3]));
            k += 4;
          } else {
            return "bad escape in text (\\\" \\\\ or \\xHH)";
          }
          continue;
        }
        text += c;
        ++k;
      }
      // ReadChartBlock does not trim the end of a text value, so blanks behind the closing quote
      // arrive here and are let pass.
      for (size_t t = k + 1; t < v.size(); ++t)
        if (v[t] != ' ' && v[t] != '\t') return "something follows the closing quote";
      // The length counts after the escapes are resolved: \x41 is one character.
      if (text.size() > 32767) return "text longer than 32767 characters";
      *static_cast<std::string*>(p) = std::move(text);
      return {};
    }
    case Kind::kBytes: {
      if (v.size() != 2 * f.bytes)
        return "needs " + std::to_string(f.bytes) + " bytes as " + std::to_string(2 * f.bytes) +
               " hexadecimal digits";
      auto* b = static_cast<uint8_t*>(p);
      // Bytes are stored as they are read, so a bad digit halfway leaves the slot partly filled.
      // That does no harm because ReadChartBlock parses into a record it drops on any fault;
      // another caller would have to do the same.
      for (size_t k = 0; k < f.bytes; ++k) {
        int hi = HexDigit(v[2 * k]), lo = HexDigit(v[2 * k + 1]);
        if (hi < 0 || lo < 0) return "not hexadecimal digits";
        b[k] = static_cast<uint8_t>(hi * 16 + lo);
      }
      return {};
    }
  }
  return "unknown field";
}

// Built on the first call and kept until the program ends. The keys are views of the names in
// kFields, which are string literals and so outlive the map.
const std::unordered_map<std::string_view, size_t>& FieldIndex() {
  static const auto* index = [] {
    auto* m = new std::unordered_map<std::string_view, size_t>;
    for (size_t k = 0; k < std::size(kFields); ++k) (*m)[kFields[k].name] = k;
    return m;
  }();
  return *index;
}

std::string Bounds(const Field& f) {
  std::string b = "(" + std::to_string(f.lo1) + ".." + std::to_string(f.hi1);
  if (f.dims == 2) b += ", " + std::to_string(f.lo2) + ".." + std::to_string(f.hi2);
  return b + ")";
}

}  // namespace

std::string BlockRealText(float value) {
  char buf[kRealChars];
  return std::string(buf, RealChars(value, buf));
}

int BlankTextControls(ChartDataSet& block) {
  int blanked = 0;
  auto blank = [&](void* p) {
    for (char& ch : *static_cast<std::string*>(p)) {
      // As a signed char, a byte from 128 up would be negative, pass the test for less than 32 and
      // be blanked; as unsigned it is left alone.
      const auto c = static_cast<unsigned char>(ch);
      if (c < 32 || c == 127) {
        ch = ' ';
        ++blanked;
      }
    }
  };
  for (const Field& f : kFields) {
    if (f.kind != Kind::kText) continue;
    if (f.dims == 0) {
      blank(f.at(block, 0, 0));
    } else {
      // One index is enough, since ARRAY2 makes only fields of reals.
      for (int i = f.lo1; i <= f.hi1; ++i) blank(f.at(block, i, 0));
    }
  }
  return blanked;
}

std::string WriteChartBlock(const ChartDataSet& block, BlockView view) {
  ChartDataSet& mutableBlock = const_cast<ChartDataSet&>(block);  // the accessors only read here
  std::string out = "CHARTDATASET 1\n";
  for (size_t k = 0; k < std::size(kFields); ++k) {
    // Left out by position, whether or not it holds anything.
    if (view == BlockView::kPlot && k == kCellOptionsField) continue;
    const Field& f = kFields[k];
    if (f.dims == 0) {
      void* p = f.at(mutableBlock, 0, 0);
      if (!IsDefault(f, p)) AppendLine(out, f, 0, 0, p);
    } else if (f.dims == 1) {
      for (int i = f.lo1; i <= f.hi1; ++i) {
        void* p = f.at(mutableBlock, i, 0);
        if (!IsDefault(f, p)) AppendLine(out, f, i, 0, p);
      }
    } else {
      // The second index runs outside so that the first varies fastest: Measurement(0,0) to
      // (100,0), then (0,1).
      for (int j = f.lo2; j <= f.hi2; ++j) {
        for (int i = f.lo1; i <= f.hi1; ++i) {
          void* p = f.at(mutableBlock, i, j);
          if (!IsDefault(f, p)) AppendLine(out, f, i, j, p);
        }
      }
    }
  }
  return out;
}

bool ReadChartBlock(std::string_view text, ChartDataSet& block, std::string& message,
                    BlockView view) {
  auto fail = [&](size_t line, const std::string& what) {
    message = "line " + std::to_string(line) + ": " + what;
    return false;
  };
  if (text.size() > kMaxBlockText) return fail(1, "block too long");
  // Starting from a new record gives every unnamed field its default, where reading straight into
  // `block` would let its old values show through.
  auto fresh = std::make_unique<ChartDataSet>();
  ChartDataSet& newBlock = *fresh;
  // One row of marks for each field, empty until the field is first named and then sized to its
  // elements.
  std::vector<std::vector<bool>> seen(std::size(kFields));
  size_t lineNo = 0;
  size_t pos = 0;
  bool headerRead = false;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack its line feed; `pos` then lands past the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!headerRead) {
      // The first line must match to the character: a comment, an empty line or a trailing blank
      // there makes the text no chart block.
      if (line != "CHARTDATASET 1") return fail(lineNo, "not a chart block (CHARTDATASET 1 first)");
      headerRead = true;
      continue;
    }
    Parse p{line};
    p.SkipBlanks();
    if (p.AtEnd() || p.Peek() == '#') continue;  // empty lines and comments
    size_t nameStart = p.pos;
    while (!p.AtEnd() &&
           ((p.Peek() >= 'A' && p.Peek() <= 'Z') || (p.Peek() >= 'a' && p.Peek() <= 'z') ||
            (p.Peek() >= '0' && p.Peek() <= '9')))
      ++p.pos;
    std::string_view name = line.substr(nameStart, p.pos - nameStart);
    auto it = FieldIndex().find(name);
    if (name.empty() || it == FieldIndex().end()) {
      // The name is empty when the line starts with some other character, such as "(3) 1"; the
      // message then shows the line itself.
      return fail(lineNo, "unknown field " + Shown(name.empty() ? line.substr(nameStart) : name));
    }
    const Field& f = kFields[it->second];
    int i = 0, j = 0;
    std::string label(name);
    if (f.dims > 0) {
      // The bracket must follow the name directly, and no blanks are allowed inside it:
      // "Measurement (3,2)" and "Measurement(3, 2)" are both refused.
      if (p.Peek() != '(') return fail(lineNo, label + ": index missing " + Bounds(f));
      ++p.pos;
      bool ok = ParseIndex(p, i);
      if (ok && f.dims == 2) {
        ok = p.Peek() == ',';
        if (ok) {
          ++p.pos;
          ok = ParseIndex(p, j);
        }
      }
      if (!ok || p.Peek() != ')') return fail(lineNo, label + ": bad index " + Bounds(f));
      ++p.pos;
      // From here on messages name the element, "Measurement(101,2)", and not just the field.
      label = std::string(line.substr(nameStart, p.pos - nameStart));
      // This must come before Offset() and at(), which both use the indices unchecked.
      if (i < f.lo1 || i > f.hi1 || (f.dims == 2 && (j < f.lo2 || j > f.hi2)))
        return fail(lineNo, label + ": index out of bounds " + Bounds(f));
    }
    if (p.Peek() != ' ' && p.Peek() != '\t') return fail(lineNo, label + ": value missing");
    p.SkipBlanks();
    std::string_view value = line.substr(p.pos);
    // Numbers and bytes are parsed to their exact end, so trailing blanks have to go first. A text
    // is left as it is, since ParseValue finds its end by the closing quote.
    if (f.kind != Kind::kText) {
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    }
    if (value.empty()) return fail(lineNo, label + ": value missing");
    auto& marks = seen[it->second];
    if (marks.empty()) marks.resize(static_cast<size_t>(f.Elements()));
    auto offset = static_cast<size_t>(f.Offset(i, j));
    // The mark decides, not the value held, so a second line is refused even when the first one
    // gave 0.
    if (marks[offset]) return fail(lineNo, label + " named twice");
    marks[offset] = true;
    std::string what = ParseValue(value, f, f.at(newBlock, i, j));
    if (!what.empty()) return fail(lineNo, label + ": " + what);
  }
  // Reached without a header only when the text is empty. A text of the header alone is a valid
  // block with everything at its default.
  if (!headerRead) return fail(1, "not a chart block (CHARTDATASET 1 first)");
  // Must come before the move, which overwrites the caller's CellOptions. It also replaces what a
  // CellOptions line in the text has put into the new record.
  if (view == BlockView::kPlot) newBlock.CellOptions = block.CellOptions;
  block = std::move(newBlock);
  message.clear();
  return true;
}

}  // namespace suite
