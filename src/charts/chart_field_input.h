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

// What a field is and how it ends; the callers name only what differs from the defaults.
struct ChartFieldOptions {
  int row = 1;  // screen position of the field's first place
  int column = 1;
  int length = 1;  // number of character places
  // Scan characters of the extended keys that end the input (";<D" for F1, F2, F10).
  std::string_view endKeys = "";
  // "N" takes only "0123456789-+."; "C" any character but the control characters (codes 0 to 31
  // and 127), code page 437's letters and signs from 128 up included.
  std::string_view mode = "N";
  // The monochrome graphics adapter blinks a full block at the cursor while no key waits.
  DisplayAdapter display = DisplayAdapter::kColour;
  // Lets the keys of endKeys end the input even when they are editing keys.
  bool endKeysFirst = false;
  // When it points at 1, the routine clears it to 0 and returns at once, the text as it stands
  // and the ending key empty. None: no abort asked.
  float* abortRequest = nullptr;
};

// Runs the field the options describe.
// - FieldText: the starting text; on return the edited text in upper case (the marked letters
//   whose capital code page 437 has too).
// - EndKey: on return the key that ended the input: two characters (0 and the scan character)
//   for a function key, one for Enter or Esc.
void ChartFieldInput(Terminal& term, const ChartFieldOptions& options, std::string& FieldText,
                     std::string& EndKey);

}  // namespace suite
