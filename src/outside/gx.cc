// GX: the plot printer, run as a child by the plotting program ("GX PLOT.PLT PLOT.GX"). It reads
// the HP-GL file once into the pens' strokes, draws them as one page and sends it to the printer
// as the print-screen service does (the PDF printer takes the strokes as a vector page instead,
// and no picture is drawn for it), writes where it went on standard output, and keeps the SVG
// drawing of the plot as OUT. A plot that cannot be read or holds no drawing is reported on
// standard error with status 1, and nothing is printed; a printer that fails is reported there too,
// with the run-time's error number (57, 68, ...) as the status.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "hpgl/plot_render.h"
#include "platform/core/error.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/printer.h"
#include "platform/runtime/command_line.h"
#include "plotter/plotter.h"
#include "plotter/svg_drawing.h"

namespace {

// SIGTERM from the caller (the user gave the printout up): the printer command is ended and
// nothing counts as printed.
volatile std::sig_atomic_t stopRequested = 0;

void OnTerm(int) {
  stopRequested = 1;
}

struct StopWatch : suite::PrintWatch {
  void Begin() override {}
  bool StopAsked() override { return stopRequested != 0; }
  void End() override {}
};

int Fail(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  if (!message.empty() && message.back() != '\n') std::fputc('\n', stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const suite::CommandLineSpec spec{
      "GX", "PLOTFILE [OUTFILE]", 1, 2, {}, "Plotting: PENCHART, GX and GXMONO"};
  if (auto status = suite::CheckCommandLine(argc, argv, spec)) return *status;
  const std::string plotFile = argv[1];
  std::string plot;
  std::FILE* f = std::fopen(plotFile.c_str(), "rb");
  if (!f) return Fail("GX: " + plotFile + ": " + std::strerror(errno));
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) plot.append(buf, n);
  std::fclose(f);

  const suite::plotter::Drawing drawing = suite::plotter::ReadPlot(plot);
  if (drawing.tooLarge) return Fail("GX: " + plotFile + ": the plot is too large to draw");
  if (drawing.Empty()) return Fail("GX: " + plotFile + ": no drawing in the plot");
  // OUT is written while the page is drawn and encoded (the PDF printer takes the strokes alone,
  // and no picture is drawn for it). OUT reaches its place whole, renamed into place: a link under
  // that name, in a folder others share, is replaced and never followed.
  std::string svg;
  int svgCode = 0;
  std::thread writer;
  if (argc == 3) {
    writer = std::thread([&] {
      svg = suite::plotter::SvgDrawing(drawing);
      svgCode = suite::Trap([&] {
        suite::AtomicTextWriter out;
        out.Open(argv[2], suite::AtLink::kReplace);
        out.Write(svg);
        out.Commit();
      });
    });
  }
  const std::string png =
      suite::hpgl::PlotTakenAsPicture() ? suite::hpgl::PlotPagePng(drawing) : std::string();
  if (writer.joinable()) writer.join();
  if (svgCode != 0)
    return Fail("GX: " + std::string(argv[2]) + ": " + std::string(suite::ErrorText(svgCode)));
  StopWatch watch;
  std::signal(SIGTERM, OnTerm);
  if (stopRequested) return Fail("GX: printer: not printed");
  std::string where;
  int code = suite::Trap([&] { where = suite::hpgl::PrintPlotPage(drawing, png, &watch); });
  if (code != 0) {
    // The run-time's error number is the status, so that the caller can tell the printer's
    // failure (which the user can put right) from a plot that cannot be drawn.
    Fail("GX: printer: " + std::string(suite::ErrorText(code)) + " (error " + std::to_string(code) +
         ")");
    return code > 1 && code < 256 ? code : suite::kErrDeviceIo;  // 1 stays "not drawn"
  }
  // Where the page went, for the caller's note.
  std::printf("%s\n", where.c_str());
  return 0;
}
