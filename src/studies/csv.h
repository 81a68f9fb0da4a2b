// Separated rows as spreadsheets write them: cells separated by one separator character (a comma,
// a semicolon or a tab), a cell in double quotes may hold separators, line ends and doubled quotes
// (""); lines end in LF or CR LF (a CR alone also ends one); a UTF-8 byte-order mark at the start
// is skipped. Blanks around an unquoted cell are dropped (and tabs, unless they separate).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace suite::chartmgr {

struct CsvRow {
  int line = 0;  // the line the row starts on, from 1
  std::vector<std::string> cells;
};

// Splits `text` into rows and hands each to `onRow` in order (the row is reused for the next
// one, and `onRow` may change its cells). Stops when `onRow` returns false (and returns false,
// leaving `message` as `onRow` set it). False with `message` ("line N: what") for a quote left open
// or a cell longer than kMaxCsvCell.
bool ReadCsv(std::string_view text, char separator, const std::function<bool(CsvRow&)>& onRow,
             std::string& message);

// All rows at once; on a failure `rows` holds the rows before it.
bool ReadCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& message,
             char separator = ',');

inline constexpr size_t kMaxCsvCell = 1000;

}  // namespace suite::chartmgr
