/*
 * Takes over a chart block from the program that ran before, and hands one to the program that
 * runs next. A block arrives as text, either in a file named by --block or as the shared block,
 * and LoadIncomingChartBlock turns it into a data set or into a refusal with a message. For the
 * plot view the cell options travel beside the data set, and StartWithChartBlock joins them to the
 * text again when it starts the next program.
 */
#include "charts/chart_hand_off.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "charts/chart_screen.h"
#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/runtime/launcher.h"

namespace suite {
namespace {

std::string ErrorMessage(const std::string& source, int code) {
  return source + ": " + std::string(ErrorText(code));
}

}  // namespace

// Use text only after true: a read that fails half way may leave part of the file in it. A file of
// exactly limit bytes is still accepted.
bool ReadOrdinaryFile(const std::string& path, size_t limit, std::string& text,
                      std::string& message) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer. O_NOCTTY keeps a terminal
  // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs started
  // later.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    message = ErrorMessage(path, ErrorFromErrno(errno));
    return false;
  }
  struct stat st {};
  // The type is asked of the open descriptor, not of the path, so the answer holds for the very
  // file that is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    message = path + ": not an ordinary file";
    return false;
  }
  // A file larger than the limit is refused from its size, unread (ReadAll still stops at the
  // limit should the file grow meanwhile).
  if (static_cast<uint64_t>(st.st_size) > limit) {
    ::close(fd);
    message = path + ": too long (more than " + std::to_string(limit) + " bytes)";
    return false;
  }
  text.clear();
  text.reserve(static_cast<size_t>(st.st_size) + 1);
  // Negative means the limit was passed, 0 success, and a positive value is an errno. Being kept
  // in err, it is not disturbed by the close that follows.
  const int err = ReadAll(fd, text, limit);
  ::close(fd);
  if (err < 0) {
    message = path + ": too long (more than " + std::to_string(limit) + " bytes)";
    return false;
  }
  if (err != 0) {
    message = ErrorMessage(path, ErrorFromErrno(err));
    return false;
  }
  return true;
}

bool ReadChartBlockFile(const std::string& path, ChartDataSet& block, std::string& message,
                        BlockView view) {
  std::string text;
  if (!ReadOrdinaryFile(path, kMaxBlockText, text, message)) return false;
  if (!ReadChartBlock(text, block, message, view)) {
    message = path + ": " + message;
    return false;
  }
  return true;
}

// A --block file wins over the shared block, and an error in taking the shared block counts only
// when no --block was given. With neither, the result goes back holding just the arguments.
IncomingChartBlock LoadIncomingChartBlock(int argc, char** argv, BlockView view) {
  IncomingChartBlock in;
  std::optional<std::string> blockFile;
  bool blockFileMissing = false;
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    // Only the first --block is taken. In "--block a --block b" the second one and b go to the
    // program's own arguments.
    if (a == "--block" && !blockFile) {
      if (k + 1 < argc) {
        blockFile = argv[++k];
      } else {
        blockFileMissing = true;
      }
    } else {
      in.arguments.push_back(a);
    }
  }
  // The shared block is always taken, so that its file does not outlive the hand-off.
  std::optional<SharedBlock> shared;
  // Trap turns a raised error into its number, so the failure can become a refusal message and
  // does not end the program here.
  int sharedError = Trap([&] { shared = TakeSharedBlock(); });

  ChartDataSet block;
  std::string message;
  bool ok = false;
  if (blockFileMissing) {
    in.source = "--block";
    message = "--block needs the name of a block file";
  } else if (blockFile) {
    in.source = *blockFile;
    // Read whole even for the plot view, because the cell options must be there to be set aside
    // below.
    ok = ReadChartBlockFile(*blockFile, block, message, BlockView::kWhole);
  } else if (sharedError != 0) {
    in.source = "shared block";
    message = ErrorMessage(in.source, sharedError);
  } else if (shared) {
    in.source = "shared block";
    std::string text(shared->begin(), shared->end());
    ok = ReadChartBlock(text, block, message, BlockView::kWhole);
    if (!ok) message = in.source + ": " + message;
  } else {
    return in;
  }
  if (!ok) {
    in.state = IncomingChartBlock::State::kRefused;
    in.message = message;
    return in;
  }
  // Texts come in without control characters, whoever edited the block.
  BlankTextControls(block);
  in.view = view;
  if (view == BlockView::kPlot) {
    // Kept apart so that they are not lost when this program hands the block on. The clear is
    // needed since a moved-from string has no guaranteed content.
    in.carriedCellOptions = std::move(block.CellOptions);
    block.CellOptions.clear();
  }
  // A printout of this block into a new PDF names the PDF, whether or not a menu shows first.
  NamePdfAfter(block);
  // Must come last, as block is given away here; the blanking and the PDF naming above work on it.
  in.set = std::move(block);
  in.state = IncomingChartBlock::State::kLoaded;
  return in;
}

void StartWithChartBlock(Backend& backend, const std::string& program, const ChartDataSet& block,
                         BlockView view, const std::string& carriedCellOptions) {
  std::string text;
  if (view == BlockView::kPlot) {
    text = WriteChartBlock(block, BlockView::kPlot);
    if (!carriedCellOptions.empty()) {
      ChartDataSet only;
      only.CellOptions = carriedCellOptions;
      std::string tail = WriteChartBlock(only);
      // A set holding nothing but the options is written, and its first line dropped because text
      // already begins with one of its own.
      text += tail.substr(tail.find('\n') + 1);
    }
  } else {
    text = WriteChartBlock(block);
  }
  StartProgram(backend, program, SharedBlock(text.begin(), text.end()));
}

}  // namespace suite
