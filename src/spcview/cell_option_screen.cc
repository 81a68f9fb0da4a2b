/*
 * Asks step by step how readings are to be grouped into cells and leaves the answers in the shared
 * state. AskCellOptions clears the cell settings and runs an OptionScreen, whose Run draws the
 * page once and then loops on each question until it has a usable answer. The questions go through
 * Ask, which turns the function keys into an Outcome, so a step can leave, be repeated or take its
 * value. The accepted cell count goes into the block, the other answers into s.cells.
 */
#include "spcview/cell_option_screen.h"

#include <string>

#include "charts/cell_options.h"
#include "charts/chart_screen.h"
#include "platform/core/number_text.h"
#include "spcview/spcview_field.h"
#include "spcview/spcview_state.h"

namespace suite {
namespace {

// Where the steps of the option screen go when a function key ends an input.
enum class Outcome { kValue, kExit, kRepeat };

struct OptionScreen {
  Terminal& t;
  SpcviewState& s;
  CellReport report;

  // F1 ends an input just for the capability report, which keeps the plot range out of reach for
  // the histogram.
  std::string EndKeys() const {
    return report == CellReport::kCapability ? std::string{scan::kF1, scan::kF2}
                                             : std::string{scan::kF2};
  }

  // The plot range below the instructions: two numbers; another function key asks again.
  // Returns false when the user left with F2.
  bool AskPlotRange() {
    t.PrintAt(22, 49, "FROM:            ");
    t.PrintAt(23, 49, "  TO:            ");
    float values[2];
    for (int i = 0; i < 2; ++i) {
      for (;;) {
        FieldAnswer a = AskField(t, s, 22 + i, 55, 7, "0", EndKeys());
        if (a.Scan() == scan::kF2) return false;
        if (a.Scan() != 0) continue;
        values[i] = ReadNumber(a.text);
        break;
      }
    }
    // Stored after both numbers are in, so leaving with F2 at the second one changes no setting.
    s.cells.PlotFrom = values[0];
    s.cells.PlotTo = values[1];
    s.cells.PlotRangeGiven = 1;
    return true;
  }

  // One step's input: F2 leaves, F1 asks for the plot range and then repeats the step.
  Outcome Ask(int row, int column, int length, const std::string& start, FieldAnswer& answer) {
    // The answer is overwritten here, so text typed before F1 is dropped and the repeated step
    // starts from its default again. F2 inside the plot range leaves the whole screen, not just
    // the range.
    answer = AskField(t, s, row, column, length, start, EndKeys());
    if (answer.Scan() == scan::kF2) return Outcome::kExit;
    if (answer.Scan() == scan::kF1) return AskPlotRange() ? Outcome::kRepeat : Outcome::kExit;
    return Outcome::kValue;
  }

  void Draw() {
    const bool capability = report == CellReport::kCapability;
    DrawChartScreen(t, s.block, s.colours, capability ? "CAPABILITY" : "HISTOGRAM");
    t.PrintAt(13, 49, "<F2> EXIT");
    t.PrintAt(14, 49, "<ENTER> DEFAULT");
    t.PrintAt(16, 49, "MAKE SELECTIONS IN LEFT WINDOW");
    if (capability) t.PrintAt(20, 49, "<F1> SPECIFY PLOT RANGE");
    const int16_t readings = static_cast<int16_t>(ReadingTotal(s.block));
    t.PrintAt(4, 5, "COUNTED SAMPLES X SIZE = " + PrintedNumber(readings));
    t.PrintAt(6, 2, "ENTER NO. OF CELLS (5 to 12): ");
    t.PrintAt(7, 5, "DEFAULT NO. OF CELLS = " + PrintedNumber(s.block.DefaultCells));
    t.PrintAt(11, 2, "SELECT OPTION FOR CELL DETERMINATION:");
    t.PrintAt(12, 5, "1. AUTOMATIC");
    t.PrintAt(13, 5, "2. SPECIFY MIDVALUES");
    t.PrintAt(14, 5, "3. SPECIFY BOUNDARIES");
  }

  // Returns 0 when the options are complete and the F2 code when the user leaves. Answers accepted
  // before F2 are not undone, so the caller has to look at the return value before using the
  // settings.
  int Run() {
    Draw();
    FieldAnswer a;
    // The number of cells.
    for (;;) {
      Outcome o = Ask(6, 32, 2, std::to_string(s.block.DefaultCells), a);
      if (o == Outcome::kExit) return scan::kF2;
      if (o == Outcome::kRepeat) continue;
      // An empty answer keeps the count the block already has.
      if (a.text.empty()) break;
      const float n = ReadNumber(a.text);
      // Both ends are allowed: 5 and 12 pass, 4 and 13 ask again.
      if (n < 5 || n > 12) continue;
      s.block.DefaultCells = RoundToInt(n);
      break;
    }
    // The method.
    int method = 0;
    for (;;) {
      Outcome o = Ask(11, 40, 1, "1", a);
      if (o == Outcome::kExit) return scan::kF2;
      if (o == Outcome::kRepeat) continue;
      const float m = ReadNumber(a.text);
      if (m == 1 || m == 2 || m == 3) {
        method = static_cast<int>(m);
        break;
      }
    }
    s.cells.CellMethod = static_cast<float>(method);
    // The automatic method needs no first cell or width; both stay as AskCellOptions reset them.
    if (method == 1) return 0;

    t.PrintAt(16, 2,
              std::string("ENTER ") + (method == 2 ? "MIDVALUE" : "LOWER BOUNDARY") + " 1st CELL:");
    t.PrintAt(18, 2, "ENTER CELL WIDTH:");
    t.PrintAt(20, 5, "NOTE: A cell range includes its upper");
    t.PrintAt(21, 5, "boundary (but not the lower boundary).");
    for (;;) {
      Outcome o = Ask(16, 33, 7, "0", a);
      if (o == Outcome::kExit) return scan::kF2;
      if (o == Outcome::kRepeat) continue;
      s.cells.FirstCellValue = ReadNumber(a.text);
      break;
    }
    for (;;) {
      Outcome o = Ask(18, 21, 7, "0", a);
      if (o == Outcome::kExit) return scan::kF2;
      if (o == Outcome::kRepeat) continue;
      s.cells.HistCellWidth = ReadNumber(a.text);
      break;
    }
    return 0;
  }
};

}  // namespace

int AskCellOptions(Terminal& t, SpcviewState& s, CellReport report) {
  s.cells = CellSettings{};
  OptionScreen screen{t, s, report};
  return screen.Run();
}

}  // namespace suite
