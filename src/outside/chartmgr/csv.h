// Comma-separated rows as spreadsheets write them: cells separated by commas, a cell in double
// quotes may hold commas, line ends and doubled quotes (""); lines end in LF or CR LF (a CR alone
// also ends one); a UTF-8 byte-order mark at the start is skipped. Blanks around an unquoted cell
// are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace suite::chartmgr {

struct CsvRow {
  int line = 0;  // the line the row starts on, from 1
  std::vector<std::string> cells;
};

// Splits `text` into rows. False with `message` ("line N: what") for a quote left open or a cell
// longer than kMaxCsvCell; `rows` then holds the rows before it.
bool ReadCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& message);

inline constexpr size_t kMaxCsvCell = 1000;

}  // namespace suite::chartmgr
