/*
 * Runs the suite's programs for end-to-end tests and turns what they leave behind into values a
 * test can check. A Workspace owns a temporary working folder; its Run builds an environment,
 * feeds the keys as standard input, forks and executes the program there, waits for it and gathers
 * screens, trace, errors and output into a RunResult. The screens arrive as text dumps, which
 * become Snapshot objects addressed by 1-based row and column. RemovePrograms and CaptureProgram
 * switch the workspace to a private copy of the program folder, so they must be called before the
 * Run they are meant to affect. The remaining helpers read captured chart blocks, find sanitizer
 * reports, make a folder read-only and question outside commands.
 */
#include "tests/harness.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "charts/chart_block_text.h"
#include "platform/core/cp437.h"
#include "platform/runtime/launcher.h"

extern char** environ;

namespace suite::test {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string. Run relies on this for files the program
// never wrote.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Splits a UTF-8 line into its characters.
std::vector<std::string> Chars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the sequence: 0xE2, as in a braille or box character, is
    // below 0xF0 and so takes 3 bytes. A sequence cut off at the end of the line is kept short, as
    // substr stops at the end.
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// A dump is a header line followed by 25 text rows and, with colours, 25 colour rows. The caller
// must pass the colours setting the program ran with: otherwise colour rows are skipped as stray
// lines, or the next screen's header is swallowed as a colour row.
std::vector<Snapshot> ParseScreens(const std::string& text, bool colours) {
  std::vector<Snapshot> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("--- ", 0) != 0) continue;
    Snapshot s;
    char name[64] = {0}, cur[8] = {0};
    // Only the four conversions are counted, so a graphics field between the cursor and the
    // closing dashes does not make the header bad.
    if (std::sscanf(line.c_str(), "--- %63s row=%d col=%d cursor=%7[a-z] ---", name, &s.row, &s.col,
                    cur) != 4)
      throw std::runtime_error("bad screen header: " + line);
    s.program = name;
    s.cursor = std::strcmp(cur, "on") == 0;
    size_t g = line.find(" graphics=");
    // The label is 10 characters long, so the value runs from g + 10 to the next space: "
    // graphics=640x200 ---" gives 640x200. A text screen has no such field and leaves the string
    // empty.
    if (g != std::string::npos) s.graphics = line.substr(g + 10, line.find(' ', g + 10) - g - 10);
    for (int r = 0; r < 25 && std::getline(in, line); ++r) s.lines.push_back(line);
    if (colours)
      for (int r = 0; r < 25 && std::getline(in, line); ++r) s.colours.push_back(line);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

// Counts in characters, not bytes, because one screen cell may take up to 4 bytes in UTF-8. A
// range that runs past the end of the row is cut short.
std::string Snapshot::Cells(int r, int c, int n) const {
  std::vector<std::string> cs = Chars(Row(r));
  std::string out;
  for (int i = c - 1; i < c - 1 + n && i < static_cast<int>(cs.size()); ++i) out += cs[i];
  return out;
}

// Each cell has two hex digits in its colour row, foreground first: column 3 is read at offset 4,
// and its background at offset 5. Without a colour dump the row lookup throws.
int Snapshot::Fg(int r, int c) const {
  return std::stoi(colours.at(r - 1).substr((c - 1) * 2, 1), nullptr, 16);
}
int Snapshot::Bg(int r, int c) const {
  return std::stoi(colours.at(r - 1).substr((c - 1) * 2 + 1, 1), nullptr, 16);
}

std::string Snapshot::Text() const {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The reference points into this result, so the RunResult must outlive it.
const Snapshot& RunResult::Last() const {
  if (screens.empty()) throw std::runtime_error("the run wrote no screen; errors: " + errors);
  return screens.back();
}

// The script fails on its first call and leaves the file failed-once as its memory; later calls
// append their input to the printed file. The failing call still reads all its input, so the
// writer sees a bad exit status and not a broken pipe.
void WriteFlakyPrinter(const Workspace& ws, const std::string& printed) {
  const std::string script = "#!/bin/sh\nif [ -e failed-once ]; then cat >> " + printed +
                             "; exit 0; fi\n: > failed-once\ncat > /dev/null\nexit 1\n";
  ws.Write("flakyprinter", script);
  std::filesystem::permissions(ws.PathOf("flakyprinter"), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
}

// Joins the first word of each trace line, so a trace of "A kept" and "B fresh" gives "A; B; ".
std::string ProgramsOf(const RunResult& r) {
  std::string out;
  for (const std::string& t : r.trace) out += t.substr(0, t.find(' ')) + "; ";
  return out;
}

ChartDataSet CapturedBlock(const Workspace& ws, const std::string& program) {
  ChartDataSet b;
  std::string message;
  EXPECT_TRUE(ReadChartBlock(ws.Read(program + ".block"), b, message)) << message;
  return b;
}

// The text of the bottom row without the blanks around it; a blank row gives an empty string.
std::string NoteOf(const Snapshot& s) {
  std::string row = s.Row(25);
  size_t first = row.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return row.substr(first, row.find_last_not_of(' ') + 1 - first);
}

std::string BinDir() {
  return SUITE_BIN_DIR;
}

std::string Utf8(const std::string& cp437) {
  return Cp437ScreenUtf8(cp437);
}

Workspace::Workspace() : binDir_(BinDir()) {
  // mkdtemp replaces the X's in place, so afterwards the template holds the real folder name.
  std::string tmpl = (fs::temp_directory_path() / "suite-e2e-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
}

Workspace::~Workspace() {
  // The error-code overloads keep the clean-up from throwing out of a destructor. Permissions are
  // restored on a folder before the iterator steps into it.
  std::error_code ec;
  // Tests may leave folders without write permission behind; give it back before removing.
  for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_directory(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir_, ec);
  if (!privateBin_.empty()) fs::remove_all(privateBin_, ec);
}

void Workspace::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + name);
}

// A missing file throws here, so that it cannot pass for an empty one.
std::string Workspace::Read(const std::string& name) const {
  if (!Exists(name)) throw std::runtime_error("no file " + name + " in the working folder");
  return Slurp(PathOf(name));
}

bool Workspace::Exists(const std::string& name) const {
  return fs::exists(PathOf(name));
}

void Workspace::CopyData(const std::string& name) const {
  fs::copy_file(std::string(SUITE_DATA_DIR) + "/" + name, PathOf(name),
                fs::copy_options::overwrite_existing);
}

void Workspace::RemovePrograms(std::initializer_list<std::string> names) {
  // The private folder is made once per workspace; later calls remove more programs from the same
  // one. Since binDir_ then points to it, the shared build folder keeps its programs.
  if (privateBin_.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "suite-bin-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    privateBin_ = tmpl;
    // Hard links where the file system allows them (cheap), copies otherwise: the programs find
    // each other through the folder of their own executable, so a symbolic link would not do.
    for (const auto& e : fs::directory_iterator(binDir_)) {
      std::error_code ec;
      fs::path target = fs::path(privateBin_) / e.path().filename();
      fs::create_hard_link(e.path(), target, ec);
      if (ec) fs::copy_file(e.path(), target);
    }
    binDir_ = privateBin_;
  }
  for (const auto& n : names) fs::remove(fs::path(binDir_) / n);
}

// Replaces a program with a shell script that records how it was started. Given a shared block, it
// moves the bytes to name.block and traces "name kept"; otherwise it creates name.fresh and traces
// "name fresh".
void Workspace::CaptureProgram(const std::string& name) {
  // The old file must go first: it may be a hard link to the built program, and truncating it in
  // place would overwrite the original too.
  RemovePrograms({name});
  const std::string path = binDir_ + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "#!/bin/sh\n"
         "if [ -n \"$SUITE_SHARED\" ]; then\n"
         "  cat \"$SUITE_SHARED\" > "
      << name
      << ".block && rm -f \"$SUITE_SHARED\"\n"
         "  [ -n \"$SUITE_TRACE\" ] && echo \""
      << name
      << " kept\" >> \"$SUITE_TRACE\"\n"
         "else\n"
         "  : > "
      << name
      << ".fresh\n"
         "  [ -n \"$SUITE_TRACE\" ] && echo \""
      << name
      << " fresh\" >> \"$SUITE_TRACE\"\n"
         "fi\n"
         "exit 0\n";
  // Closing flushes the script, so that a failed write shows in the check below.
  out.close();
  if (!out) throw std::runtime_error("cannot write the capture program " + name);
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
}

std::string Workspace::PutSharedBlock(const std::string& bytes) const {
  // The block folder is made where the programs run here make theirs: under the working folder.
  std::optional<std::string> xdg, tmp;
  // Copied into strings because changing the environment may invalidate what getenv returned. An
  // empty optional means the variable was not set, which is restored differently from an empty
  // value.
  if (const char* v = std::getenv("XDG_RUNTIME_DIR")) xdg = v;
  if (const char* v = std::getenv("TMPDIR")) tmp = v;
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", dir_.c_str(), 1);
  std::string path = WriteSharedBlock(SharedBlock(bytes.begin(), bytes.end()));
  if (xdg) ::setenv("XDG_RUNTIME_DIR", xdg->c_str(), 1);
  if (tmp) {
    ::setenv("TMPDIR", tmp->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  return path;
}

RunResult Workspace::Run(const std::string& program, const std::string& keys,
                         const std::map<std::string, std::string>& env,
                         const std::vector<std::string>& arguments) const {
  std::string screens = dir_ + "/.screens";
  std::string trace = dir_ + "/.trace";
  std::string errors = dir_ + "/.stderr";
  std::string output = dir_ + "/.stdout";
  // Files from an earlier run in this workspace would otherwise be read as results of this one.
  fs::remove(output);
  fs::remove(screens);
  fs::remove(trace);
  fs::remove(errors);

  // Starts from the test process's own environment, then sets or drops what would make runs
  // differ. The test's own entries are applied last and so win; an entry with an empty value
  // removes the variable.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  vars.erase("SUITE_SHARED");
  // Hand-off blocks go to a folder inside the working folder.
  vars.erase("XDG_RUNTIME_DIR");
  vars["TMPDIR"] = dir_;
  vars.erase("SUITE_PRINTER");
  vars.erase("SUITE_SCREEN_COLOURS");
  vars["SUITE_DISPLAY"] = "headless";
  vars["SUITE_SCREEN"] = screens;
  vars["SUITE_TRACE"] = trace;
  vars["SUITE_DATE"] = "12-23-2026";
  // In sanitizer builds, what curses keeps for the whole process is not a leak of the program.
  if (!vars.count("LSAN_OPTIONS"))
    vars["LSAN_OPTIONS"] =
        "suppressions=" + std::string(SUITE_SOURCE_DIR) + "/tests/lsan_curses.supp";
  for (const auto& [k, v] : env) {
    if (v.empty())
      vars.erase(k);
    else
      vars[k] = v;
  }
  // Under a file-size limit the screens come through a pipe: a file of them would pass the limit.
  const bool screensByPipe = fileSizeLimit_ >= 0;
  // With no screen file named, the dumps are read from standard output, which is the pipe in this
  // case. RunResult's output then stays empty.
  if (screensByPipe) vars.erase("SUITE_SCREEN");
  bool colours = vars.count("SUITE_SCREEN_COLOURS") && vars["SUITE_SCREEN_COLOURS"] == "1";
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // The pointers are taken only once all strings are in place, since a growing vector would move
  // them.
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::string keysFile = dir_ + "/.keys";
  {
    // The inner block closes the stream, so the keys are on disk before the child opens the file.
    std::ofstream k(keysFile, std::ios::binary | std::ios::trunc);
    k << keys;
  }
  // A program named by its path (a test-only program) runs from there under its file name.
  std::string path = program[0] == '/' ? program : binDir_ + "/" + program;
  // Without a slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole name.
  std::string name = program.substr(program.rfind('/') + 1);
  int screenPipe[2] = {-1, -1};
  if (screensByPipe && ::pipe(screenPipe) != 0) throw std::runtime_error("pipe failed");
  // The terminal for the standard output: the parent holds its far end and drops what comes.
  int terminal = -1, terminalEnd = -1;
  if (terminalOutput_) {
    terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
      throw std::runtime_error("no pseudo-terminal");
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(terminal, TIOCSWINSZ, &size);
    // The child's copy on descriptor 1 survives the exec, while this descriptor closes itself. The
    // terminal can therefore report its end once the programs are gone.
    terminalEnd = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminalEnd < 0) throw std::runtime_error("no pseudo-terminal");
  }
  constexpr uid_t kNobody = 65534;
  // Root passes permission checks, so a test about refused access needs another user. When the
  // tests do not run as root there is nothing to drop.
  const bool dropPrivileges = unprivileged_ && ::geteuid() == 0;
  if (dropPrivileges) {
    if (::chown(dir_.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
    // lchown changes a symbolic link itself, so a link's target outside the folder keeps its
    // owner.
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      if (::lchown(e.path().c_str(), kNobody, kNobody) != 0)
        throw std::runtime_error("chown failed");
  }
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Failures in the child end with _exit, which skips the exit handlers and buffered output
    // copied from the test process. Status 126 means the setup failed, 127 that the program could
    // not be executed.
    if (::chdir(dir_.c_str()) != 0) _exit(126);
    int in = ::open(keysFile.c_str(), O_RDONLY);
    int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = screensByPipe      ? screenPipe[1]
              : terminalEnd >= 0 ? terminalEnd
                                 : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || err < 0 || out < 0) _exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::alarm(30);  // a program that hangs fails its test instead of the whole run
    if (fileSizeLimit_ >= 0) {
      struct rlimit limit = {static_cast<rlim_t>(fileSizeLimit_),
                             static_cast<rlim_t>(fileSizeLimit_)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (dropPrivileges) {
      // The order matters: once the user id is given up, the process may no longer change its
      // groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        _exit(126);
      // Checked as the new user, who may be unable to reach the build folder. The separate status
      // lets a test tell this from a failure of the program.
      if (::access(path.c_str(), X_OK) != 0) _exit(kCannotRunUnprivileged);
    }
    std::vector<char*> argv{const_cast<char*>(name.c_str())};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  std::string piped;
  // The parent must close its copies of the writing ends, or the loop below would never see the
  // end of the data.
  if (screensByPipe) ::close(screenPipe[1]);
  if (terminalEnd >= 0) ::close(terminalEnd);
  // Both read side by side until the programs have closed them (the terminal then reads as an
  // error), so that neither fills up and stalls them.
  for (int open = screensByPipe + (terminal >= 0); open > 0;) {
    pollfd fds[2];
    nfds_t n = 0;
    // Only descriptors still open are polled; a closed one is set to -1 and drops out of the next
    // round.
    if (screenPipe[0] >= 0) fds[n++] = {screenPipe[0], POLLIN, 0};
    if (terminal >= 0) fds[n++] = {terminal, POLLIN, 0};
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t k = 0; k < n; ++k) {
      if (fds[k].revents == 0) continue;
      char buf[8192];
      ssize_t got = ::read(fds[k].fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      // Screen data is kept and terminal output is discarded. Zero bytes, or an error other than
      // an interruption, falls through and closes the descriptor.
      if (got > 0) {
        if (fds[k].fd == screenPipe[0]) piped.append(buf, static_cast<size_t>(got));
        continue;
      }
      ::close(fds[k].fd);
      (fds[k].fd == screenPipe[0] ? screenPipe[0] : terminal) = -1;
      --open;
    }
  }
  int ws = 0;
  while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  RunResult r;
  // A death by signal is reported as shells do, as 128 plus the signal: a program ended by the
  // 30-second alarm (SIGALRM, 14) gives 142.
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  r.screens = ParseScreens(screensByPipe ? piped : Slurp(screens), colours);
  std::istringstream t(Slurp(trace));
  for (std::string line; std::getline(t, line);) r.trace.push_back(line);
  r.errors = Slurp(errors);
  if (!screensByPipe) r.output = Slurp(output);
  // A fault a sanitizer found in any program of the run fails the test, whatever the program's
  // status was (a handler may have ended it with the status the test expects).
  if (std::string report = SanitizerReport(r.errors); !report.empty()) {
    ADD_FAILURE() << program << " (or a program it started) wrote a sanitizer report:\n" << report;
  }
  return r;
}

// Returns up to 4000 bytes from the start of the line holding a mark, so that a source position
// before "runtime error: " is included. Marks are tried in list order, not in order of appearance;
// an empty string means none was found.
std::string SanitizerReport(const std::string& errors) {
  static const char* const kMarks[] = {
      "ERROR: AddressSanitizer",  "ERROR: LeakSanitizer",
      "runtime error: ",          "SUMMARY: UndefinedBehaviorSanitizer",
      "WARNING: MemorySanitizer", "ThreadSanitizer"};
  for (const char* mark : kMarks) {
    size_t at = errors.find(mark);
    if (at == std::string::npos) continue;
    size_t start = errors.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return errors.substr(start, 4000);
  }
  return "";
}

bool MakeReadOnlyFileSystem(const std::string& dir) {
  // Done once per process, on the first call. The private mount namespace keeps the mounts made
  // here from showing in the rest of the system; without the privilege for it the function returns
  // false.
  static const bool isolated = ::unshare(CLONE_NEWNS) == 0 &&
                               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  // Two steps are needed because Linux ignores the read-only flag when a bind mount is first made;
  // the remount then applies it to this mount alone.
  return isolated && ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// Collects standard output only. The exit status is not looked at, so a command that fails without
// printing gives an empty string.
std::string CommandOutput(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

int PdfPageCount(const std::string& path) {
  std::smatch m;
  const std::string info = CommandOutput("pdfinfo '" + path + "' 2>/dev/null");
  // A line such as "Pages:   3" gives 3. The result is -1 when pdfinfo is not installed or cannot
  // read the file, as no such line is printed.
  return std::regex_search(info, m, std::regex("Pages: +([0-9]+)")) ? std::stoi(m[1]) : -1;
}

}  // namespace suite::test
