#include "spcview/spcview_field.h"

#include "charts/chart_field_input.h"
#include "spcview/spcview_state.h"

namespace suite {

FieldAnswer AskField(Terminal& t, const SpcviewState& s, int row, int column, int length,
                     std::string start, std::string_view endKeys) {
  FieldAnswer a;
  a.text = std::move(start);
  float abort = 0;
  ChartFieldInput(t, row, column, a.text, length, endKeys, "N", a.endKey, s.block.DisplayType, "N",
                  abort);
  return a;
}

}  // namespace suite
