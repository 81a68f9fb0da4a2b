/*
 * Stops a report program from working on a chart block that is absent, unreadable or out of range.
 * TakeUsableChartBlock does this for programs with a screen: it loads the block, runs the caller's
 * check and hands any reason to RefuseChartBlock, which shows it and goes back to CHARTMGR.
 * RunScriptOption takes the same steps for a command-line option, but reports on stderr with
 * status 2. The checks return an empty string when they find no problem.
 */
#include "charts/block_refusal.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "charts/chart_screen.h"
#include "charts/data_kind.h"
#include "platform/core/error.h"
#include "platform/runtime/launcher.h"

namespace suite {
namespace {

constexpr int kReasonWidth = 76;
// The reason starts at row 12, so three rows end at 14, clear of the prompt at row 16. Text beyond
// them is dropped.
constexpr int kReasonRows = 3;

// The reason in lines of at most kReasonWidth characters, broken at blanks where a word fits.
std::vector<std::string> WrapReason(const std::string& reason) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < reason.size() && static_cast<int>(lines.size()) < kReasonRows) {
    while (start < reason.size() && reason[start] == ' ') ++start;
    if (start >= reason.size()) break;
    size_t end = start + kReasonWidth;
    if (end >= reason.size()) {
      end = reason.size();
    } else {
      // Looking from end itself lets a word that finishes exactly at the width stay on the line. A
      // word longer than the line has no blank after start and is cut at the width, so the loop
      // still moves on.
      size_t blank = reason.rfind(' ', end);
      if (blank != std::string::npos && blank > start) end = blank;
    }
    lines.push_back(reason.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace

std::string ChartBlockProblem(const ChartDataSet& block) {
  // Tested here because the counts check accepts a block without a kind.
  if (block.DataKind.empty()) return "NO CHARACTERISTIC IS LOADED IN THE DATA SET.";
  return ChartBlockCountsProblem(block);
}

std::string ChartBlockCountsProblem(const ChartDataSet& block) {
  if (block.SampleCount < 0 || block.SampleCount > kMaxSamples)
    return "THE SAMPLE COUNT IS OUTSIDE 0 TO 100.";
  // A block with no characteristic loaded has measured nothing: its subgroup size may be 0.
  const int smallestSubgroup = block.DataKind.empty() ? 0 : 1;
  if (block.SubgroupSize < smallestSubgroup || block.SubgroupSize > kMaxSubgroup)
    return "THE SAMPLE SIZE IS OUTSIDE 1 TO 6.";
  const bool readings = InfoOf(block).readings;
  // Readings have a fixed upper bound; otherwise the bound is SampleCount, which was checked
  // above.
  const int maxActive = readings ? kMaxReadings : block.SampleCount;
  if (block.ActiveCount < 0 || block.ActiveCount > maxActive)
    return std::string("THE COUNT OF NON-DELETED ") + (readings ? "MEASUREMENTS" : "SAMPLES") +
           " IS OUT OF RANGE.";
  return {};
}

void RefuseChartBlock(Terminal& t, std::string_view program, const std::string& reason,
                      const IncomingChartBlock* block) {
  t.Colour(colour::kWhite, colour::kBlack);
  t.Cls();
  t.PrintAt(10, 3, "THE " + std::string(program) + " CANNOT USE THIS DATA SET:");
  int row = 12;
  for (const std::string& line : WrapReason(reason)) t.PrintAt(row++, 3, line);
  t.PrintAt(16, 3, "PRESS ANY KEY TO RETURN TO THE DATA MANAGER.");
  t.ShowCursor(false);
  t.WaitKey();
  ShowLoadingNotice(t);
  // A block that loaded but failed its check goes back with its view and cell options, so the data
  // manager still has it. The callers pass null when nothing was loaded.
  if (block)
    StartWithChartBlock(t.backend(), "CHARTMGR", block->set, block->view,
                        block->carriedCellOptions);
  StartProgram(t.backend(), "CHARTMGR");
}

IncomingChartBlock TakeUsableChartBlock(Terminal& t, int argc, char** argv,
                                        std::string_view program, ChartBlockCheck problem,
                                        BlockView view) {
  IncomingChartBlock in = LoadIncomingChartBlock(argc, argv, view);
  if (in.state == IncomingChartBlock::State::kNone)
    RefuseChartBlock(t, program,
                     "NO DATA SET WAS HANDED OVER. START THE REPORTS FROM THE DATA MANAGER.",
                     nullptr);
  if (!in.Loaded()) RefuseChartBlock(t, program, in.message, nullptr);
  // The set is read only after both load failures are ruled out.
  std::string reason = problem(in.set);
  if (!reason.empty()) RefuseChartBlock(t, program, reason, &in);
  return in;
}

std::optional<int> RunScriptOption(int argc, char** argv, std::string_view option,
                                   ChartBlockCheck problem, const ScriptOutput& produce) {
  // The option is taken out of the arguments before the block loader sees them. The program name
  // at index 0 is kept whatever it says.
  std::vector<char*> rest;
  bool asked = false;
  for (int k = 0; k < argc; ++k) {
    if (k > 0 && argv[k] == option)
      asked = true;
    else
      rest.push_back(argv[k]);
  }
  if (!asked) return std::nullopt;
  auto refuse = [](const std::string& why) {
    std::cerr << why << "\n";
    return 2;
  };
  IncomingChartBlock in = LoadIncomingChartBlock(static_cast<int>(rest.size()), rest.data());
  if (in.state == IncomingChartBlock::State::kNone)
    return refuse(std::string(option) + " needs a block (--block FILE)");
  if (!in.Loaded()) return refuse(in.message);
  if (std::string why = problem(in.set); !why.empty()) return refuse(in.source + ": " + why);
  std::string out, why;
  bool produced = false;
  // The output is gathered in a string first, so a raised error, such as 11 for a chart with no
  // counted sample, leaves nothing half written on stdout.
  const int error = Trap([&] { produced = produce(in.set, out, why); });
  if (error != 0) return refuse(in.source + ": " + std::string(ErrorText(error)));
  if (!produced) return refuse(in.source + ": " + why);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace suite
