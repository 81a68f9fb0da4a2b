/*
 * Parses the command line and carries out the modes that need no terminal, handing back an exit
 * status, or nothing when the interactive program is to start. RunCommandLineMode first settles
 * which options go together, then has closed standard descriptors filled before a mode opens
 * files. A block is written in this process; a batch runs in a forked child that leaves its page
 * list and screens in a temporary folder, which the parent reads and deletes once the child has
 * ended. Refuse and Misuse put the reason on standard error and give status 2, Misuse with the
 * usage text added.
 */
#include "outside/chartmgr/command_modes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "charts/batch_log.h"
#include "charts/chart_block_text.h"
#include "charts/chart_codes.h"
#include "charts/chart_hand_off.h"
#include "outside/chartmgr/add_samples.h"
#include "outside/chartmgr/chart_manager.h"
#include "platform/core/error.h"
#include "platform/files/atomic_replace.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/runtime.h"
#include "studies/study_file.h"
#include "studies/study_load.h"

namespace suite::chartmgr {
namespace {

// The one table that both ReadCommandLine and the usage text in Misuse work from. Which options go
// together is not stated here but checked in RunCommandLineMode and Batch.
const CommandLineSpec& Spec() {
  static const CommandLineSpec spec{
      "CHARTMGR",
      "[STUDY.CSV [N]]",
      0,
      2,
      {{"--block", "FILE", "start from the chart block kept in FILE, as after a hand-off"},
       {"--write-block", "FILE",
        "with STUDY.CSV N: write characteristic N's chart block to FILE and end"},
       {"--first", "K",
        "with --write-block: the first sample of more than 100 (default the last 100)"},
       {"--batch", "[PRINTER]",
        "with STUDY.CSV: batch reporting of every characteristic, unattended, to PRINTER"},
       {"--printer", "SPEC", "with --batch: the printer, in SUITE_PRINTER's forms"},
       {"--add", "READINGS",
        "with STUDY.CSV N: add one subgroup (readings, or COUNT and SIZE) and print its findings"},
       {"--date", "DATE", "with --add: the subgroup's date (default today)"},
       {"--time", "TIME", "with --add: the subgroup's time (default now)"},
       {"--comment", "TEXT", "with --add: the subgroup's comment"}},
      "The command line"};
  return spec;
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "CHARTMGR: %s\n", why.c_str());
  return 2;
}

int Misuse(const std::string& why) {
  const std::string text = "CHARTMGR: " + why + "\n" + UsageText(Spec());
  std::fwrite(text.data(), 1, text.size(), stderr);
  return 2;
}

// Descriptors 0 to 2 that are closed are opened on /dev/null, so that no file the mode opens
// takes their place (and is then read as keys or written as output).
void FillStandardDescriptors() {
  // open takes the lowest free descriptor, so going upwards normally fills the gap itself: with 1
  // closed and 0 open, it returns 1. The dup2 is for the case where it returns another one.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

// Reads the study twice: once without samples, to check N and the first sample against what the
// study has, then with characteristic N's samples from that position. ToNumber's -1 for text that
// is no number falls under the same range checks as 0. A first of 0 means that --first was not
// given.
int WriteBlock(const CommandLine& line) {
  if (line.operands.size() != 2)
    return Misuse("--write-block needs the study and the characteristic: STUDY.CSV N");
  const std::string& file = line.operands[0];
  const int n = ToNumber(line.operands[1]);
  int first = 0;
  if (line.Has("--first")) {
    first = ToNumber(line.Value("--first"));
    if (first < 1) return Misuse("--first needs a sample number from 1");
  }
  Study study;
  std::string message;
  if (!ReadStudyFile(file, study, message, kKeepNoSamples)) return Refuse(message);
  if (n < 1 || n > static_cast<int>(study.characteristics.size()))
    return Refuse(file + ": no characteristic " + line.operands[1] + " (the study has " +
                  std::to_string(study.characteristics.size()) + ")");
  // c refers into study, which the second read fills again, so it must not be used past that read.
  const Characteristic& c = study.characteristics[static_cast<size_t>(n - 1)];
  if (first > LastFirstSample(c))
    return Refuse(file + ": characteristic " + std::to_string(n) +
                  ": the first sample must lie in 1 to " + std::to_string(LastFirstSample(c)));
  if (!ReadStudyFile(file, study, message, n, first)) return Refuse(message);
  ChartDataSet set = LoadCharacteristic(study, n, first);
  set.HandOffCode = kHandOffNone;
  // The codes go where the report programs look for them, as when the reports are started.
  if (!WriteActionCodeFile(study, set, message)) return Refuse(message);
  const std::string target = line.Value("--write-block");
  // Trap turns an error raised in any of the steps into a code, so one check afterwards covers
  // opening, writing and committing.
  const int code = Trap([&] {
    AtomicTextWriter out;
    out.Open(target);
    out.Write(WriteChartBlock(set));
    out.Commit();
  });
  if (code != 0) return Refuse(target + ": " + std::string(ErrorText(code)));
  return 0;
}

// The folder of a path as the system names it, "" when it cannot be had.
std::string RealFolder(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// A failed read is not reported: the batch may have ended before it wrote anything, and the
// callers work with whatever text there is.
std::string Slurp(const std::string& path) {
  std::string text, message;
  ReadOrdinaryFile(path, 64u << 20, text, message);
  return text;
}

// What the last screen a batch wrote says (a program waited there for a key that never came, or
// ended on an error): "PROGRAM: text", the text its row 25 when that holds a message, else the
// rows above it.
std::string LastScreenText(const std::string& screens) {
  // Each screen starts with a line "--- PROGRAM ...". The last one at the start of a line is
  // wanted; the plain search serves a text whose only such line is its first.
  const size_t at = screens.rfind("\n--- ") == std::string::npos ? screens.rfind("--- ")
                                                                 : screens.rfind("\n--- ") + 1;
  if (at == std::string::npos) return {};
  std::vector<std::string> rows;
  size_t from = screens.find('\n', at);
  const std::string head = screens.substr(at + 4, screens.find(' ', at + 4) - at - 4);
  while (from != std::string::npos && rows.size() < 25) {
    const size_t end = screens.find('\n', from + 1);
    std::string row = screens.substr(from + 1, end == std::string::npos ? end : end - from - 1);
    // Keep the characters of text; braille cells (a chart's dots) and frames go.
    std::string kept;
    for (size_t i = 0; i < row.size();) {
      // The first byte of a UTF-8 character gives its length. A character of several bytes becomes
      // one blank, so the three bytes of a braille cell do not turn into three blanks.
      const unsigned char ch = static_cast<unsigned char>(row[i]);
      const size_t len = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
      kept += len == 1 ? row.substr(i, 1) : " ";
      i += len;
    }
    const size_t a = kept.find_first_not_of(' ');
    rows.push_back(a == std::string::npos ? ""
                                          : kept.substr(a, kept.find_last_not_of(' ') + 1 - a));
    from = end;
  }
  std::string reason;
  if (rows.size() == 25 && !rows[24].empty()) {
    // The message and the keys it offers ("<F10> RETRY  <F2> NOT PRINTED"), not what the row
    // still shows of the screen behind it.
    const std::string& row = rows[24];
    // Pieces are parted by two or more blanks. The first is kept, and further ones while they
    // start with "<": "NO PAPER  <F10> RETRY  OLD TEXT" gives "NO PAPER  <F10> RETRY".
    for (size_t at = 0; at != std::string::npos;) {
      const size_t gap = row.find("  ", at);
      reason += row.substr(at, gap == std::string::npos ? gap : gap - at);
      at = gap == std::string::npos ? gap : row.find_first_not_of(' ', gap);
      if (at == std::string::npos || row[at] != '<') break;
      reason += "  ";
    }
  } else {
    // Indexes 19 to 23 are the screen's rows 20 to 24.
    for (size_t r = 19; r < rows.size() && r < 24; ++r)
      if (!rows[r].empty()) reason += (reason.empty() ? "" : "  ") + rows[r];
  }
  return head + ": " + (reason.empty() ? "(no message on its screen)" : reason);
}

// The batch's program, while it runs: the signals that end this program end it too.
volatile pid_t batchChild = 0;

// Passes the signal on without ending this process, so that Batch still collects the child,
// removes the folder and reports why the batch stopped.
void PassSignalOn(int signal) {
  if (batchChild > 0) ::kill(batchChild, signal);
}

// Runs StartBatch in a child and judges the result from three things: its exit status, its page
// list and its last screen. Status 0 needs a complete list, a child that exited with 0 and output
// that could be flushed.
int Batch(const CommandLine& line) {
  if (line.operands.size() != 1) return Misuse("--batch takes the study alone: STUDY.CSV --batch");
  if (line.Has("--block")) return Misuse("--batch takes no --block");
  std::string printer = line.Value("--batch");
  if (line.Has("--printer")) {
    if (!printer.empty()) return Misuse("give the printer once: --batch PRINTER or --printer SPEC");
    printer = line.Value("--printer");
    if (printer.empty()) return Misuse("--printer needs a printer");
  }
  const std::string& file = line.operands[0];
  Study study;
  std::string message;
  if (!ReadStudyFile(file, study, message, kKeepNoSamples)) return Refuse(message);
  if (study.characteristics.empty()) return Refuse(file + ": no characteristic to report");
  // The data manager finds the study again in the working folder after each characteristic.
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // A bare file name has an empty parent path, hence ".". Comparing resolved paths lets "./A.CSV"
  // or a link to the working folder through.
  if (RealFolder(folder.empty() ? "." : folder.string()) != RealFolder("."))
    return Refuse(file + ": a batch reports on a study of the working folder");

  // A private folder for the batch's list of pages and its screens.
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp writes the name it chose over the XXXXXX, so dir holds the real folder afterwards.
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/chartmgr-batch-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr)
    return Refuse(dir + ": " + std::string(ErrorText(ErrorFromErrno(errno))));
  const std::string pages = dir + "/pages", screens = dir + "/screens";
  const int made = ::open(pages.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (made >= 0) ::close(made);
  // Output still buffered at the fork would be written twice, once by each process.
  std::fflush(nullptr);
  // A page file that could not be made takes the same way as a failed fork, so the folder is still
  // removed below.
  const pid_t child = made < 0 ? -1 : ::fork();
  if (child == 0) {
    // The batch: the programs as ever, headless and without keys, printing to the printer asked.
    ::setenv("SUITE_DISPLAY", "headless", 1);
    ::setenv("SUITE_SCREEN", screens.c_str(), 1);
    ::setenv(kBatchPagesVariable, pages.c_str(), 1);
    if (!printer.empty()) ::setenv("SUITE_PRINTER", printer.c_str(), 1);
    ::unsetenv("SUITE_SHARED");
    ::unsetenv("SUITE_SCREEN_COLOURS");
    // Descriptors 0 to 2 were filled before Batch was called, so in and out are normally 3 or
    // higher and closing them leaves 0 and 1 open. Standard error stays as it was, for the child's
    // own messages.
    const int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(2);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::close(in);
    ::close(out);
    std::exit(RunProgram("CHARTMGR", [&](Program& p) { StartBatch(p, study); }));
  }
  int status = -1;
  if (child > 0) {
    // Set before the handlers are installed, so that they find the child to signal.
    batchChild = child;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, PassSignalOn);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Once the child is collected its number may go to another process, which a late signal must
    // not reach.
    batchChild = 0;
  }
  // Both files have to be read before the folder goes.
  const BatchList list = ReadBatchList(Slurp(pages));
  const std::string screen = LastScreenText(Slurp(screens));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (child < 0) return Refuse("the batch cannot be started: " + std::string(std::strerror(errno)));

  // The pages are listed for a stopped batch too, so the user sees how far it came.
  for (size_t k = 0; k < list.pages.size(); ++k)
    std::printf("PAGE %zu: CHARACTERISTIC %d, %s\n", k + 1, list.pages[k].characteristic,
                list.pages[k].name.c_str());
  const bool exited = WIFEXITED(status);
  if (list.complete && exited && WEXITSTATUS(status) == 0) {
    std::printf("%s\n", list.text.c_str());
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  // Sends the page lines out before the reason, which goes to standard error.
  std::fflush(stdout);
  // The headless backend ends a program that waits for a key with status 3 when no key comes.
  constexpr int kWaitedForAKey = 3;
  std::string why;
  if (list.ended) {
    why = list.text;
  } else if (exited && WEXITSTATUS(status) == kWaitedForAKey && !screen.empty()) {
    // The text is put in at the first colon: "SPCVIEW: NO PAPER" becomes "SPCVIEW waited for a
    // key: NO PAPER".
    why =
        screen.substr(0, screen.find(':')) + " waited for a key" + screen.substr(screen.find(':'));
  } else {
    why = exited ? "ended with status " + std::to_string(WEXITSTATUS(status))
                 : "ended by signal " + std::to_string(WTERMSIG(status));
    if (!screen.empty()) why += " (" + screen + ")";
  }
  return Refuse(file + ": the batch stopped: " + why);
}

}  // namespace

// Options that need another one are refused before any mode starts. The descriptors are filled
// just for the modes, so the interactive start finds them as they were.
std::optional<int> RunCommandLineMode(int argc, char** argv) {
  CommandLine line;
  if (std::optional<int> status = ReadCommandLine(argc, argv, Spec(), line)) return status;
  if ((line.Has("--write-block") + line.Has("--batch") + line.Has("--add")) > 1)
    return Misuse("--write-block, --batch and --add are three modes: give one");
  for (const char* option : {"--date", "--time", "--comment"})
    if (line.Has(option) && !line.Has("--add"))
      return Misuse(std::string(option) + " goes with --add");
  if (line.Has("--first") && !line.Has("--write-block"))
    return Misuse("--first goes with --write-block");
  if (line.Has("--printer") && !line.Has("--batch")) return Misuse("--printer goes with --batch");
  if (line.Has("--write-block")) {
    FillStandardDescriptors();
    return WriteBlock(line);
  }
  if (line.Has("--batch")) {
    FillStandardDescriptors();
    return Batch(line);
  }
  if (line.Has("--add")) {
    FillStandardDescriptors();
    if (line.operands.size() != 2)
      return Misuse("--add needs the study and the characteristic: STUDY.CSV N");
    const std::string date = line.Value("--date"), time = line.Value("--time");
    const int n = ToNumber(line.operands[1]);
    if (n < 0) {
      // Not a number: the characteristic is named as it was given.
      Study study;
      std::string message;
      if (!ReadStudyFile(line.operands[0], study, message, kKeepNoSamples)) return Refuse(message);
      return Refuse(line.operands[0] + ": no characteristic " + line.operands[1] +
                    " (the study has " + std::to_string(study.characteristics.size()) + ")");
    }
    // A null pointer tells an option that was not given from one given with an empty value.
    return AddFromCommandLine(line.operands[0], n, line.Value("--add"),
                              line.Has("--date") ? &date : nullptr,
                              line.Has("--time") ? &time : nullptr, line.Value("--comment"));
  }
  return std::nullopt;
}

}  // namespace suite::chartmgr
