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

int MakeLockedTemporary(std::string& pattern, int suffixLength) {
  const std::string original = pattern;
  // A clean-up that opened the new file before the lock was taken may hold it or have removed it;
  // then the file is left to it and another is made.
  for (int attempt = 0; attempt < 100; ++attempt) {
    pattern = original;
    int fd = ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat made, named;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &made) == 0 &&
        ::lstat(pattern.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino) {
      return fd;
    }
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

void RemoveStaleTemporaries(const std::string& folder,
                            const std::function<bool(std::string_view)>& isTemporary) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (struct dirent* entry = ::readdir(dir)) {
    if (!isTemporary(entry->d_name)) continue;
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

namespace {

constexpr size_t kWriteChunk = 8192;

// Where a save through a name lands: the name renamed over (links at its end followed) and, when
// a file is there already, its state.
struct ReplaceTarget {
  std::string path;
  bool exists = false;
  struct stat st {};
};

// Nobody the user need fear: the user and the superuser (who can change every file anyway).
bool IsTrusted(uid_t uid) {
  return uid == ::geteuid() || uid == 0;
}

// Whether a link found in `folder` may be followed: only where nobody but the user could have
// put it there. A link is made by its owner; one of the user's (or the superuser's) is theirs.
// Another user's link is followed only in a folder of the user's (or the superuser's) that no
// one else may write: where a group or everybody may write (a shared project folder, a network
// share, /tmp, sticky or not), or where the folder is another user's, anyone of them could have
// planted it to send the user's file where they chose.
bool MayFollowLink(const struct stat& link, const struct stat& folder) {
  if (IsTrusted(link.st_uid)) return true;
  return IsTrusted(folder.st_uid) && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The name the link `name` (whose lstat is `link`) points to, when it may be followed; 70 when
// someone else could have planted it.
std::string FollowTrustedLink(const std::string& name, const struct stat& link,
                              std::string_view place) {
  const std::string folder = FolderOf(name);
  struct stat folderSt;
  if (::stat(folder.c_str(), &folderSt) != 0) RaisePathError(errno, folder, place);
  if (!MayFollowLink(link, folderSt)) RaiseError(kErrPermissionDenied, place);
  std::string to(PATH_MAX, '\0');
  ssize_t n = ::readlink(name.c_str(), to.data(), to.size());
  if (n <= 0) RaisePathError(errno, name, place);
  to.resize(static_cast<size_t>(n));
  return to[0] == '/' ? to : JoinFolder(folder, to);
}

// Follows the links at the end of the name as opening it would, but only the links nobody else
// could have planted (MayFollowLink); with AtLink::kReplace a link is not followed at all but is
// itself the name replaced. Only a plain file is replaced: renaming over a device or a pipe would
// put a plain file in its place. An existing file must be one the user could open for writing.
ReplaceTarget ResolveReplaceTarget(const std::string& path, std::string_view place,
                                   AtLink atLink = AtLink::kFollow) {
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
    if (atLink == AtLink::kReplace) {
      // In a sticky folder only the link's owner, the folder's and the superuser may replace it.
      struct stat folderSt;
      const std::string folder = FolderOf(target.path);
      if (::stat(folder.c_str(), &folderSt) != 0) RaisePathError(errno, folder, place);
      const uid_t user = ::geteuid();
      if ((folderSt.st_mode & S_ISVTX) && user != 0 && target.st.st_uid != user &&
          folderSt.st_uid != user) {
        RaiseError(kErrPermissionDenied, place);
      }
      break;
    }
    target.path = FollowTrustedLink(target.path, target.st, place);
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
  // Another save may have renamed a new file over the name meanwhile: the file opened is the one
  // replaced, as long as it is still a plain file.
  struct stat opened;
  bool plain = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  ::close(fd);
  if (!plain) RaiseError(kErrPathFileAccess, place);
  target.st = opened;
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

// The temporary files of this target that a killed program left.
void RemoveStaleTemporariesOf(const std::string& target) {
  const std::string prefix = "." + BaseOf(target) + ".";
  const size_t length = prefix.size() + kTempRandom + kTempSuffix.size();
  RemoveStaleTemporaries(FolderOf(target), [&](std::string_view name) {
    return name.size() == length && name.substr(0, prefix.size()) == prefix &&
           name.substr(length - kTempSuffix.size()) == kTempSuffix;
  });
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

int OpenThroughTrustedLinks(const std::string& path, int flags, mode_t mode,
                            std::string_view place) {
  CheckName(path, place);
  std::string name = path;
  for (int links = 0;; ++links) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (links == 40) RaiseError(ErrorFromErrno(ELOOP), place);
    name = FollowTrustedLink(name, st, place);
  }
  // A link put in its place meanwhile is refused rather than followed.
  return OpenFile(name, flags | O_NOFOLLOW, mode, place);
}

bool LinksOnPathTrusted(const std::string& path) {
  if (path.empty()) return true;
  std::string reached = path[0] == '/' ? "/" : "";
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == ".") continue;
    const std::string parent = reached.empty() ? "." : reached;
    const std::string next = reached.empty() ? part : JoinFolder(reached, part);
    struct stat st;
    if (::lstat(next.c_str(), &st) != 0) return true;  // nothing further to follow
    if (S_ISLNK(st.st_mode)) {
      struct stat parentSt;
      if (::stat(parent.c_str(), &parentSt) != 0 || !MayFollowLink(st, parentSt)) return false;
    }
    reached = next;
  }
  return true;
}

void MakeTrustedFolders(const std::string& folder, std::string_view place) {
  CheckName(folder, place);
  std::string reached = folder[0] == '/' ? "/" : "";
  size_t i = 0;
  while (i < folder.size()) {
    size_t end = folder.find('/', i);
    if (end == std::string::npos) end = folder.size();
    const std::string part = folder.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == ".") continue;
    const std::string parent = reached.empty() ? "." : reached;
    const std::string next = reached.empty() ? part : JoinFolder(reached, part);
    struct stat st;
    if (::lstat(next.c_str(), &st) != 0) {
      if (errno != ENOENT) RaisePathError(errno, next, place);
      if (::mkdir(next.c_str(), 0777) != 0 && errno != EEXIST) RaisePathError(errno, next, place);
      // Made here, or by another session at the same moment: looked at again as found.
      if (::lstat(next.c_str(), &st) != 0) RaisePathError(errno, next, place);
    }
    if (S_ISLNK(st.st_mode)) {
      // A folder link on the way is followed only where nobody else could have planted it.
      struct stat parentSt;
      if (::stat(parent.c_str(), &parentSt) != 0) RaisePathError(errno, parent, place);
      if (!MayFollowLink(st, parentSt)) RaiseError(kErrPermissionDenied, place);
      if (::stat(next.c_str(), &st) != 0) RaisePathError(errno, next, place);
    }
    if (!S_ISDIR(st.st_mode)) RaiseError(kErrPathNotFound, place);
    reached = next;
  }
}

void CheckCanReplace(const std::string& path, AtLink atLink) {
  constexpr std::string_view kPlace = "open file";
  ReplaceTarget target = ResolveReplaceTarget(path, kPlace, atLink);
  if (::faccessat(AT_FDCWD, FolderOf(target.path).c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    RaisePathError(errno, target.path, kPlace);
}

std::string ReplacedPath(const std::string& path, std::string_view place) {
  return ResolveReplaceTarget(path, place).path;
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

void AtomicTextWriter::Open(const std::string& path, AtLink atLink) {
  constexpr std::string_view kPlace = "open file";
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, kPlace);
  ReplaceTarget target = ResolveReplaceTarget(path, kPlace, atLink);
  RemoveStaleTemporariesOf(target.path);

  std::string temp = TempPattern(target.path);
  // Signals that end the program are held until the name is known to the handler.
  sigset_t ending, old;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  ::pthread_sigmask(SIG_BLOCK, &ending, &old);
  int fd = MakeLockedTemporary(temp, static_cast<int>(kTempSuffix.size()));
  int err = errno;
  if (fd >= 0) guarded_ = GuardTemporary(temp);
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
  // Renamed while still open, so still locked: a clean-up never takes it for a stale one.
  if (err == 0 && ::rename(temp_.c_str(), path_.c_str()) != 0) err = errno;
  int closeErr = CloseFd(fd_);
  fd_ = -1;
  if (err == 0) err = closeErr;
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
