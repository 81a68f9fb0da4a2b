// GRAPHDEMO: a test-only program that drives the graphics screen through the real backends.
// Keys: C or H draw the scene in the 640 x 200 or 720 x 348 mode; M opens a pop-up over it (the
// next key closes it, putting the pixels back); B types into a field with the blinking block cursor
// on row 20 (Enter or Esc ends it); P prints the screen (a line end and form feed
// follow on the printer, and a printer error shows its number on row 25); T goes back to text
// mode; X hands off to a fresh GRAPHDEMO; Esc ends.
#include <string>

#include "charts/chart_field_input.h"
#include "platform/files/printer.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/print_screen.h"
#include "tests/graphics/graphics_scene.h"

namespace suite {
namespace {

void PopUp(Terminal& term) {
  GraphicsScreen& g = *term.graphics();
  int w = g.CellWidth(), h = g.CellHeight();
  int x0 = 29 * w - 20, y0 = 9 * h - 20, x1 = 53 * w + 20, y1 = 16 * h + 20;
  GraphicsScreen::SavedRect saved = g.Save(x0, y0, x1, y1);
  g.FillBox(x0, y0, x1, y1, false);
  g.Box(x0 + 10, y0 + 10, x1 - 10, y1 - 10);
  term.PrintAt(10, 40, "MENU");
  term.PrintAt(12, 30, "<N>   Normal Printout");
  term.WaitKey();
  g.FillBox(x0, y0, x1, y1, false);
  g.Restore(saved);
}

void Print(Terminal& term) {
  try {
    PrintScreen(term);
    Printer printer;
    printer.Open();
    printer.Write("\r\n\f");
    printer.Close();
  } catch (const RunError& e) {
    term.PrintAt(25, 1, "PRINTER ERROR " + std::to_string(e.code()));
  }
}

void Run(Program& p) {
  Terminal& term = p.term;
  term.ShowCursor(false);
  term.PrintAt(1, 1, "GRAPHDEMO text screen");
  for (;;) {
    Key k = term.WaitKey();
    if (k == CharKey(kEsc)) return;
    if (k.size() != 1) continue;
    switch (k[0]) {
      case 'C':
      case 'H':
        term.SetGraphicsMode(k[0] == 'C' ? GraphicsMode::k640x200 : GraphicsMode::k720x348);
        test::DrawScene(term);
        break;
      case 'M':
        if (term.graphics()) PopUp(term);
        break;
      case 'B': {
        std::string text, end;
        ChartFieldInput(term,
                        {.row = 20,
                         .column = 30,
                         .length = 6,
                         .mode = "C",
                         .display = DisplayAdapter::kMonochromeGraphics},
                        text, end);
        break;
      }
      case 'P':
        Print(term);
        break;
      case 'X':
        StartProgram(term.backend(), "GRAPHDEMO");
      case 'T':
        term.SetGraphicsMode(GraphicsMode::kText);
        term.PrintAt(1, 1, "BACK IN TEXT MODE");
        break;
    }
  }
}

}  // namespace
}  // namespace suite

int main() {
  return suite::RunProgram("GRAPHDEMO", suite::Run);
}
