#include "platform/files/atomic_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/file_names.h"

namespace suite {

namespace {

constexpr size_t kWriteChunk = 8192;

// Where a save through a name lands: the name renamed over (links at its end followed) and, when
// a file is there already, its state.
struct ReplaceTarget {
  std::string path;
  bool exists = false;
  struct stat st {};
};

bool IsStickyAndWorldWritable(const struct stat& folder) {
  return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Follows the links at the end of the name as opening it would, with the system's rule for
// shared folders: a link in a sticky world-writable folder (/tmp) is followed only by its owner
// or when the folder's owner owns it too; anything else could send the file of one user where
// another chose. Only a plain file is replaced: renaming over a device or a pipe would put a
// plain file in its place. An existing file must be one the user could open for writing.
ReplaceTarget ResolveReplaceTarget(const std::string& path, std::string_view place) {
  CheckName(path, place);
  ReplaceTarget target;
  target.path = path;
  for (int links = 0;; ++links) {
    if (::lstat(target.path.c_str(), &target.st) != 0) {
      if (errno != ENOENT) RaisePathError(errno, target.path, place);
      if (!IsFolder(FolderOf(target.path))) RaiseError(kErrPathNotFound, place);
      break;
    }
    if (!S_ISLNK(target.st.st_mode)) {
      target.exists = true;
      break;
    }
    if (links == 40) RaiseError(ErrorFromErrno(ELOOP), place);
    const std::string folder = FolderOf(target.path);
    struct stat folderSt;
    if (::stat(folder.c_str(), &folderSt) == 0 && IsStickyAndWorldWritable(folderSt) &&
        target.st.st_uid != ::geteuid() && target.st.st_uid != folderSt.st_uid) {
      RaiseError(kErrPermissionDenied, place);
    }
    std::string link(PATH_MAX, '\0');
    ssize_t n = ::readlink(target.path.c_str(), link.data(), link.size());
    if (n <= 0) RaisePathError(errno, target.path, place);
    link.resize(static_cast<size_t>(n));
    target.path = link[0] == '/' ? link : JoinFolder(folder, link);
  }
  std::string base = BaseOf(target.path);
  if (base.empty() || base == "." || base == "..") RaiseError(kErrBadFileName, place);
  if (!target.exists) return target;
  if (!S_ISREG(target.st.st_mode)) RaiseError(kErrPathFileAccess, place);
  // The trial: the file opened for writing as it stands, so that the system's own checks
  // (permissions, read-only mounts) refuse what writing in place would be refused.
  int fd;
  do {
    fd = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaisePathError(errno, target.path, place);
  struct stat opened;
  bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == target.st.st_dev &&
              opened.st_ino == target.st.st_ino;
  ::close(fd);
  if (!same) RaiseError(kErrPathFileAccess, place);  // it changed under us
  return target;
}

// The temporary files of one target: ".NAME.XXXXXX.tmp" beside it.
constexpr std::string_view kTempSuffix = ".tmp";
constexpr size_t kTempRandom = 6;

std::string TempPattern(const std::string& target) {
  const std::string base = BaseOf(target);
  return target.substr(0, target.size() - base.size()) + "." + base + "." +
         std::string(kTempRandom, 'X') + std::string(kTempSuffix);
}

// A writer holds a lock on its temporary file until it is renamed or removed; a temporary file
// of this target that nobody holds was left by a program that was killed, and goes.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = "." + BaseOf(target) + ".";
  const size_t length = prefix.size() + kTempRandom + kTempSuffix.size();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() != length || name.substr(0, prefix.size()) != prefix ||
        name.substr(length - kTempSuffix.size()) != kTempSuffix) {
      continue;
    }
    int fd = ::openat(::dirfd(dir), entry->d_name,
                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// The temporary file of the save in progress, removed when a signal ends the program. One save at
// a time is covered (the programs never run two at once).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
char gSaveTemp[PATH_MAX];
volatile sig_atomic_t gSaveTempSet = 0;
struct sigaction gBeforeSave[NSIG];
bool gSaveHandlers[NSIG];

void OnSignalDuringSave(int sig) {
  int savedErrno = errno;
  if (gSaveTempSet) ::unlink(gSaveTemp);
  gSaveTempSet = 0;
  // Then the signal goes on to what handled it before (the terminal's restoring, or the end).
  ::sigaction(sig, &gBeforeSave[sig], nullptr);
  gSaveHandlers[sig] = false;
  ::raise(sig);
  errno = savedErrno;
}

bool GuardTemporary(const std::string& temp) {
  if (gSaveTempSet || temp.size() >= sizeof gSaveTemp) return false;
  std::memcpy(gSaveTemp, temp.c_str(), temp.size() + 1);
  gSaveTempSet = 1;
  for (int sig : kEndingSignals) {
    struct sigaction before {};
    if (::sigaction(sig, nullptr, &before) != 0) continue;
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) continue;
    struct sigaction guard {};
    guard.sa_handler = OnSignalDuringSave;
    sigemptyset(&guard.sa_mask);
    for (int other : kEndingSignals) sigaddset(&guard.sa_mask, other);
    gBeforeSave[sig] = before;
    gSaveHandlers[sig] = true;
    ::sigaction(sig, &guard, nullptr);
  }
  return true;
}

void ReleaseTemporary() {
  sigset_t all, old;
  sigemptyset(&all);
  for (int sig : kEndingSignals) sigaddset(&all, sig);
  ::pthread_sigmask(SIG_BLOCK, &all, &old);
  gSaveTempSet = 0;
  for (int sig : kEndingSignals) {
    if (gSaveHandlers[sig]) ::sigaction(sig, &gBeforeSave[sig], nullptr);
    gSaveHandlers[sig] = false;
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void CheckCanReplace(const std::string& path) {
  constexpr std::string_view kPlace = "open file";
  ReplaceTarget target = ResolveReplaceTarget(path, kPlace);
  if (::faccessat(AT_FDCWD, FolderOf(target.path).c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    RaisePathError(errno, target.path, kPlace);
}

AtomicTextWriter::~AtomicTextWriter() {
  Discard();
}

void AtomicTextWriter::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (guarded_) ReleaseTemporary();
  guarded_ = false;
  temp_.clear();
  pending_.clear();
  written_ = 0;
}

void AtomicTextWriter::Open(const std::string& path) {
  constexpr std::string_view kPlace = "open file";
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, kPlace);
  ReplaceTarget target = ResolveReplaceTarget(path, kPlace);
  RemoveStaleTemporaries(target.path);

  std::string temp = TempPattern(target.path);
  // Signals that end the program are held until the name is known to the handler.
  sigset_t ending, old;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  ::pthread_sigmask(SIG_BLOCK, &ending, &old);
  int fd = ::mkostemps(temp.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC);
  int err = errno;
  if (fd >= 0) {
    ::flock(fd, LOCK_EX | LOCK_NB);
    guarded_ = GuardTemporary(temp);
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (fd < 0) RaisePathError(err, target.path, kPlace);

  // Best effort, where the user may set them: the owner and group of the replaced file (a change
  // of owner clears the set-id bits, so the mode comes after), then its mode.
  mode_t mode;
  if (target.exists) {
    if (::fchown(fd, target.st.st_uid, target.st.st_gid) != 0) {
      [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), target.st.st_gid);
    }
    mode = target.st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  fd_ = fd;
  path_ = target.path;
  temp_ = temp;
  pending_.clear();
  written_ = 0;
}

void AtomicTextWriter::Write(std::string_view text) {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, "write file");
  pending_ += text;
  written_ += static_cast<long>(text.size());
  if (pending_.size() < kWriteChunk) return;
  int err = WriteAll(fd_, pending_);
  pending_.clear();
  if (err != 0) {
    Discard();
    RaiseError(ErrorFromErrno(err), "write file");
  }
}

void AtomicTextWriter::Patch(long offset, std::string_view bytes) {
  constexpr std::string_view kPlace = "patch file";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  if (offset < 0 || offset > written_ || static_cast<long>(bytes.size()) > written_ - offset) {
    RaiseError(kErrIllegalFunctionCall, kPlace);
  }
  int err = WriteAll(fd_, pending_);
  pending_.clear();
  while (err == 0 && !bytes.empty()) {
    ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno != EINTR) err = errno;
      continue;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  if (err != 0) {
    Discard();
    RaiseError(ErrorFromErrno(err), kPlace);
  }
}

void AtomicTextWriter::Commit() {
  constexpr std::string_view kPlace = "close file";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  int err = WriteAll(fd_, pending_);
  pending_.clear();
  if (err == 0 && ::fsync(fd_) != 0 && errno != EINVAL) err = errno;
  int closeErr = CloseFd(fd_);
  fd_ = -1;
  if (err == 0) err = closeErr;
  if (err == 0 && ::rename(temp_.c_str(), path_.c_str()) != 0) err = errno;
  if (err != 0) {
    Discard();
    RaiseError(ErrorFromErrno(err), kPlace);
  }
  temp_.clear();
  if (guarded_) ReleaseTemporary();
  guarded_ = false;
  written_ = 0;
  // Make the new name itself durable; a failure here loses nothing already in place.
  int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace suite
