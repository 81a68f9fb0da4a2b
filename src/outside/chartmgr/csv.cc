/*
 * Splits text into rows of cells in a single pass, counting lines so that each row knows where it
 * starts. In ReadCsv the outer loop builds a row, the inner one its cells, and a third copies
 * quoted text.
 */
#include "outside/chartmgr/csv.h"

#include "platform/core/blanks.h"

namespace suite::chartmgr {

bool ReadCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& message) {
  rows.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    CsvRow row;
    row.line = line;
    std::string cell;
    bool quotedCell = false;
    for (;;) {
      // The end of the text counts as a line end, so a last line without one still closes its cell
      // and row.
      char c = i < text.size() ? text[i] : '\n';
      if (c == '"' && Trimmed(cell).empty() && !quotedCell) {
        // A quoted cell: up to the closing quote; "" is one quote.
        int opened = line;
        cell.clear();
        quotedCell = true;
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
          // A CR LF pair inside quotes counts once, at its LF; a CR alone counts by itself.
          if (q == '\n' || (q == '\r' && (i >= text.size() || text[i] != '\n'))) ++line;
          cell += q;
          if (cell.size() > kMaxCsvCell) {
            message = "line " + std::to_string(opened) + ": cell too long";
            return false;
          }
        }
        continue;
      }
      if (c == ',' || c == '\n' || c == '\r') {
        // Blanks inside quotes belong to the cell, so just unquoted cells are trimmed.
        row.cells.push_back(quotedCell ? cell : Trimmed(cell));
        cell.clear();
        quotedCell = false;
        ++i;
        if (c == ',') continue;
        if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
        ++line;
        break;
      }
      // Characters after a closing quote are kept with the cell, as spreadsheets do.
      cell += c;
      ++i;
      if (cell.size() > kMaxCsvCell) {
        message = "line " + std::to_string(row.line) + ": cell too long";
        return false;
      }
    }
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace suite::chartmgr
