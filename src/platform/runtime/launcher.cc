#include "platform/runtime/launcher.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/terminal/backend.h"

extern char** environ;

#ifdef SUITE_COVERAGE
extern "C" void __gcov_dump(void);
extern "C" void __gcov_reset(void);
#endif

namespace suite {
namespace {

// In a coverage build the counts so far are written before exec replaces the process (which runs
// no exit handlers); after a failed exec they start again from zero, so that the end of the
// program adds only what came after. Nothing in other builds.
void WriteCoverageCounts() {
#ifdef SUITE_COVERAGE
  __gcov_dump();
#endif
}
void RestartCoverageCounts() {
#ifdef SUITE_COVERAGE
  __gcov_reset();
#endif
}

// A program name: letters, digits, "_" and "-", at most 64 of them.
bool IsProgramName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// Where the folders of shared blocks are made: XDG_RUNTIME_DIR, else TMPDIR, else /tmp.
std::string BlockFolderBase() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* base = std::getenv(variable);
    if (base != nullptr && *base == '/') return base;
  }
  return "/tmp";
}

std::string BlockFolderPrefix() {
  return BlockFolderBase() + "/statsuite-" + std::to_string(::geteuid());
}
constexpr size_t kFreshFolderRandom = 6;

// A real folder (not a link) of this user that nobody else can enter or read.
bool IsPrivateFolder(const std::string& dir) {
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

// A folder that holds shared blocks: "statsuite-UID" in the base, or a fresh one beside it
// ("statsuite-UID-XXXXXX"), private to this user.
bool IsBlockFolder(const std::string& dir) {
  const std::string prefix = BlockFolderPrefix();
  bool named = dir == prefix || (dir.size() == prefix.size() + 1 + kFreshFolderRandom &&
                                 dir.compare(0, prefix.size() + 1, prefix + "-") == 0);
  return named && IsPrivateFolder(dir);
}

// The private folder that holds shared blocks between two programs: owned by this user, mode 0700.
// When the fixed name is not usable (another user made it first, or it is not private), a fresh
// folder beside it made under a name nobody can know in advance, or one made so before.
std::string SharedFolder() {
  const std::string fixed = BlockFolderPrefix();
  if (::mkdir(fixed.c_str(), 0700) != 0 && errno != EEXIST && errno != EACCES)
    RaiseError(ErrorFromErrno(errno), "shared block folder");
  if (IsPrivateFolder(fixed)) return fixed;
  const std::string base = BlockFolderBase();
  const std::string freshPrefix = fixed.substr(base.size() + 1) + "-";
  if (DIR* folder = ::opendir(base.c_str())) {
    std::string found;
    while (struct dirent* entry = ::readdir(folder)) {
      std::string name = entry->d_name;
      if (name.size() == freshPrefix.size() + kFreshFolderRandom &&
          name.compare(0, freshPrefix.size(), freshPrefix) == 0 &&
          IsPrivateFolder(base + "/" + name)) {
        found = base + "/" + name;
        break;
      }
    }
    ::closedir(folder);
    if (!found.empty()) return found;
  }
  std::string fresh = fixed + "-" + std::string(kFreshFolderRandom, 'X');
  if (::mkdtemp(fresh.data()) == nullptr) RaiseError(ErrorFromErrno(errno), "shared block folder");
  return fresh;
}

// The file of the block this program was started with, removed once it is no longer needed.
std::string gIncomingBlock;

// The same name for the signal handlers, so that a program ended by Ctrl+C, SIGTERM or SIGHUP
// takes its block with it; the handlers before are called on after it.
constexpr int kBlockEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
char gBlockPath[PATH_MAX];
volatile sig_atomic_t gBlockPathSet = 0;
struct sigaction gBeforeBlock[NSIG];
bool gBlockHandlers[NSIG];

void OnSignalWithBlock(int sig) {
  const int savedErrno = errno;
  if (gBlockPathSet) ::unlink(gBlockPath);
  gBlockPathSet = 0;
  ::sigaction(sig, &gBeforeBlock[sig], nullptr);
  gBlockHandlers[sig] = false;
  ::raise(sig);
  errno = savedErrno;
}

void GuardIncomingBlock(const std::string& path) {
  if (path.size() >= sizeof gBlockPath) return;
  std::memcpy(gBlockPath, path.c_str(), path.size() + 1);
  gBlockPathSet = 1;
  for (int sig : kBlockEndingSignals) {
    if (gBlockHandlers[sig]) continue;
    struct sigaction before {};
    if (::sigaction(sig, nullptr, &before) != 0) continue;
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) continue;
    struct sigaction guard {};
    guard.sa_handler = OnSignalWithBlock;
    sigemptyset(&guard.sa_mask);
    for (int other : kBlockEndingSignals) sigaddset(&guard.sa_mask, other);
    gBeforeBlock[sig] = before;
    gBlockHandlers[sig] = true;
    ::sigaction(sig, &guard, nullptr);
  }
}

// Blocks in the folder that no program will take any more: "block-N" of this user whose program
// N has ended (killed before it could remove its block, by a signal the handlers could not
// catch). A process that still runs, or one of another user, keeps its block.
void RemoveLeftBlocks(const std::string& dir) {
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return;
  while (struct dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= 6 || name.substr(0, 6) != "block-" || name.size() > 6 + 9) continue;
    const std::string_view digits = name.substr(6);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const long pid = std::strtol(std::string(digits).c_str(), nullptr, 10);
    if (pid <= 1 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
  }
  ::closedir(folder);
}

// Checks that the program can be started, raising the error a start would give.
std::string CheckedProgramPath(const std::string& folder, const std::string& name) {
  if (!IsProgramName(name)) RaiseError(kErrBadFileName, "start " + name);
  // Never the working folder: a file planted among the data would run.
  if (folder.empty()) RaiseError(kErrPathNotFound, "start " + name + ": program folder unknown");
  std::string path = folder + "/" + name;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int code = ErrorFromErrno(errno);
    if (errno == ENOENT && ::access(folder.c_str(), F_OK) != 0) code = kErrPathNotFound;
    RaiseError(code, "start " + name);
  }
  if (!S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0)
    RaiseError(kErrPermissionDenied, "start " + name);
  return path;
}

}  // namespace

std::string WriteSharedBlock(const SharedBlock& block) {
  std::string dir = SharedFolder();
  // The temporary file of a block is held locked until it is renamed; one nobody holds was left
  // by a program killed half-way, and goes.
  constexpr std::string_view kTempPrefix = ".block-";
  const std::string pattern = std::string(kTempPrefix) + "XXXXXX";
  RemoveStaleTemporaries(dir, [&](std::string_view name) {
    return name.size() == pattern.size() && name.substr(0, kTempPrefix.size()) == kTempPrefix;
  });
  RemoveLeftBlocks(dir);
  std::string temp = dir + "/" + pattern;
  int fd = MakeLockedTemporary(temp, 0);
  if (fd < 0) RaiseError(ErrorFromErrno(errno), "shared block");
  ::fchmod(fd, 0600);
  std::string final = dir + "/block-" + std::to_string(::getpid());
  int err =
      WriteAll(fd, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
  if (err == 0 && ::rename(temp.c_str(), final.c_str()) != 0) err = errno;
  ::close(fd);
  if (err != 0) {
    ::unlink(temp.c_str());
    RaiseError(ErrorFromErrno(err), "shared block");
  }
  return final;
}

std::string ProgramFolderOf(const std::string& executable, const char* argv0) {
  std::string path = executable;
  if (path.empty() || path[0] != '/') path = argv0 != nullptr ? argv0 : "";
  if (path.empty() || path[0] != '/') return "";
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ProgramFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string executable = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  return ProgramFolderOf(executable, program_invocation_name);
}

// Out of line, so that the class's destructors and table live in this object alone (a coverage
// build's counts of this file then merge across every program and test that links it).
ExecProgramStarter::~ExecProgramStarter() = default;

bool ExecProgramStarter::Exists(const std::string& name) {
  std::string folder = folder_.empty() ? ProgramFolder() : folder_;
  return Trap([&] { CheckedProgramPath(folder, name); }) == 0;
}

void ExecProgramStarter::Start(Backend& backend, const std::string& name,
                               const std::optional<SharedBlock>& block) {
  StartProgramIn(folder_.empty() ? ProgramFolder() : folder_, backend, name, block);
}

namespace {

ExecProgramStarter& RealStarter() {
  static ExecProgramStarter real;
  return real;
}

// The starter of the program a backend serves: the one put on it, else the real one.
ProgramStarter& StarterOf(Backend& backend) {
  ProgramStarter* starter = backend.programStarter();
  return starter != nullptr ? *starter : RealStarter();
}

}  // namespace

ScopedProgramStarter::ScopedProgramStarter(Backend& backend, ProgramStarter& starter)
    : backend_(backend), previous_(backend.programStarter()) {
  backend.SetProgramStarter(&starter);
}

ScopedProgramStarter::~ScopedProgramStarter() {
  backend_.SetProgramStarter(previous_);
}

bool ProgramExists(const std::string& name) {
  return RealStarter().Exists(name);
}

bool ProgramExists(Backend& backend, const std::string& name) {
  return StarterOf(backend).Exists(name);
}

void StartProgram(Backend& backend, const std::string& name,
                  const std::optional<SharedBlock>& block) {
  StarterOf(backend).Start(backend, name, block);
  std::abort();  // a starter that returned broke its promise
}

void StartProgramIn(const std::string& folder, Backend& backend, const std::string& name,
                    const std::optional<SharedBlock>& block) {
  std::string path = CheckedProgramPath(folder, name);
  std::string blockPath;
  if (block) {
    blockPath = WriteSharedBlock(*block);
    ::setenv("SUITE_SHARED", blockPath.c_str(), 1);
  } else {
    ::unsetenv("SUITE_SHARED");
  }
  // The block this program was given goes only now that the one it hands on is written (a
  // program started by a hand-off has the same process number, so the new block may have
  // replaced the old one under its name).
  if (!blockPath.empty() && gIncomingBlock == blockPath) gIncomingBlock.clear();
  RemoveIncomingBlock();
  std::fflush(nullptr);
  backend.HandOff();
  // The path, so that the started program knows its folder even without /proc.
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  WriteCoverageCounts();
  ::execv(path.c_str(), argv);
  int err = errno;
  RestartCoverageCounts();
  if (!blockPath.empty()) ::unlink(blockPath.c_str());
  backend.Resume();
  RaiseError(ErrorFromErrno(err), "start " + name);
}

std::optional<SharedBlock> TakeSharedBlock() {
  const char* named = std::getenv("SUITE_SHARED");
  if (!named || !*named) return std::nullopt;
  const std::string path = named;
  ::unsetenv("SUITE_SHARED");
  // Only a block another program of this user left in the private folder: a plain file of this
  // user, opened without waiting. Anything else is refused and left where it is.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  constexpr std::string_view kPlace = "shared block";
  if (!IsBlockFolder(folder) || base.compare(0, 6, "block-") != 0)
    RaiseError(kErrPermissionDenied,
               std::string(kPlace) + " " + path + " (not in the block folder)");
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) RaiseError(ErrorFromErrno(errno), kPlace);
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
    RaiseError(kErrPermissionDenied,
               std::string(kPlace) + " " + path + " (not a plain file of this user)");
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) RaiseError(ErrorFromErrno(errno), kPlace);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    ::close(fd);
    RaiseError(kErrPathFileAccess, kPlace);
  }
  std::string text;
  const int err = ReadAll(fd, text, SIZE_MAX);
  ::close(fd);
  if (err != 0) RaiseError(ErrorFromErrno(err), kPlace);
  SharedBlock block(text.begin(), text.end());
  gIncomingBlock = path;
  GuardIncomingBlock(path);
  RemoveLeftBlocks(folder);
  return block;
}

void RemoveIncomingBlock() {
  gBlockPathSet = 0;
  if (!gIncomingBlock.empty()) ::unlink(gIncomingBlock.c_str());
  gIncomingBlock.clear();
}

namespace {

// The child's program: a bare name is looked for in the program folder; empty when there is none.
std::string ChildPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const std::string folder = ProgramFolder();
  return folder.empty() ? "" : folder + "/" + name;
}

// Where a child that needs no terminal reads and writes: nothing in, its standard output into a
// pipe (when it is kept) or nowhere, its standard error into `errFd` (when it is kept) or, on a
// terminal, nowhere. A child that takes the terminal keeps the program's.
struct ChildFiles {
  int out[2] = {-1, -1};
  int errFd = -1;
};

ChildFiles PlanChildFiles(posix_spawn_file_actions_t& actions, bool takesTerminal, bool keepOutput,
                          bool keepErrors, bool headless) {
  ChildFiles files;
  if (takesTerminal) return files;
  if (keepOutput && ::pipe2(files.out, O_CLOEXEC) != 0) files.out[0] = files.out[1] = -1;
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (files.out[1] >= 0) {
    ::posix_spawn_file_actions_adddup2(&actions, files.out[1], 1);
  } else {
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (keepErrors) {
    // Into a file of no name, read once the child has ended: nothing to poll for meanwhile.
    files.errFd = ::memfd_create("child-errors", MFD_CLOEXEC);
    if (files.errFd >= 0) ::posix_spawn_file_actions_adddup2(&actions, files.errFd, 2);
  }
  if (files.errFd < 0 && !headless)
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  return files;
}

// While the child runs, Ctrl-C and Ctrl-\ belong to it: the parent ignores them and the child
// gets the default actions back.
class ChildSignals {
 public:
  ChildSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &oldInt_);
    ::sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~ChildSignals() {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  ChildSignals(const ChildSignals&) = delete;
  ChildSignals& operator=(const ChildSignals&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

// Starts the child with the default actions for Ctrl-C and Ctrl-\; 0 or the error.
int SpawnChild(pid_t& pid, const std::string& path, const std::vector<std::string>& argv,
               const posix_spawn_file_actions_t& actions) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  ::posix_spawnattr_setsigdefault(&attr, &defaults);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), environ);
  ::posix_spawnattr_destroy(&attr);
  return rc;
}

// Waits for the child to end, keeping what it writes into `outFd` (closed and set to -1 at its
// end), and asks it to stop (SIGTERM, once) when `stopAsked` says so. Returns its wait status.
int WaitForChild(pid_t pid, int& outFd, std::string* output,
                 const std::function<bool()>& stopAsked) {
  int ws = 0;
  bool ended = false, asked = false;
  while (!ended) {
    if (outFd < 0 && !stopAsked) {
      while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    pollfd p{outFd, POLLIN, 0};
    if (::poll(outFd >= 0 ? &p : nullptr, outFd >= 0 ? 1 : 0, 20) > 0) {
      char buf[4096];
      const ssize_t n = ::read(outFd, buf, sizeof buf);
      if (n > 0 && output->size() < 65536) output->append(buf, static_cast<size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        ::close(outFd);
        outFd = -1;
      }
    }
    if (::waitpid(pid, &ws, WNOHANG) == pid) ended = true;
    if (!ended && !asked && stopAsked && stopAsked()) {
      ::kill(pid, SIGTERM);
      asked = true;
    }
  }
  if (outFd >= 0) {
    // What the child wrote last, up to the limit; the rest is dropped.
    std::string rest;
    ReadAll(outFd, rest, 65536);
    output->append(rest, 0, 65536 - std::min<size_t>(65536, output->size()));
  }
  return ws;
}

// What the child wrote to its standard error (at most 4 KiB), read from `errFd`, which closes.
std::string TakeChildErrors(int errFd, bool headless) {
  std::string text;
  if (::lseek(errFd, 0, SEEK_SET) == 0) ReadAll(errFd, text, 4096);
  ::close(errFd);
  // A headless run keeps the child's messages with its own, as before.
  if (headless && !text.empty()) {
    [[maybe_unused]] ssize_t ignored = ::write(2, text.data(), text.size());
  }
  return text.substr(0, 4096);
}

}  // namespace

int RunChild(Backend& backend, const std::vector<std::string>& argv, ChildTerminal terminal,
             std::string* output, const std::function<bool()>& stopAsked, std::string* errors) {
  if (argv.empty()) return -1;
  const std::string path = ChildPath(argv[0]);
  if (path.empty()) return -1;
  std::fflush(nullptr);
  const bool takesTerminal = terminal == ChildTerminal::kTakesTerminal;
  if (takesTerminal) backend.Suspend();
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ChildFiles files = PlanChildFiles(actions, takesTerminal, output != nullptr, errors != nullptr,
                                    backend.IsHeadless());
  int status = -1;
  {
    ChildSignals signals;
    pid_t pid = -1;
    const int rc = SpawnChild(pid, path, argv, actions);
    ::posix_spawn_file_actions_destroy(&actions);
    if (files.out[1] >= 0) ::close(files.out[1]);
    if (rc == 0) {
      const int ws = WaitForChild(pid, files.out[0], output, stopAsked);
      status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    }
    if (files.out[0] >= 0) ::close(files.out[0]);
    if (files.errFd >= 0) *errors = TakeChildErrors(files.errFd, backend.IsHeadless());
  }
  if (takesTerminal) backend.Resume();
  return status;
}

void TraceStart(const std::string& name, bool keptBlock) {
  const char* trace = std::getenv("SUITE_TRACE");
  if (!trace || !*trace) return;
  int fd = ::open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line = name + (keptBlock ? " kept\n" : " fresh\n");
  ssize_t ignored = ::write(fd, line.data(), line.size());
  (void)ignored;
  ::close(fd);
}

}  // namespace suite
