// GXMONO: the plot printer of the monochrome graphics adapter, started by the plotting program
// with the shared block. It reads PLOT.PLT once into the pens' strokes, shows the page on the
// graphics screen until a key, prints it, deletes PLOT.PLT and goes back to the report program with
// the block. The turn over the plot file that PENCHART handed on is held until PLOT.PLT is gone.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "charts/chart_codes.h"
#include "charts/chart_errors.h"
#include "charts/chart_hand_off.h"
#include "charts/data_kind.h"
#include "hpgl/plot_render.h"
#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/files/folder_lock.h"
#include "platform/files/printer.h"
#include "platform/graphics/png_image.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/print_screen.h"
#include "plotter/page_raster.h"
#include "plotter/plotter.h"

namespace {

constexpr const char* kPlotFile = "PLOT.PLT";
// The page (about 10 x 7.5 inches) drawn to fill the 720 x 348 screen, whose dots are taller than
// wide on the 4:3 display: 72 dots an inch across, 46 down.
constexpr int kScreenDotsAcross = 72, kScreenDotsDown = 46;

constexpr std::string_view kPrintingText = "PRINTING.  PRESS ANY KEY TO CONTINUE";
constexpr std::string_view kNotPrintedText = "NOT PRINTED.  PRESS ANY KEY TO CONTINUE";

std::string ReadPlot() {
  std::string plot;
  std::FILE* f = std::fopen(kPlotFile, "rb");
  if (!f) return plot;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) plot.append(buf, n);
  std::fclose(f);
  return plot;
}

void ShowPage(suite::Terminal& t, const suite::PackedBitmap& page) {
  t.SetGraphicsMode(suite::GraphicsMode::k720x348);
  suite::GraphicsScreen& g = *t.graphics();
  const int left = std::max(0, (g.Width() - page.width) / 2);
  const int top = std::max(0, (g.Height() - page.height) / 2);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (page.At(x, y)) g.SetPixel(left + x, top + y);
    }
  }
}

// Prints the page. A printer that fails is shown on row 25 ("DEVICE ERROR, CORRECT AND PRESS
// <F10> RETRY  OR <F2> EXIT"): F10 prints again, F2 goes on without the printout and says so.
void PrintPage(suite::Terminal& t, const suite::plotter::Drawing& drawing) {
  for (;;) {
    std::string where;
    int code = 0;
    try {
      where = suite::hpgl::PrintPlotPage(drawing, {}, t.printWatch());
    } catch (const suite::PrintStopped&) {
      // Esc while the printer command ran: given up, as F2 gives it up.
      t.PrintAt(25, 2,
                std::string(kNotPrintedText) + std::string(78 - kNotPrintedText.size(), ' '));
      return;
    } catch (const suite::RunError& e) {
      code = e.code();
    }
    if (code == 0) {
      // Where the page went, until the key that goes on.
      std::string text = "PRINTED: " + where + ".  PRESS ANY KEY TO CONTINUE";
      if (text.size() > 78) text = "PRINTED: " + where.substr(0, 68) + ".";
      t.PrintAt(25, 2, text + std::string(78 - std::min<size_t>(78, text.size()), ' '));
      return;
    }
    std::string text(suite::CorrectableErrorText(code));
    if (text.empty()) text = "PRINTER ERROR,";
    text += " CORRECT AND PRESS <F10> RETRY  OR <F2> EXIT ";
    t.PrintAt(25, 2, text + std::string(78 - text.size(), ' '));
    for (;;) {
      suite::Key k = t.WaitKey();
      if (!suite::IsExtended(k)) continue;
      if (k[1] == suite::scan::kF10) {
        t.PrintAt(25, 2, std::string(kPrintingText) + std::string(78 - kPrintingText.size(), ' '));
        break;
      }
      if (k[1] == suite::scan::kF2) {
        t.PrintAt(25, 2,
                  std::string(kNotPrintedText) + std::string(78 - kNotPrintedText.size(), ' '));
        return;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const suite::CommandLineSpec spec{
      "GXMONO",
      "",
      0,
      0,
      {{"--block", "FILE", "go back to the report program with the chart block kept in FILE"}},
      "Plotting: PENCHART, GX and GXMONO"};
  if (auto status = suite::CheckCommandLine(argc, argv, spec)) return *status;
  return suite::RunProgram("GXMONO", [&](suite::Program& p) {
    suite::FolderLock plotTurn = suite::FolderLock::Inherited();
    suite::IncomingChartBlock in = suite::LoadIncomingChartBlock(argc, argv);
    suite::Terminal& t = p.term;
    const suite::plotter::Drawing drawing = suite::plotter::ReadPlot(ReadPlot());
    suite::PackedBitmap screenPage;
    if (!drawing.Empty() && !drawing.tooLarge &&
        suite::plotter::DrawPage(drawing, kScreenDotsAcross, kScreenDotsDown, screenPage)) {
      ShowPage(t, screenPage);
      t.PrintAt(25, 2, kPrintingText);
      PrintPage(t, drawing);
      t.WaitKey();
      t.SetGraphicsMode(suite::GraphicsMode::kText);
    } else {
      t.PrintAt(12, 10, "GXMONO: THE PLOT FILE PLOT.PLT CANNOT BE DRAWN.");
      t.PrintAt(14, 10, "PRESS ANY KEY TO CONTINUE");
      t.WaitKey();
    }
    if (suite::FileExists(kPlotFile)) suite::DeleteFile(kPlotFile);
    plotTurn.Release();
    if (!in.Loaded()) suite::StartProgram(t.backend(), "QCHOME");
    in.set.HandOffCode = suite::kHandOffReturn;
    suite::StartWithChartBlock(t.backend(), suite::ReportProgramFor(in.set), in.set);
  });
}
