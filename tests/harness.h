// Drives the real program binaries through the headless backend: a temporary working folder, keys
// on standard input, the screens the programs wrote, the trace of program starts.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "charts/chart_data_set.h"

namespace suite::test {

struct Snapshot {
  std::string program;
  int row = 0, col = 0;
  bool cursor = false;
  std::string graphics;              // "640x200" or "720x348" on a graphics screen, else ""
  std::vector<std::string> lines;    // 25 lines, UTF-8
  std::vector<std::string> colours;  // 25 lines of 160 hex digits, when asked for
  // Row r (from 1) as UTF-8.
  const std::string& Row(int r) const { return lines.at(r - 1); }
  // The text of row r from column c (from 1), n characters (counted as code-page-437 cells).
  std::string Cells(int r, int c, int n) const;
  // Foreground and background of a cell (needs colours).
  int Fg(int r, int c) const;
  int Bg(int r, int c) const;
  std::string Text() const;  // all 25 lines, each ended by "\n"
};

// The first sanitizer report in what programs wrote to standard error (from its line on), or ""
// when there is none. Workspace::Run fails the running test when there is one.
std::string SanitizerReport(const std::string& errors);

struct RunResult {
  int status = -1;
  std::vector<Snapshot> screens;
  std::vector<std::string> trace;  // "NAME fresh" / "NAME kept" per program start
  std::string errors;              // what the programs wrote to standard error
  std::string output;              // what they wrote to standard output (screens go elsewhere)
  const Snapshot& Last() const;
};

class Workspace {
 public:
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::string& dir() const { return dir_; }
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Copies a shipped data file (EXPT.CNF, Z-TABLE, ...) from the build's data folder.
  void CopyData(const std::string& name) const;
  // From now on the programs run from a private copy of the program folder without these.
  void RemovePrograms(std::initializer_list<std::string> names);
  // From now on the programs run from a private copy of the program folder in which `name` is a
  // capture program: it keeps the block it was started with as NAME.block in the working folder
  // (NAME.fresh, empty, when it was started without one), notes its start in the trace and ends.
  void CaptureProgram(const std::string& name);
  // The folder the programs run from (the build's, or the private copy).
  const std::string& ProgramDir() const { return binDir_; }

  // Puts a hand-off block where a program started kept finds it (the private block folder, which
  // for the programs run here is inside the working folder) and returns the path SUITE_SHARED
  // names.
  std::string PutSharedBlock(const std::string& bytes) const;

  // From now on the programs run as an unprivileged user (nobody), to whom the working folder and
  // everything in it is given before each run, when the tests run as the superuser (whom file
  // permissions do not bind). A run whose programs that user cannot execute ends at once with
  // status kCannotRunUnprivileged.
  void RunUnprivileged() { unprivileged_ = true; }
  static constexpr int kCannotRunUnprivileged = 125;

  // The programs run from now on may write files of at most this many bytes (a full disk).
  void LimitFileSize(long bytes) { fileSizeLimit_ = bytes; }

  // From now on the programs' standard output is a terminal of 80 x 25 (a pseudo-terminal whose
  // output is dropped) instead of /dev/null, for runs with the terminal backend.
  void OutputToTerminal() { terminalOutput_ = true; }

  // Runs `program` headlessly in the working folder with `keys` (the key notation) on standard
  // input (a program named by an absolute path runs from there). SUITE_DATE is 12-23-2026 unless
  // `env` sets it; env entries with an empty value unset.
  RunResult Run(const std::string& program, const std::string& keys,
                const std::map<std::string, std::string>& env = {},
                const std::vector<std::string>& arguments = {}) const;

 private:
  std::string dir_;
  std::string binDir_;
  std::string privateBin_;
  long fileSizeLimit_ = -1;
  bool unprivileged_ = false;
  bool terminalOutput_ = false;
};

// Writes `flakyprinter` into the working folder: a printer command that fails the first time it
// is run and then appends what it is sent to `printed` (printed.prn unless told). Start the
// programs with SUITE_PRINTER "|flakyprinter" and the working folder first on PATH.
void WriteFlakyPrinter(const Workspace& ws, const std::string& printed = "printed.prn");

// The programs a run started, in order, each followed by "; " ("SPCVIEW; CPKVIEW; ").
std::string ProgramsOf(const RunResult& r);
// The block a capture program (Workspace::CaptureProgram) was started with, read back as the
// text form of the chart block; a test failure when it cannot be read.
ChartDataSet CapturedBlock(const Workspace& ws, const std::string& program);

// The text on row 25 without the blanks around it: the note or message standing there.
std::string NoteOf(const Snapshot& s);

// The program folder of the build.
std::string BinDir();
// Screen text as the screen shows it in UTF-8 (for building expected rows from the programs' own
// texts).
std::string Utf8(const std::string& cp437);

// Makes `dir` a read-only file system where this test and the programs it starts see it: a
// read-only bind mount in a mount namespace of the test's own, gone with the test's process.
// False where the test may not (not the superuser).
bool MakeReadOnlyFileSystem(const std::string& dir);

// What a shell command writes to its standard output (the tests' own commands: pdfinfo, qpdf).
std::string CommandOutput(const std::string& command);

// The page count pdfinfo reads from the PDF at `path`, -1 when it cannot read the file.
int PdfPageCount(const std::string& path);

}  // namespace suite::test
