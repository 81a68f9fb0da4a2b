#include "studies/csv.h"

namespace suite::chartmgr {
namespace {

bool IsBlank(char c, char separator) {
  return c == ' ' || (c == '\t' && separator != '\t');
}

// The cell without the blanks around it (tabs too, unless the tab separates the cells).
std::string_view Trimmed(std::string_view s, char separator) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a], separator)) ++a;
  while (b > a && IsBlank(s[b - 1], separator)) --b;
  return s.substr(a, b - a);
}

}  // namespace

bool ReadCsv(std::string_view text, char separator, const std::function<bool(CsvRow&)>& onRow,
             std::string& message) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t i = 0;
  int line = 1;
  CsvRow row;
  std::string cell;
  while (i < text.size()) {
    row.line = line;
    size_t used = 0;  // cells of `row` filled so far; the rest are kept for their capacity
    cell.clear();
    bool quotedCell = false, blanksOnly = true;
    auto endCell = [&] {
      if (used == row.cells.size()) row.cells.emplace_back();
      std::string& out = row.cells[used++];
      if (quotedCell)
        out.swap(cell);
      else
        out.assign(Trimmed(cell, separator));
      cell.clear();
      quotedCell = false;
      blanksOnly = true;
    };
    for (;;) {
      char c = i < text.size() ? text[i] : '\n';
      if (c == '"' && blanksOnly && !quotedCell) {
        // A quoted cell: up to the closing quote; "" is one quote.
        int opened = line;
        cell.clear();
        quotedCell = true;
        blanksOnly = false;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            message = "line " + std::to_string(opened) + ": quote not closed";
            return false;
          }
          char q = text[i++];
          if (q == '"') {
            if (i < text.size() && text[i] == '"') {
              cell += '"';
              ++i;
              continue;
            }
            break;
          }
          if (q == '\n' || (q == '\r' && (i >= text.size() || text[i] != '\n'))) ++line;
          cell += q;
          if (cell.size() > kMaxCsvCell) {
            message = "line " + std::to_string(opened) + ": cell too long";
            return false;
          }
        }
        continue;
      }
      if (c == separator || c == '\n' || c == '\r') {
        endCell();
        ++i;
        if (c == separator) continue;
        if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
        ++line;
        break;
      }
      // Characters after a closing quote are kept with the cell, as spreadsheets do. The run up
      // to the next separator, line end or quote goes in at once.
      size_t end = i + 1;
      while (end < text.size() && text[end] != separator && text[end] != '\n' &&
             text[end] != '\r' && text[end] != '"')
        ++end;
      for (size_t k = i; k < end && blanksOnly; ++k)
        if (!IsBlank(text[k], separator)) blanksOnly = false;
      cell.append(text.substr(i, end - i));
      i = end;
      if (cell.size() > kMaxCsvCell) {
        message = "line " + std::to_string(row.line) + ": cell too long";
        return false;
      }
    }
    row.cells.resize(used);
    if (!onRow(row)) return false;
  }
  return true;
}

bool ReadCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& message,
             char separator) {
  rows.clear();
  return ReadCsv(
      text, separator,
      [&](CsvRow& row) {
        rows.push_back(row);
        return true;
      },
      message);
}

}  // namespace suite::chartmgr
