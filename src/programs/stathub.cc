// STATHUB: the main menu of the designed-experiments half. One framed screen, a one-character
// selection, then a hand-off by name: TESTPICK (after checking that it is there), FACTORS,
// DIFLOAD, or QCHOME on Esc.
#include <string>

#include "platform/runtime/command_line.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/menu_frame.h"

namespace suite {
namespace {

constexpr int kFieldRow = 8, kFieldColumn = 43, kFieldLength = 1;
constexpr char kPlaceholder = '\xFE';

void DrawMenuScreen(Terminal& t) {
  DrawMenuFrame(t, "Designed Experiments      MAIN MENU");
  t.PrintAt(10, 30, "1. Tests of significance");
  t.PrintAt(11, 30, "2. Designed Experiments (Factors)");
  t.PrintAt(12, 30, "3. Translation Routines");
  t.PrintAt(8, 25, "Enter Selection: ");
}

// The one-character selection field: digits 1 to 3 replace the selection, Enter or Esc ends it.
std::string EnterSelection(Terminal& t, Key& lastKey) {
  std::string selection;
  int position = 1;
  t.PrintAt(kFieldRow, kFieldColumn,
            selection + std::string(kFieldLength - selection.size(), kPlaceholder));
  for (;;) {
    t.Locate(kFieldRow, kFieldColumn + position - 1);
    Key k = t.WaitKey();
    if (k.size() != 1) continue;
    char c = k[0];
    if (c == '1' || c == '2' || c == '3') {
      t.Print(k);
      selection = selection.substr(0, position - 1) + c +
                  (static_cast<int>(selection.size()) > position ? selection.substr(position) : "");
      if (position < kFieldLength) ++position;
    } else if (c == kEnter || c == kEsc) {
      lastKey = k;
      return selection;
    }
  }
}

// The disk prompt: F2 (false) goes back to the menu, F10 (true) retries the check.
bool DiskPrompt(Terminal& t) {
  t.Colour(colour::kBrightWhite, colour::kLightBlue);
  t.Cls();
  t.PrintAt(13, 29, "PLACE PROGRAM DISK #2 IN DRIVE A");
  t.PrintAt(14, 29, "AND PRESS <F10>.    <F2> TO EXIT");
  for (;;) {
    Key k = t.WaitKey();
    if (!IsExtended(k)) continue;
    if (k[1] == scan::kF2) return false;
    if (k[1] == scan::kF10) {
      t.Cls();
      t.PrintAt(13, 35, "PLEASE WAIT");
      t.PrintAt(14, 28, "LOADING SELECTED ROUTINE");
      t.Present();
      return true;
    }
  }
}

void MainMenu(Program& p) {
  Terminal& t = p.term;
  t.ShowCursor(true);
  t.CursorShape(1, 13);
  DrawMenuScreen(t);
  for (;;) {
    Key lastKey;
    std::string selection = EnterSelection(t, lastKey);
    if (selection.empty()) {
      if (lastKey[0] == kEsc) {
        t.Cls();
        t.PrintAt(10, 34, "PLEASE WAIT");
        t.Present();
        StartProgram(t.backend(), "QCHOME");
      }
      continue;  // Enter on an empty selection: the screen is not redrawn
    }
    t.Cls();
    t.PrintAt(13, 35, "Please Wait  ");
    t.Present();
    if (selection == "2") StartProgram(t.backend(), "FACTORS");
    if (selection == "3") StartProgram(t.backend(), "DIFLOAD");
    // Choice 1: TESTPICK must be in the program folder.
    for (;;) {
      int err = Trap([&] {
        if (!ProgramExists(t.backend(), "TESTPICK")) RaiseError(kErrFileNotFound, "TESTPICK");
      });
      if (err == 0) StartProgram(t.backend(), "TESTPICK");
      if (err != kErrFileNotFound) RaiseError(err, "TESTPICK");
      if (!DiskPrompt(t)) break;
    }
    DrawMenuScreen(t);
  }
}

}  // namespace
}  // namespace suite

int main(int argc, char** argv) {
  if (auto status =
          suite::CheckCommandLine(argc, argv, {"STATHUB", "", 0, 0, {}, "The command line"}))
    return *status;
  // Any run-time error other than the disk prompt's ends the menu at once, without a message.
  return suite::RunProgram("STATHUB", suite::MainMenu,
                           [](suite::Program&, const suite::RunError&) { suite::EndProgram(1); });
}
