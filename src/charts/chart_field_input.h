// The one-field entry of the control-chart programs: a field shown filled with small squares
// (character 254), typed into, moved and edited within, ended by Enter, Esc or one of the
// function keys the caller names. Used for every value the report and plot programs ask for.
#pragma once

#include <string>
#include <string_view>

#include "charts/chart_data_set.h"
#include "platform/terminal/terminal.h"

namespace suite {

// How long each half of the blinking block cursor lasts (display type "H").
inline constexpr int kFieldBlinkMs = 250;

// Runs the field at (FieldRow, FieldColumn) with FieldLength places.
// - FieldText: the starting text; on return the edited text in upper case (the marked letters
//   whose capital code page 437 has too).
// - EndKeys: scan characters of the extended keys that end the input (";<D" for F1, F2, F10).
// - FieldMode: "N" takes only "0123456789-+."; "C" any character but the control characters
//   (codes 0 to 31 and 127), code page 437's letters and signs from 128 up included.
// - EndKey: on return the key that ended the input: two characters (0 and the scan character)
//   for a function key, one for Enter or Esc.
// - DisplayType: the monochrome graphics adapter blinks a full block at the cursor while no key
//   waits.
// - EndKeysFirst: "Y" lets the keys of EndKeys end the input even when they are editing keys.
// - AbortRequest: 1 makes the routine clear it to 0 and return at once, FieldText as it stands
//   and EndKey empty.
void ChartFieldInput(Terminal& term, int FieldRow, int FieldColumn, std::string& FieldText,
                     int FieldLength, std::string_view EndKeys, std::string_view FieldMode,
                     std::string& EndKey, DisplayAdapter DisplayType, std::string_view EndKeysFirst,
                     float& AbortRequest);

}  // namespace suite
