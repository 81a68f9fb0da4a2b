/*
 * Reads single fields through the shared chart input; the menu prompt builds on the general one
 * and turns its answer into an accepted number or a scan code left in the state.
 */
#include "spcview/spcview_field.h"

#include "charts/chart_field_input.h"
#include "platform/core/number_text.h"
#include "spcview/data_table.h"
#include "spcview/spcview_state.h"

namespace suite {

FieldAnswer AskField(Terminal& t, const SpcviewState& s, int row, int column, int length,
                     std::string start, std::string_view endKeys) {
  FieldAnswer a;
  a.text = std::move(start);
  ChartFieldInput(t,
                  {.row = row,
                   .column = column,
                   .length = length,
                   .endKeys = endKeys,
                   .display = DisplayAdapterOf(s.block)},
                  a.text, a.endKey);
  return a;
}

std::optional<int> AskMenuSelection(Terminal& t, SpcviewState& s, std::string_view endKeys,
                                    const std::function<bool(int)>& accept) {
  for (;;) {
    FieldAnswer a = AskField(t, s, 16, 68, 1, "", endKeys);
    if (a.Scan() != 0) {
      // Through unsigned char, a scan character above 127 stays positive where plain char is
      // signed.
      s.lastScan = static_cast<unsigned char>(a.Scan());
      return std::nullopt;
    }
    const int n = RoundToInt(ReadNumber(a.text));
    // A refused number starts over with an empty field.
    if (!accept(n)) continue;
    s.lastScan = 0;
    return n;
  }
}

}  // namespace suite
