#include "platform/files/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/core/test_support.h"

namespace suite {
namespace {

// Whether another process could take the lock on `folder` now.
bool FreeForAnotherProgram(const std::string& folder) {
  pid_t pid = ::fork();
  if (pid == 0) {
    FolderLock other;
    _exit(other.TryTake(folder) ? 0 : 1);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FolderLock, OneHolderAtATime) {
  test_support::TempFolder folder("folder-lock");
  FolderLock lock;
  EXPECT_TRUE(FreeForAnotherProgram(folder.path()));
  ASSERT_TRUE(lock.TryTake(folder.path()));
  EXPECT_TRUE(lock.Held());
  EXPECT_TRUE(lock.TryTake(folder.path()));  // taking it again changes nothing
  EXPECT_FALSE(FreeForAnotherProgram(folder.path()));
  lock.Release();
  EXPECT_TRUE(FreeForAnotherProgram(folder.path()));
  // A folder that cannot be locked is used without a lock.
  EXPECT_TRUE(lock.TryTake(folder.path() + "/missing"));
  EXPECT_FALSE(lock.Held());
}

// Handed on, the lock stays held by the started program (here a child that keeps the descriptor,
// as a program started in place of this one does) until it releases it; what the environment
// names is taken only when it is a folder descriptor.
TEST(FolderLock, HandedOnToTheNextProgram) {
  test_support::TempFolder folder("folder-lock");
  FolderLock lock;
  ASSERT_TRUE(lock.TryTake(folder.path()));
  lock.HandOn();
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    FolderLock taken = FolderLock::Inherited();
    const char held = taken.Held() && std::getenv("SUITE_FOLDER_LOCK") == nullptr ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &held, 1);
    char go;
    n = ::read(release[0], &go, 1);
    taken.Release();
    n = ::write(ready[1], &held, 1);
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  lock.Release();  // this program's copy goes; the started one still holds it
  EXPECT_EQ(std::getenv("SUITE_FOLDER_LOCK"), nullptr);
  EXPECT_FALSE(FreeForAnotherProgram(folder.path()));
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_TRUE(FreeForAnotherProgram(folder.path()));
  ::waitpid(pid, nullptr, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);

  int file = ::open("/dev/null", O_RDONLY);
  for (const std::string& named : {std::string("junk"), std::string("1"), std::to_string(file)}) {
    ::setenv("SUITE_FOLDER_LOCK", named.c_str(), 1);
    EXPECT_FALSE(FolderLock::Inherited().Held()) << named;
    EXPECT_EQ(std::getenv("SUITE_FOLDER_LOCK"), nullptr);
  }
  EXPECT_GE(::fcntl(file, F_GETFD), 0);  // left open: it was no lock
  ::close(file);
}

}  // namespace
}  // namespace suite
