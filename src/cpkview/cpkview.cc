#include "cpkview/cpkview.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "capability/attribute_capability.h"
#include "capability/capability_study.h"
#include "charts/batch_log.h"
#include "charts/block_refusal.h"
#include "charts/chart_block_text.h"
#include "charts/chart_codes.h"
#include "charts/chart_errors.h"
#include "charts/chart_hand_off.h"
#include "charts/chart_screen.h"
#include "charts/data_kind.h"
#include "charts/plot_box.h"
#include "cpkview/cpkview_state.h"
#include "cpkview/histogram_cells.h"
#include "cpkview/report_page.h"
#include "cpkview/reports.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/print_using.h"
#include "platform/files/printer.h"
#include "platform/graphics/graphics_screen.h"
#include "platform/runtime/launcher.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/print_screen.h"

namespace suite {
namespace {

using capability::StatsProblem;
using cpk::CpkviewState;
using cpk::DrawProblemPage;
using cpk::Report;

constexpr const char* kModule = "CAPABILITY REPORTING MODULE";

std::vector<float> ReadingsOf(const ChartDataSet& block) {
  return InfoOf(block).readings ? capability::CapabilityReadings(block)
                                : capability::GatherSampleReadings(block);
}

// The keys of the interactive pages; F3 when the capability report has a second page.
void DrawKeys(Terminal& t, const CpkviewState& s) {
  t.PrintAt(25, 43, "<P> PRINT SCREEN   <F2> EXIT");
  if (s.capabilityPages > 1)
    t.PrintAt(25, 29, s.capabilityPage == 0 ? "<F3> PAGE 2" : "<F3> PAGE 1");
}

// What makes a figure of the report overflow, as far as the block shows it.
std::string OverflowProblem(const ChartDataSet& block) {
  if (!IsNotGiven(block.Nominal) && !IsNotGiven(block.UpperTolerance) &&
      !IsNotGiven(block.LowerTolerance) && block.UpperTolerance + block.LowerTolerance == 0)
    return "TOLERANCES OF 0: THE CAPABILITY FIGURES CANNOT BE COMPUTED.";
  if (IsNotGiven(block.Nominal) && !IsNotGiven(block.UpperTolerance) &&
      !IsNotGiven(block.LowerTolerance) && block.UpperTolerance <= block.LowerTolerance)
    return "THE TOLERANCE LIMITS LEAVE NO ROOM: THE CAPABILITY FIGURES CANNOT BE COMPUTED.";
  return "A FIGURE IS TOO LARGE TO COMPUTE WITH: CHECK THE READINGS AND THE DIGITS.";
}

// Draws one report, or what keeps it from being drawn.
void DrawReport(Terminal& t, CpkviewState& s, Report r) {
  s.capabilityPages = 1;
  // Counted data have their own page, from the counts and sizes.
  const bool counts = r == Report::kAttribute;
  const std::vector<float> readings = counts ? std::vector<float>{} : ReadingsOf(s.block);
  if (!counts && readings.size() < 2) {
    DrawProblemPage(t, s, r,
                    std::string(capability::StatsProblemMessage(StatsProblem::kTooFewReadings)));
    return;
  }
  // Figures that overflow single precision or divide by 0 (tolerance limits that coincide,
  // readings near the limits of the range, more digits than a value can show) leave the page
  // with what is wrong in place of the chart; the block stays as it came.
  try {
    if (const cpk::ReportEntry* e = cpk::EntryOf(r)) {
      e->draw(t, s, readings);
      return;
    }
  } catch (const RunError& e) {
    if (!IsDivisionError(e.code())) throw;
    DrawProblemPage(t, s, r, OverflowProblem(s.block));
    return;
  }
  DrawProblemPage(
      t, s, r,
      "NO REPORT WAS ASKED FOR (REPORT CODE \"" + s.block.ReportCode.substr(0, 8) + "\").");
}

// The screen to the printer as one page ended by a line end and a form feed; a printer that
// fails is shown on row 25, F10 sends the page again and F2 gives it up (the note after it says
// where the page went, or that it was not printed). True when it was printed; `where` then
// holds where it went.
bool PrintPage(Terminal& t, CpkviewState& s, std::string* where = nullptr) {
  return PrintWithNote(
      t, s.colours, [&] { return PrintScreen(t, "\r\n\f"); }, where);
}

[[noreturn]] void HandOn(Terminal& t, CpkviewState& s, const std::string& program) {
  RetryStep(t, s.colours, kReportErrorStyle,
            [&] { StartWithChartBlock(t.backend(), program, s.block); });
  throw std::logic_error("the start of " + program + " returned");
}

// The name of a report's page in an unattended batch's list of pages.
std::string BatchPageName(Report r, int capabilityPage) {
  if (r == Report::kCapability && capabilityPage != 0) return "CAPABILITY, SECOND PAGE";
  const cpk::ReportEntry* e = cpk::EntryOf(r);
  return e ? e->title : std::string();
}

// The report a block is shown first: the attribute page for counted data, else the one its
// ReportCode asks for.
Report ReportFor(const ChartDataSet& block) {
  if (InfoOf(block).attribute) return Report::kAttribute;
  return cpk::ReportOf(block.ReportCode);
}

[[noreturn]] void RunBatch(Terminal& t, CpkviewState& s) {
  const bool counts = InfoOf(s.block).attribute;
  for (BatchPage page : kBatchPages) {
    Report r = Report::kHistogram;
    s.capabilityPage = 0;
    if (counts) {
      // Counted data: the attribute capability page in the capability report's place.
      if (page != BatchPage::kCapability) continue;
      r = Report::kAttribute;
    } else if (page == BatchPage::kCapability) {
      r = Report::kCapability;
    } else if (page == BatchPage::kCapabilityFigures) {
      // The second page of figures, when the report has one (Pp, Ppk, the interval).
      r = Report::kCapability;
      s.capabilityPage = 1;
    } else if (page == BatchPage::kNormal) {
      r = Report::kNormal;
    } else if (page != BatchPage::kHistogram) {
      continue;  // the report program's pages
    }
    DrawReport(t, s, r);
    if (page == BatchPage::kCapabilityFigures && s.capabilityPages < 2) continue;
    t.Present();
    std::string where;
    if (PrintPage(t, s, &where)) LogBatchPage(where, BatchPageName(r, s.capabilityPage));
  }
  s.block.HandOffCode = kHandOffContinueBatch;
  HandOn(t, s, "CHARTMGR");
}

[[noreturn]] void RunInteractive(Terminal& t, CpkviewState& s) {
  const Report report = ReportFor(s.block);
  DrawReport(t, s, report);
  DrawKeys(t, s);
  for (;;) {
    Key k = t.WaitKey();
    if (k == "P" || k == "p") {
      PrintPage(t, s);
      DrawKeys(t, s);  // row 25 may have carried a printer's error
    } else if (IsExtended(k) && k[1] == scan::kF3 && s.capabilityPages > 1) {
      s.capabilityPage = 1 - s.capabilityPage;
      DrawReport(t, s, report);
      DrawKeys(t, s);
    } else if ((k.size() == 1 && k[0] == kEsc) || (IsExtended(k) && k[1] == scan::kF2)) {
      s.block.HandOffCode = kHandOffReturn;
      ShowLoadingNotice(t);
      HandOn(t, s, ReportProgramFor(s.block));
    }
  }
}

// What `CPKVIEW --block FILE --figures` writes: every figure of the capability report as
// "name,value" lines, unrounded (the shortest text that reads back to the same single-precision
// value); a figure that the tolerances do not allow (Cp without both sides) has an empty value.
// False, with the reason, when the figures cannot be worked out.
// For counted data (P, NP, C, U) the attribute figures (AttributeFiguresText).
bool FiguresText(const ChartDataSet& block, std::string& out, std::string& why) {
  if (InfoOf(block).attribute) {
    capability::AttributeCapability a;
    const capability::AttributeProblem problem = capability::StudyAttributeCapability(block, a);
    if (problem != capability::AttributeProblem::kNone) {
      why = capability::AttributeProblemMessage(problem);
      return false;
    }
    out += capability::AttributeFiguresText(a);
    return true;
  }
  ChartDataSet work = block;
  capability::CapabilityStudy st;
  const StatsProblem problem = capability::StudyCapability(work, cpk::CellCountOf(work), st);
  if (problem != StatsProblem::kNone) {
    why = capability::StatsProblemMessage(problem);
    return false;
  }
  const capability::Specification& spec = st.spec;
  const bool both = spec.hasLower && spec.hasUpper, any = spec.hasLower || spec.hasUpper;
  auto put = [&](const char* name, bool given, float value) {
    out += std::string(name) + "," + (given ? BlockRealText(value) : std::string()) + "\n";
  };
  put("CP", both, st.figures.cpIndex);
  put("CPK", any, st.figures.cpk);
  put("PP", both, st.overall.cpIndex);
  put("PPK", any, st.overall.cpk);
  put("CPK_LOW", any, st.cpkInterval.low);
  put("CPK_HIGH", any, st.cpkInterval.high);
  put("SIGMA_WITHIN", true, st.sigma);
  put("SIGMA_OVERALL", true, st.moments.sigma);
  put("MEAN", true, st.moments.mean);
  put("LOW", true, st.counts.lowReading);
  put("HIGH", true, st.counts.highReading);
  put("PCT_BELOW_ACT", spec.hasLower, st.counts.pctBelowAct);
  put("PCT_ABOVE_ACT", spec.hasUpper, st.counts.pctAboveAct);
  put("PCT_BELOW_EST", spec.hasLower, st.estimates.pctBelowEst);
  put("PCT_ABOVE_EST", spec.hasUpper, st.estimates.pctAboveEst);
  put("ZMIN", any, st.figures.zMin);
  put("SKEWNESS", true, st.moments.skewness);
  put("KURTOSIS", true, st.moments.kurtosis);
  out += "N," + std::to_string(st.readingTotal) + "\n";
  return true;
}

}  // namespace

int CpkviewMain(int argc, char** argv) {
  if (std::optional<int> status =
          RunScriptOption(argc, argv, "--figures", ChartBlockCountsProblem, FiguresText))
    return *status;
  CpkviewState s;
  return RunProgram(
      "CPKVIEW",
      [&](Program& p) {
        Terminal& t = p.term;
        IncomingChartBlock in = LoadIncomingChartBlock(argc, argv);
        // Any block that reads is taken: what it cannot be reported on says so on its page.
        if (in.state == IncomingChartBlock::State::kNone)
          RefuseChartBlock(t, kModule,
                           "NO DATA SET WAS HANDED OVER. START THE REPORTS FROM THE DATA MANAGER.",
                           nullptr);
        if (!in.Loaded()) RefuseChartBlock(t, kModule, in.message, nullptr);
        if (std::string counts = ChartBlockCountsProblem(in.set); !counts.empty())
          RefuseChartBlock(t, kModule, counts, &in);
        s.block = in.set;
        s.colours = ChartColoursFor(s.block);
        if (DisplayAdapterOf(s.block) == DisplayAdapter::kColour) {
          s.cells = {8, 8};
        } else {
          t.SetGraphicsMode(GraphicsMode::k720x348);
          s.cells = {9, 14};
        }
        t.ShowCursor(false);
        s.valueTemplate = ValueTemplate(s.block);
        s.fineTemplate = FineTemplate(s.block);
        if (s.block.HandOffCode == kHandOffBatchStarted ||
            s.block.HandOffCode == kHandOffContinueBatch)
          RunBatch(t, s);
        RunInteractive(t, s);
      },
      [&](Program& p, const RunError& e) { HandleChartError(p, e, s.colours, kReportErrorStyle); });
}

bool CapabilityFiguresText(const ChartDataSet& block, std::string& out, std::string& why) {
  return FiguresText(block, out, why);
}

}  // namespace suite
