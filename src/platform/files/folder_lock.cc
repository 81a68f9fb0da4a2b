#include "platform/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace suite {
namespace {

constexpr const char* kHandedOn = "SUITE_FOLDER_LOCK";

}  // namespace

bool FolderLock::TryTake(const std::string& folder) {
  if (Held()) return true;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // a folder that cannot be opened cannot be locked either
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    fd_ = fd;
    return true;
  }
  const bool busy = errno == EWOULDBLOCK;
  ::close(fd);
  return !busy;
}

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (handedOn_) ::unsetenv(kHandedOn);
  handedOn_ = false;
}

void FolderLock::HandOn() {
  if (!Held()) return;
  const int flags = ::fcntl(fd_, F_GETFD);
  if (flags < 0 || ::fcntl(fd_, F_SETFD, flags & ~FD_CLOEXEC) != 0) return;
  ::setenv(kHandedOn, std::to_string(fd_).c_str(), 1);
  handedOn_ = true;
}

FolderLock FolderLock::Inherited() {
  FolderLock lock;
  const char* named = std::getenv(kHandedOn);
  if (named == nullptr) return lock;
  char* end = nullptr;
  const long fd = std::strtol(named, &end, 10);
  const bool number = *named != '\0' && *end == '\0' && fd > 2 && fd < 1 << 20;
  ::unsetenv(kHandedOn);
  if (!number) return lock;
  // Only a folder descriptor that is still open is taken (a name left in the environment by
  // someone else names nothing of the kind).
  struct stat st;
  const int descriptor = static_cast<int>(fd);
  if (::fstat(descriptor, &st) != 0 || !S_ISDIR(st.st_mode)) return lock;
  ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  lock.fd_ = descriptor;
  return lock;
}

}  // namespace suite
