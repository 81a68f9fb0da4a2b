// How a control-chart program takes its block and hands it on. Every program of the chart half
// (the report, plot and data-manager programs) uses these two calls:
//
//   IncomingChartBlock in = LoadIncomingChartBlock(argc, argv);
//   ...
//   StartWithChartBlock(term.backend(), "PENCHART", in.set);
//
// The block comes from the run-time's shared block (a private file the starting program wrote)
// or, when the command line says `--block FILE`, from FILE, which is read as an ordinary file and
// left in place, so a user can keep a block, edit it and start a report from it. The hand-off to
// the next program always goes through the run-time's shared block.
#pragma once

#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"

namespace suite {

class Backend;

struct IncomingChartBlock {
  enum class State {
    kNone,     // started fresh: no block was handed over and no --block was given
    kLoaded,   // `set` holds the block
    kRefused,  // a block was given but cannot be used: `message` says why; `set` is empty
  };
  State state = State::kNone;
  ChartDataSet set;
  // Where the block came from: the FILE of --block, or "shared block".
  std::string source;
  // For kRefused: the source, the line and what is wrong ("B.TXT: line 3: unknown field Foo").
  std::string message;
  // The command line after the program's name, without --block FILE.
  std::vector<std::string> arguments;
  // The view the block was taken in. With BlockView::kPlot, CellOptions is not part of `set`:
  // it is kept here as it came, for StartWithChartBlock to pass on untouched.
  BlockView view = BlockView::kWhole;
  std::string carriedCellOptions;

  bool Loaded() const { return state == State::kLoaded; }
};

// Takes the incoming block. Never raises: an unreadable or damaged block is kRefused. With
// BlockView::kPlot, CellOptions goes to carriedCellOptions instead of `set`.
IncomingChartBlock LoadIncomingChartBlock(int argc, char** argv,
                                          BlockView view = BlockView::kWhole);

// Ends this program and starts `program` with the block kept. With BlockView::kPlot the block is
// written in the plot view and the CellOptions it came with (IncomingChartBlock's
// carriedCellOptions) follow it as they came. A failed start raises as StartProgram does (after
// it the caller's handler can go on drawing).
[[noreturn]] void StartWithChartBlock(Backend& backend, const std::string& program,
                                      const ChartDataSet& set, BlockView view = BlockView::kWhole,
                                      const std::string& carriedCellOptions = {});

// Reads a block file as LoadIncomingChartBlock reads --block FILE: false with the message (naming
// the file) when it cannot be read or is no good block. The file is left as it is.
bool ReadChartBlockFile(const std::string& path, ChartDataSet& set, std::string& message,
                        BlockView view = BlockView::kWhole);

// Reads the bytes of an ordinary file (never a device or a pipe, never waiting) of at most
// `limit` bytes. False with a message naming the file ("B.TXT: File not found").
bool ReadOrdinaryFile(const std::string& path, size_t limit, std::string& text,
                      std::string& message);

}  // namespace suite
