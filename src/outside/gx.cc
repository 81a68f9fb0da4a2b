// GX: the plot printer, run as a child by the plotting program ("GX PLOT.PLT PLOT.GX"). It draws
// the HP-GL file with hp2xx as one page, sends the page to the printer as the print-screen
// service does (the PDF printer takes the drawing itself), writes where it went on standard
// output, and keeps an SVG drawing of the plot as OUT. A plot that cannot be read or drawn (hp2xx
// failing, crashing or running past its time limit included) is reported on standard error with
// status 1, and nothing is printed; a printer that fails is reported there too, with the
// run-time's error number (57, 68, ...) as the status.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "hpgl/plot_render.h"
#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/files/printer.h"
#include "platform/graphics/png_image.h"
#include "platform/runtime/command_line.h"
#include "platform/terminal/print_screen.h"

namespace {

constexpr int kPageDotsPerInch = 150;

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

  // The drawing for OUT is made while the page is: two runs of hp2xx side by side.
  suite::hpgl::RenderResult svg{true, {}};
  std::thread drawing;
  if (argc == 3) drawing = std::thread([&] { svg = suite::hpgl::RenderSvg(plot, argv[2]); });
  suite::PackedBitmap page;
  suite::hpgl::RenderResult drawn = suite::hpgl::RenderPage(plot, kPageDotsPerInch, page);
  // The page is encoded while the drawing may still be under way.
  const bool ink = drawn.ok && page.AnySet();
  const std::string png = ink ? suite::EncodePng(page, true, kPageDotsPerInch) : std::string();
  if (drawing.joinable()) drawing.join();
  if (!drawn.ok) return Fail(drawn.messages);
  if (!ink) return Fail("GX: " + plotFile + ": no drawing in the plot\n" + drawn.messages);
  if (!svg.ok) return Fail(svg.messages);
  StopWatch watch;
  suite::SetPrintWatch(&watch);
  std::signal(SIGTERM, OnTerm);
  if (stopRequested) return Fail("GX: printer: not printed");
  std::string where;
  int code = suite::Trap([&] { where = suite::hpgl::PrintPlotPage(plot, png); });
  suite::SetPrintWatch(nullptr);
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
