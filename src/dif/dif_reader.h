// Reading spreadsheet tables in the Data Interchange Format from a stream: the header topics up
// to DATA, then the rows (tuples) one at a time.
//
// The form read is the one spreadsheet programs write: lines ended by LF, CR LF or a CR alone (a
// Ctrl-Z ends the file wherever it stands); a header item is a topic line, a line of two numbers
// and a text line; a data value is a line "type,number" and a text line, the type being -1 for
// the markers BOT (a row begins) and EOD (the data end), 0 for a number (its text is V, or a word
// such as TRUE or NA) and 1 for a text (its number 0). Texts may be quoted or not. Numbers take
// every form the run-time reads: signs, leading or trailing points, exponents with E or D.
//
// Nothing is thrown: every call returns a DifFault. Of a line only its first kMaxKeptLine
// characters are kept, and a line longer than kMaxLineLength is refused as no DIF line, so a file
// of any size (or a device that never ends a line) is read in bounded memory and time.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace suite {

enum class DifFault {
  kNone,
  kNotDif,          // a line that does not have the form DIF gives it
  kEndsBeforeData,  // the file ends before the DATA topic
  kEndsInRow,       // the file ends inside a row
  kNumberTooLarge,  // a number beyond single precision
  kReadFailed,      // the stream itself failed
};

// Where the reader stands in the data part.
enum class DifPosition {
  kHeader,     // the header has not been read
  kDataStart,  // after DATA: the first marker is still to come
  kRowNext,    // a BOT has been read: a row follows
  kEnded,      // EOD (or the end of the file after a row) has been read
};

struct DifReader {
  std::istream* in = nullptr;
  long line = 0;  // lines read so far; after a fault the line at fault
  bool atEnd = false;
  DifPosition position = DifPosition::kHeader;
};

// Items of the header that DIFLOAD uses; other topics are passed over.
struct DifHeader {
  bool hasVectors = false;
  float vectors = 0;  // the second number of VECTORS
  bool hasTuples = false;
  float tuples = 0;  // the second number of TUPLES
};

struct DifValue {
  int16_t type = 1;  // -1 marker, 0 number, 1 text
  float number = 0;  // the numeric part (0 for texts)
  std::string text;  // the text part, quotes removed
};

struct DifRow {
  std::vector<DifValue> cells;  // the first cells of the row, as many as the caller keeps
  long cellCount = 0;           // all cells of the row, kept or not
  bool cutOff = false;          // the file ended inside the row (no BOT or EOD after it)
};

constexpr size_t kMaxKeptLine = 256;
constexpr size_t kMaxLineLength = 1 << 20;

inline DifReader MakeDifReader(std::istream& in) {
  DifReader r;
  r.in = &in;
  return r;
}

// Reads header items until the topic DATA, in any order.
DifFault ReadDifHeader(DifReader& reader, DifHeader& header);

// Reads one data value (its two lines).
DifFault ReadDifValue(DifReader& reader, DifValue& value);

// Reads the next row, keeping its first `keep` cells. `ended` is set (and the row left empty)
// when the data have ended before it. A row cut off by the end of the file is returned with
// cutOff set; the caller decides whether what it holds is enough.
DifFault ReadDifRow(DifReader& reader, DifRow& row, size_t keep, bool& ended);

// A short description of the fault for messages ("" for kNone).
const char* DifFaultText(DifFault fault);

// True when the text is a number in the run-time's form, blanks around it allowed: a sign, digits
// with at most one point (a digit on one side of it at least), an exponent E or D with its own
// sign and digits.
bool IsNumberText(const std::string& text);

}  // namespace suite
