#include "penchart/penchart.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "charts/batch_log.h"
#include "charts/chart_codes.h"
#include "charts/chart_errors.h"
#include "charts/chart_field_input.h"
#include "charts/chart_hand_off.h"
#include "charts/data_kind.h"
#include "hpgl/capability_chart.h"
#include "hpgl/page_frame.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/files.h"
#include "platform/files/printer.h"
#include "platform/files/serial_port.h"
#include "platform/runtime/launcher.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/print_watch.h"

namespace suite::hpgl {
namespace {

// One input through the chart field entry, starting empty.
struct Answer {
  std::string text;
  std::string endKey;
  bool EndedBy(char scanChar) const {
    return endKey.size() == 2 && endKey[0] == '\0' && endKey[1] == scanChar;
  }
};

Answer Ask(Penchart& p, int row, int column, int length, std::string_view endKeys,
           std::string_view mode) {
  Answer a;
  ChartFieldInput(p.t,
                  {.row = row,
                   .column = column,
                   .length = length,
                   .endKeys = endKeys,
                   .mode = mode,
                   .display = DisplayAdapterOf(p.data)},
                  a.text, a.endKey);
  return a;
}

bool IsHandOffRequest(int16_t code) {
  return code >= kHandOffPlotFirst && code <= kHandOffPlotLast;
}

void DrawScreen(Penchart& p, std::string_view title) {
  DrawChartScreen(p.t, p.data, p.colours, title, /*periodForEveryKind=*/true);
}

// A message over the frame's bottom line, from column 3 in the frame colours, until a key; then
// the line is drawn again.
void Row25Message(Penchart& p, std::string_view text) {
  UseFrameColours(p.t, p.colours);
  p.t.PrintAt(25, 3, text);
  p.t.WaitKey();
  p.t.PrintAt(25, 3, std::string(text.size(), '\xCD'));
  UseNormalColours(p.t, p.colours);
}

[[noreturn]] void ReturnToReportProgram(Penchart& p) {
  p.data.HandOffCode = kHandOffReturn;
  p.t.Cls();
  p.t.PrintAt(12, 35, "PLEASE WAIT");
  p.t.PrintAt(14, 30, "LOADING PROGRAM");
  StartWithChartBlock(p.t.backend(), ReportProgramFor(p.data), p.data, BlockView::kPlot,
                      p.carriedCellOptions);
}

// The PLOT ROUTINES screen. False when the user left with F2.
bool PlotRoutines(Penchart& p) {
  DrawScreen(p, "PLOT ROUTINES");
  Terminal& t = p.t;
  t.PrintAt(13, 49, "<F2> EXIT");
  t.PrintAt(5, 5, "ENTER:");
  t.PrintAt(7, 2, "COMMENT 1:");
  t.PrintAt(9, 2, "COMMENT 2:");
  t.PrintAt(12, 2, "SELECT PEN SPEED: ");
  t.PrintAt(13, 10, "1)  SLOW");
  t.PrintAt(14, 10, "2)  MEDIUM");
  t.PrintAt(15, 10, "3)  FAST");
  t.PrintAt(19, 2, "SELECT OUTPUT:");
  t.PrintAt(20, 10, "1) PLOTTER");
  t.PrintAt(21, 10, "2) PRINTER");
  const char kF2Only[] = {scan::kF2, '\0'};
  const char kF2F10[] = {scan::kF2, scan::kF10, '\0'};
  for (;;) {
    Answer a = Ask(p, 7, 15, 30, kF2F10, "C");
    if (a.EndedBy(scan::kF2)) return false;
    if (a.EndedBy(scan::kF10)) continue;
    p.settings.comment1 = a.text;
    break;
  }
  Answer a = Ask(p, 9, 15, 30, kF2Only, "C");
  if (a.EndedBy(scan::kF2)) return false;
  p.settings.comment2 = a.text;
  for (;;) {
    a = Ask(p, 12, 21, 1, kF2Only, "N");
    if (a.EndedBy(scan::kF2)) return false;
    if (a.text == "1")
      p.settings.penSpeed = 10;
    else if (a.text == "2")
      p.settings.penSpeed = 24;
    else if (a.text == "3")
      p.settings.penSpeed = 38.1f;
    else
      continue;
    break;
  }
  for (;;) {
    a = Ask(p, 19, 21, 1, kF2Only, "N");
    if (a.EndedBy(scan::kF2)) return false;
    if (a.text == "1" || a.text == "2") {
      p.settings.outputDevice = static_cast<int16_t>(a.text[0] - '0');
      return true;
    }
  }
}

// The PLOT SELECTION screen. False when the user left with F2; F10 is the quick exit.
bool PlotSelection(Penchart& p) {
  DrawScreen(p, "PLOT SELECTION");
  Terminal& t = p.t;
  t.PrintAt(13, 49, "<F2> EXIT   <F10> QUICK EXIT");
  t.PrintAt(15, 49, "ENTER SELECTION:");
  const std::string_view chartItem = InfoOf(p.data).plotChartItem;
  const bool noChart = chartItem.empty();
  const int b = noChart ? 0 : 1;
  // Counted data have their control chart alone: the capability and normal charts are of
  // measurements.
  const bool chartOnly = InfoOf(p.data).attribute;
  if (!noChart) t.PrintAt(5, 2, "1. " + std::string(chartItem));
  if (!chartOnly) {
    t.PrintAt(b + 6, 2, std::to_string(b + 1) + ". CAPABILITY/HISTOGRAM");
    t.PrintAt(b + 8, 2, std::to_string(b + 2) + ". NORMAL PROBABILITY CHART");
  }
  const char kF2F10[] = {scan::kF2, scan::kF10, '\0'};
  for (;;) {
    Answer a = Ask(p, 15, 68, 1, kF2F10, "N");
    if (a.EndedBy(scan::kF10)) StartProgram(t.backend(), "QUALDESK");
    if (a.EndedBy(scan::kF2)) return false;
    int choice = a.text.size() == 1 && a.text[0] >= '1' && a.text[0] <= '9' ? a.text[0] - '0' : 0;
    if (noChart) {
      if (choice != 1 && choice != 2) continue;
      ++choice;
    } else if (choice < 1 || choice > (chartOnly ? 1 : 3)) {
      continue;
    }
    if (ChartFor(static_cast<int16_t>(choice)) == nullptr) {
      Row25Message(p, kChartUnavailableText);
      continue;
    }
    p.settings.chartChoice = static_cast<int16_t>(choice);
    return true;
  }
}

// The counts a chart needs; on failure the message, a wait for F1 or F2, and false.
bool CountCheck(Penchart& p) {
  const ChartDataSet& d = p.data;
  const bool control = p.settings.chartChoice == 1;
  const int minimum = control ? d.PlotMinimum1 : d.PlotMinimum2;
  const int maximum = control ? 50 : 0;
  if (d.ActiveCount >= minimum && !(control && d.ActiveCount > maximum)) return true;
  ShowCountMessage(p.t, d, minimum, maximum);
  p.t.DiscardKeys();
  for (;;) {
    Key k = p.t.WaitKey();
    if (!IsExtended(k)) continue;
    if (k[1] == scan::kF1) ClearMessageArea(p.t);
    if (k[1] == scan::kF1 || k[1] == scan::kF2) return false;
  }
}

void Notice(Penchart& p, std::string_view text) {
  UseNormalColours(p.t, p.colours);
  p.t.Cls();
  p.t.PrintAt(13, 35, text);
  p.t.Present();
}

// A step of the plot's output (the plotter, the plot file, the printout through GX): every
// failure is shown on row 25; F10 runs the step again and F2 gives the plot up and goes back to
// the report program with the block.
void OutputStep(Penchart& p, const std::function<void()>& step) {
  if (PrintStep(p.t, p.colours, kPlotErrorStyle, step)) return;
  CarryNote(std::string(kNotPrintedNote));
  ReturnToReportProgram(p);
}

// Sends the plot to the plotter, one step (line) at a time; a step that fails on the line is
// sent again after F10.
void SendToPlotter(Penchart& p, const std::string& plot) {
  SerialPort port;
  OutputStep(p, [&] {
    port.Close();
    port.Open(std::string(kPlotterPort));
  });
  size_t start = 0;
  while (start < plot.size()) {
    size_t end = plot.find("\r\n", start);
    end = end == std::string::npos ? plot.size() : end + 2;
    std::string_view step(plot.data() + start, end - start);
    OutputStep(p, [&] { port.Write(step); });
    start = end;
  }
  port.Close();
}

// Takes the turn over the plot file, waiting with a notice while another session in the same
// folder has it.
void TakePlotTurn(Penchart& p) {
  if (p.plotTurn.TryTake()) return;
  UseNormalColours(p.t, p.colours);
  p.t.Cls();
  p.t.PrintAt(13, 41 - static_cast<int>(kWaitingText.size()) / 2, kWaitingText);
  p.t.Present();
  // Esc gives the plot up as F2 on a failed printout does; other keys typed meanwhile are kept
  // for what follows.
  std::vector<Key> typed;
  while (!p.plotTurn.TryTake()) {
    for (Key k = p.t.KeyIfTyped(); !k.empty(); k = p.t.KeyIfTyped()) {
      if (k.size() == 1 && k[0] == kEsc) {
        CarryNote(std::string(kNotPrintedNote));
        ReturnToReportProgram(p);
      }
      typed.push_back(k);
    }
    ::usleep(50000);
  }
  for (const Key& k : typed) p.t.PutBack(k);
}

// Writes the plot file whole (an older one is replaced: a link under its name is replaced too,
// never followed); after a failure the whole file is written again.
void WritePlotFile(Penchart& p, const std::string& plot) {
  OutputStep(p, [&] {
    AtomicTextWriter file;
    file.Open(std::string(kPlotFile), AtLink::kReplace);
    file.Write(plot);
    file.Commit();
  });
}

// What row 25 says when GX drew nothing: "PLOT COULD NOT BE DRAWN", unless GX could not keep its
// drawing under its name (a link there it may not replace, a folder): then GX's own words for it
// ("PLOT.GX: Permission denied"), which no retry of the drawing mends either.
std::string NotDrawnText(const std::string& errors) {
  const std::string drawing = "GX: PLOT.GX: ";
  const size_t at = errors.find(drawing);
  if (at != 0 && (at == std::string::npos || errors[at - 1] != '\n'))
    return std::string(kNotDrawnText);
  std::string text = errors.substr(at + 4, errors.find('\n', at) - at - 4);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return text.substr(0, 76);
}

// Prints the plot file through GX. GX ends with status 1 when it could not draw the plot (a plot
// it cannot read or that holds no drawing, or an OUT it cannot write), which no retry mends: "PLOT
// COULD NOT BE DRAWN" on row 25 until a key, and nothing is said to be printed. It ends with the
// run-time's error number when the printer fails and with another status when it could not print at
// all; either is shown on row 25 as the printer's error (a device error when GX gives no number the
// handler knows), F10 runs GX again on the same plot file, so a failed printout is never taken for
// a printed page. Returns where GX says the page went.
std::string PrintPlotFile(Penchart& p) {
  std::string where, errors;
  bool drawn = true;
  OutputStep(p, [&] {
    where.clear();
    // While GX prints: "Printing ...", and Esc gives the printout up (GX ends its printer
    // command). A GX that is done at once needs no watch.
    TerminalPrintWatch watch(p.t);
    const auto start = std::chrono::steady_clock::now();
    bool watching = false, stopped = false;
    auto stopAsked = [&] {
      if (!watching && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(300)) {
        watch.Begin();
        watching = true;
      }
      stopped = stopped || (watching && watch.StopAsked());
      return stopped;
    };
    errors.clear();
    const int status = RunChild(p.t.backend(), {"GX", std::string(kPlotFile), "PLOT.GX"},
                                ChildTerminal::kNone, &where, stopAsked, &errors);
    if (watching) watch.End();
    if (stopped) throw PrintStopped();
    if (status == 0) return;
    if (status == 1) {
      drawn = false;
      return;
    }
    if (status < 0) RaiseError(kErrDeviceUnavailable, kPlotPrinterPlace);
    RaiseError(status, kPlotPrinterPlace);
  });
  if (!drawn) {
    Row25Message(p, NotDrawnText(errors));
    return "";
  }
  while (!where.empty() && (where.back() == '\n' || where.back() == '\r')) where.pop_back();
  return where;
}

void DeletePlotFile(Penchart& p) {
  OutputStep(p, [&] {
    if (FileExists(std::string(kPlotFile))) DeleteFile(std::string(kPlotFile));
  });
}

// Computes and writes the chart. A chart that cannot be drawn (no spread in the data, statistics
// that cannot be worked out) is not drawn at all: its message on row 25 until a key, no plot file,
// and the block as it was. False then.
bool PlotChart(Penchart& p, ChartRoutine routine) {
  const ChartDataSet before = p.data;
  StringOutput text;
  PlotStream out(text);
  ChartContext c{p.data, p.settings, out, [&p](std::string_view s) { Notice(p, s); },
                 [&p](int row, int column, std::string_view s) { p.t.PrintAt(row, column, s); }};
  std::string notDrawn;
  try {
    routine(c);
    WritePlotEnd(out);
  } catch (const ChartNotDrawn& e) {
    notDrawn = e.what();
  } catch (const RunError& e) {
    if (e.code() == kErrDivisionByZero) {
      notDrawn = kNoSpreadText;
    } else if (e.code() == kErrOverflow) {
      notDrawn = kOverflowText;
    } else {
      throw;
    }
  }
  if (!notDrawn.empty()) {
    p.data = before;
    if (p.settings.outputDevice != 1) {
      TakePlotTurn(p);
      DeletePlotFile(p);
      p.plotTurn.Release();
    }
    Row25Message(p, notDrawn);
    return false;
  }
  if (p.settings.outputDevice == 1) {
    SendToPlotter(p, text.text());
  } else {
    TakePlotTurn(p);
    WritePlotFile(p, text.text());
  }
  return true;
}

// The display as the report program has it: text mode on the colour adapter, the 720 x 348
// graphics mode throughout on the monochrome graphics adapter (the screens drawn on it).
void StartUp(Penchart& p) {
  p.colours = ChartColoursFor(p.data);
  const DisplayAdapter display = DisplayAdapterOf(p.data);
  p.t.SetGraphicsMode(display == DisplayAdapter::kColour ? GraphicsMode::kText
                                                         : GraphicsMode::k720x348);
  p.t.ShowCursor(false);
  if (display != DisplayAdapter::kOther) {
    p.t.CursorShape(0, 7);
    p.t.ShowCursor(true);
  }
}

}  // namespace

int16_t DefaultCellCount(Penchart& p) {
  p.settings.readingTotal = static_cast<int16_t>(ReadingTotal(p.data));
  SetDefaultCells(p.data);
  return p.data.DefaultCells;
}

bool AskCellCount(Penchart& p) {
  const int16_t defaultCells = DefaultCellCount(p);
  DrawScreen(p, "HISTOGRAM");
  Terminal& t = p.t;
  t.PrintAt(13, 49, "<F2> EXIT");
  t.PrintAt(14, 49, "<ENTER> DEFAULT");
  t.PrintAt(16, 49, "ENTER NO. OF CELLS");
  t.PrintAt(17, 49, "IN LEFT WINDOW");
  t.PrintAt(5, 2, "COUNTED SAMPLES X SIZE = " + PrintedNumber(p.settings.readingTotal));
  t.PrintAt(8, 2, "DEFAULT NO. OF CELLS = " + PrintedNumber(defaultCells));
  t.PrintAt(9, 2, "ENTER   NO. OF CELLS = ");
  t.PrintAt(10, 2, "(5 - 12)");
  const char kF2F10[] = {scan::kF2, scan::kF10, '\0'};
  for (;;) {
    Answer a = Ask(p, 9, 25, 2, kF2F10, "N");
    if (a.EndedBy(scan::kF2)) return false;
    if (a.EndedBy(scan::kF10)) continue;
    if (a.text.empty()) {
      p.data.DefaultCells = defaultCells;
      return true;
    }
    float n = ReadNumber(a.text);
    if (n >= 5 && n <= 12 && n == std::floor(n)) {
      p.data.DefaultCells = static_cast<int16_t>(n);
      return true;
    }
  }
}

void RunPenchart(Penchart& p) {
  StartUp(p);
  for (;;) {
    p.settings.valueTemplate = ValueTemplate(p.data);
    const bool handOff = IsHandOffRequest(p.data.HandOffCode);
    if (handOff) {
      p.settings.outputDevice = 2;
      p.settings.chartChoice = static_cast<int16_t>(p.data.HandOffCode - kHandOffPlotFirst + 1);
      p.settings.comment1.clear();
      p.settings.comment2.clear();
      p.settings.penSpeed = 0;
    } else {
      if (!PlotRoutines(p)) ReturnToReportProgram(p);
      if (!PlotSelection(p)) continue;
    }
    // A request from the report program that cannot be met goes back there after the message,
    // instead of asking again for ever.
    if (!CountCheck(p)) {
      p.settings.chartChoice = 0;
      if (handOff) ReturnToReportProgram(p);
      continue;
    }
    ChartRoutine routine = ChartFor(p.settings.chartChoice);
    if (InfoOf(p.data).attribute && p.settings.chartChoice != 1) routine = nullptr;
    if (routine == nullptr) {  // only a hand-off request can name a chart that is not there
      Row25Message(p, kChartUnavailableText);
      ReturnToReportProgram(p);
    }
    if (p.settings.chartChoice == 2) {
      if (p.settings.outputDevice == 1) {
        if (!AskCellCount(p)) continue;
      } else {
        DefaultCellCount(p);
      }
    }
    if (!PlotChart(p, routine)) {
      if (handOff) ReturnToReportProgram(p);
      continue;
    }
    if (p.settings.outputDevice == 2) {
      if (DisplayAdapterOf(p.data) == DisplayAdapter::kMonochromeGraphics) {
        // The monochrome utility takes the plot file over, with the turn over it, and goes back
        // to the report program itself, so it needs the block.
        p.plotTurn.HandOn();
        try {
          StartWithChartBlock(p.t.backend(), "GXMONO", p.data, BlockView::kPlot,
                              p.carriedCellOptions);
        } catch (...) {
          p.plotTurn.Release();
          throw;
        }
      }
      const std::string where = PrintPlotFile(p);
      DeletePlotFile(p);
      p.plotTurn.Release();
      // The note says where the page went: back on PLOT ROUTINES, or for a request on the
      // report program's menu.
      if (!where.empty() && !handOff) p.t.ShowNote("PRINTED: " + where, false);
      if (!where.empty() && handOff) CarryNote("PRINTED: " + where);
    }
    if (handOff) ReturnToReportProgram(p);
  }
}

}  // namespace suite::hpgl
