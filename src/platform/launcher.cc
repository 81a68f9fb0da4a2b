/*
 * Replaces the running process with another program by execv, or runs one as a child and waits for
 * it. A shared block outlives the exec as a file in a per-user folder, its path passed in
 * SUITE_SHARED; the new program collects it with TakeSharedBlock, which clears the variable and
 * removes the file. StartProgram and ProgramExists go through the current ProgramStarter, which a
 * ScopedProgramStarter can replace for a while. Around both ways of running a program the backend
 * gives up the terminal first and is resumed if control comes back here.
 */
#include "platform/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/error.h"

extern char** environ;

namespace suite {
namespace {

// Accepts 1 to 64 letters, digits, "_" or "-". With no slash or dot allowed, a name joined to a
// folder cannot lead out of it. The cast is needed because isalnum is undefined for negative char
// values.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// The private folder that holds shared blocks between two programs: owned by this user, mode 0700.
std::string SharedFolder() {
  const char* base = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = (base && *base == '/') ? base : "/tmp";
  dir += "/statsuite-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    RaiseError(ErrorFromErrno(errno), "shared block folder");
  // A folder that already existed passes mkdir with EEXIST, so its type, owner and mode are
  // checked here. lstat does not follow a symbolic link, which therefore fails the directory test.
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) RaiseError(ErrorFromErrno(errno), "shared block folder");
  // Refuse a folder someone else made or can read: the block must stay private.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    RaiseError(kErrPermissionDenied, "shared block folder " + dir);
  return dir;
}

// Writes the block under a temporary name and renames it when complete, so the final name never
// shows half a block. Returns the final path, which holds the process id; exec keeps that id, so a
// later start in the same process replaces a file left under the name.
std::string WriteSharedBlock(const SharedBlock& block) {
  std::string dir = SharedFolder();
  std::string temp = dir + "/.block-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) RaiseError(ErrorFromErrno(errno), "shared block");
  ::fchmod(fd, 0600);
  size_t done = 0;
  while (done < block.size()) {
    // write may take only part of the data or be interrupted by a signal; the loop goes on from
    // `done` until all bytes are out.
    ssize_t n = ::write(fd, block.data() + done, block.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first, since close and unlink may change errno.
      int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      RaiseError(ErrorFromErrno(err), "shared block");
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  std::string final = dir + "/block-" + std::to_string(::getpid());
  if (::rename(temp.c_str(), final.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    RaiseError(ErrorFromErrno(err), "shared block");
  }
  return final;
}

// Checks that the program can be started, raising the error a start would give.
std::string CheckedProgramPath(const std::string& folder, const std::string& name) {
  if (!IsPlainName(name)) RaiseError(kErrBadFileName, "start " + name);
  std::string path = folder + "/" + name;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int code = ErrorFromErrno(errno);
    // ENOENT does not tell whether the program or its folder is missing, so the folder is looked
    // up separately.
    if (errno == ENOENT && ::access(folder.c_str(), F_OK) != 0) code = kErrPathNotFound;
    RaiseError(code, "start " + name);
  }
  if (!S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0)
    RaiseError(kErrPermissionDenied, "start " + name);
  return path;
}

}  // namespace

std::string ProgramFolder() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  // "/opt/bin/menu" gives "/opt/bin", and "/menu" gives "/".
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

bool ExecProgramStarter::Exists(const std::string& name) {
  std::string folder = folder_.empty() ? ProgramFolder() : folder_;
  // Runs the same check as a real start, so the two agree on what can be started; 0 means that no
  // error was raised.
  return Trap([&] { CheckedProgramPath(folder, name); }) == 0;
}

void ExecProgramStarter::Start(Backend& backend, const std::string& name,
                               const std::optional<SharedBlock>& block) {
  StartProgramIn(folder_.empty() ? ProgramFolder() : folder_, backend, name, block);
}

namespace {
ProgramStarter* currentStarter = nullptr;
}  // namespace

ProgramStarter& CurrentProgramStarter() {
  static ExecProgramStarter real;
  return currentStarter != nullptr ? *currentStarter : real;
}

// Remembers the starter in force, so scopes can nest; they must end in reverse order, and
// `starter` must outlive its scope.
ScopedProgramStarter::ScopedProgramStarter(ProgramStarter& starter) : previous_(currentStarter) {
  currentStarter = &starter;
}

ScopedProgramStarter::~ScopedProgramStarter() {
  currentStarter = previous_;
}

bool ProgramExists(const std::string& name) {
  return CurrentProgramStarter().Exists(name);
}

void StartProgram(Backend& backend, const std::string& name,
                  const std::optional<SharedBlock>& block) {
  CurrentProgramStarter().Start(backend, name, block);
  std::abort();  // a starter that returned broke its promise
}

void StartProgramIn(const std::string& folder, Backend& backend, const std::string& name,
                    const std::optional<SharedBlock>& block) {
  // Checked before anything else changes: a missing program leaves no block file behind and the
  // screen untouched.
  std::string path = CheckedProgramPath(folder, name);
  std::string blockPath;
  if (block) {
    blockPath = WriteSharedBlock(*block);
    ::setenv("SUITE_SHARED", blockPath.c_str(), 1);
  } else {
    ::unsetenv("SUITE_SHARED");
  }
  // exec discards unwritten stdio buffers, so they are flushed while this program still exists.
  std::fflush(nullptr);
  backend.HandOff();
  char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
  ::execv(path.c_str(), argv);
  // Reached only when execv failed, as success does not return. The block file has no reader then
  // and is removed, and the backend is resumed before the error is raised.
  int err = errno;
  if (!blockPath.empty()) ::unlink(blockPath.c_str());
  backend.Resume();
  RaiseError(ErrorFromErrno(err), "start " + name);
}

std::optional<SharedBlock> TakeSharedBlock() {
  const char* path = std::getenv("SUITE_SHARED");
  if (!path || !*path) return std::nullopt;
  // Copied before unsetenv, which may invalidate the pointer from getenv. Clearing the variable
  // keeps later child programs from inheriting a path that is about to vanish.
  std::string p = path;
  ::unsetenv("SUITE_SHARED");
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) RaiseError(ErrorFromErrno(errno), "shared block");
  SharedBlock block;
  unsigned char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      RaiseError(ErrorFromErrno(err), "shared block");
    }
    if (n == 0) break;
    block.insert(block.end(), buf, buf + n);
  }
  ::close(fd);
  ::unlink(p.c_str());
  return block;
}

int RunChild(Backend& backend, const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::string path = argv[0];
  // A bare name is looked up in the program folder; a path with a slash is used as given.
  if (path.find('/') == std::string::npos) path = ProgramFolder() + "/" + path;
  // These pointers refer to the strings in `argv`, which stay alive through the spawn; the list
  // must end with a null pointer.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(nullptr);
  backend.Suspend();
  // While the child runs, Ctrl-C and Ctrl-\ belong to it: the parent ignores them and the child
  // gets the default actions back.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  // Ignored signals stay ignored across exec, so the child needs these two reset explicitly.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  ::posix_spawnattr_setsigdefault(&attr, &defaults);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  // posix_spawn returns its error code directly; a non-zero result leaves the status at -1.
  int rc = ::posix_spawn(&pid, path.c_str(), nullptr, &attr, args.data(), environ);
  ::posix_spawnattr_destroy(&attr);
  int status = -1;
  if (rc == 0) {
    int ws = 0;
    while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status and also gives -1.
    status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  backend.Resume();
  return status;
}

// Tracing never disturbs the start: a file that cannot be opened or written is passed over.
// O_APPEND adds each line at the end, so successive programs can share the file.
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
