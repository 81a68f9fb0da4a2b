// Taking turns over the files of fixed names that programs write into a shared working folder
// (the plot file): two sessions in one folder wait for each other instead of writing over each
// other's files.
#pragma once

#include <string>

namespace suite {

// An exclusive lock on a folder (flock on the folder itself), held while its files of fixed names
// are written and used. A folder that cannot be locked (a file system without locks) is used as
// before, without one.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock unless another program holds it (false; nothing is held then). Taking it again
  // while held changes nothing.
  bool TryTake(const std::string& folder = ".");
  bool Held() const { return fd_ >= 0; }
  void Release();

  // The lock stays held by the program started next in place of this one, which takes it over
  // with Inherited (the descriptor is named in SUITE_FOLDER_LOCK). When that start fails, Release
  // takes it back as well.
  void HandOn();
  // The lock the program that started this one handed on (none when it handed none on). Held
  // until released, and never passed on further by itself.
  static FolderLock Inherited();

  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_), handedOn_(other.handedOn_) {
    other.fd_ = -1;
    other.handedOn_ = false;
  }

 private:
  int fd_ = -1;
  bool handedOn_ = false;
};

}  // namespace suite
