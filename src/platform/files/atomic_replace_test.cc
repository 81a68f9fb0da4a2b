#include "platform/files/atomic_replace.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/test_support.h"
#include "platform/files/file_descriptors.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// A fresh folder for each test, removed afterwards.
class AtomicReplaceTest : public ::testing::Test {
 protected:
  test_support::TempFolder folder_{"atomic-replace-test"};
  std::string dir_ = folder_.path();

  std::string Path(const std::string& name) const { return folder_.Path(name); }
  void WriteRaw(const std::string& name, const std::string& bytes) const {
    folder_.Write(name, bytes);
  }
  std::string ReadRaw(const std::string& name) const { return folder_.Read(name); }
  std::vector<std::string> Names() const { return folder_.Names(); }
};

// Runs `body` in a child process as an unprivileged user when the tests run as the superuser
// (whom permissions do not bind), after giving the test's folder to that user; otherwise in a
// child as the user itself. Returns what `body` returned (0 to 255), or -1 when the child failed.
constexpr uid_t kNobody = 65534;
int AsUnprivilegedUser(const std::string& dir, const std::function<int()>& body) {
  if (::geteuid() == 0) {
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return -1;
    if (::chown(dir.c_str(), kNobody, kNobody) != 0) return -1;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      _exit(255);
    }
    _exit(body());
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

TEST_F(AtomicReplaceTest, AtomicWriterReplacesOnlyOnCommit) {
  WriteRaw("s", "old");
  fs::permissions(Path("s"), fs::perms::owner_read | fs::perms::owner_write);
  {
    AtomicTextWriter writer;
    writer.Open(Path("s"));
    writer.WriteQuotedLine("SAMPLE");
    writer.WriteLine("10000");
    writer.WriteQuotedLine(" 1");
    EXPECT_EQ(ReadRaw("s"), "old");  // nothing shows before Commit
    writer.Patch(10, "00001");
    EXPECT_EQ(Trap([&] { writer.Patch(22, "xy"); }), kErrIllegalFunctionCall);
    EXPECT_EQ(Trap([&] { writer.Patch(-1, "x"); }), kErrIllegalFunctionCall);
    writer.Commit();
  }
  EXPECT_EQ(ReadRaw("s"), "\"SAMPLE\"\r\n00001\r\n\" 1\"\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"s"});
  // The replaced file keeps its mode.
  EXPECT_EQ(fs::status(Path("s")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A new file gets the mode of any new file.
  mode_t oldMask = ::umask(022);
  {
    AtomicTextWriter writer;
    writer.Open(Path("new"));
    writer.WriteLine("1");
    writer.Commit();
  }
  ::umask(oldMask);
  struct stat st;
  ASSERT_EQ(::stat(Path("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  // Through a link, the file it points to is replaced and the link stays.
  fs::create_symlink(Path("s"), Path("link"));
  {
    AtomicTextWriter writer;
    writer.Open(Path("link"));
    writer.Write("via link");
    writer.Commit();
  }
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(ReadRaw("s"), "via link");
}

TEST_F(AtomicReplaceTest, AtomicWriterLeavesTheOldFileOnEveryFailure) {
  WriteRaw("s", "old");
  fs::create_directory(Path("folder"));

  // Left without Commit (the program failed half-way).
  {
    AtomicTextWriter writer;
    writer.Open(Path("s"));
    writer.WriteLine("half");
  }
  EXPECT_EQ(ReadRaw("s"), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "s"}));

  // Names that cannot be written.
  AtomicTextWriter writer;
  EXPECT_EQ(Trap([&] { writer.Open(Path("nofolder/s")); }), kErrPathNotFound);
  EXPECT_EQ(Trap([&] { writer.Open(Path("s/x")); }), kErrPathNotFound);
  EXPECT_EQ(Trap([&] { writer.Open(Path("folder")); }), kErrPathFileAccess);
  EXPECT_EQ(Trap([&] { writer.Open(""); }), kErrBadFileName);
  EXPECT_EQ(Trap([&] { writer.Commit(); }), kErrBadFileNumber);

  // The disk fills up while writing: a file-size limit makes every write past it fail.
  struct sigaction ignore = {}, oldAction;
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &oldAction);
  struct rlimit oldLimit;
  ::getrlimit(RLIMIT_FSIZE, &oldLimit);
  struct rlimit small = {100, oldLimit.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &small);
  int shortText = Trap([&] {
    writer.Open(Path("s"));
    for (int i = 0; i < 20; ++i) writer.WriteQuotedLine("1.23456");
    writer.Commit();
  });
  int longText = Trap([&] {
    writer.Open(Path("s"));
    for (int i = 0; i < 10000; ++i) writer.WriteQuotedLine("1.23456");
    writer.Commit();
  });
  ::setrlimit(RLIMIT_FSIZE, &oldLimit);
  ::sigaction(SIGXFSZ, &oldAction, nullptr);
  EXPECT_EQ(shortText, kErrDiskFull);
  EXPECT_EQ(longText, kErrDiskFull);
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(ReadRaw("s"), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "s"}));
}

TEST_F(AtomicReplaceTest, AtomicWriterRefusesWhatWritingInPlaceWouldRefuse) {
  WriteRaw("locked", "old");
  fs::permissions(Path("locked"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(Path("closed"));
  WriteRaw("closed/s", "old");
  int codes = AsUnprivilegedUser(dir_, [&] {
    AtomicTextWriter writer;
    int locked = Trap([&] { writer.Open(Path("locked")); });
    int checked = Trap([&] { CheckCanReplace(Path("locked")); });
    ::chmod(Path("closed").c_str(), 0555);
    int closed = Trap([&] { CheckCanReplace(Path("closed/s")); });
    int fresh = Trap([&] { CheckCanReplace(Path("closed/new")); });
    return locked == kErrPermissionDenied && checked == kErrPermissionDenied &&
                   closed == kErrPermissionDenied && fresh == kErrPermissionDenied
               ? 0
               : 1;
  });
  EXPECT_EQ(codes, 0);
  EXPECT_EQ(ReadRaw("locked"), "old");
  EXPECT_EQ(ReadRaw("closed/s"), "old");
  fs::permissions(Path("closed"), fs::perms::owner_all);
  // Checking creates nothing.
  EXPECT_EQ(Trap([] { CheckCanReplace("/dev/null"); }), kErrPathFileAccess);
  CheckCanReplace(Path("new"));
  EXPECT_FALSE(fs::exists(Path("new")));
}

TEST_F(AtomicReplaceTest, AtomicWriterFollowsOnlyTheLinksNobodyElseCouldHavePlanted) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser to make";
  WriteRaw("target", "old");
  struct Folder {
    const char* name;
    mode_t mode;
    uid_t owner;
  } folders[] = {{"shared", 01777, 0},
                 {"open", 0777, 0},
                 {"group", 0775, 0},
                 {"private", 0755, 0},
                 {"theirs", 0755, kNobody}};
  for (const Folder& f : folders) {
    fs::create_directory(Path(f.name));
    ::chmod(Path(f.name).c_str(), f.mode);
    ASSERT_EQ(::chown(Path(f.name).c_str(), f.owner, f.owner), 0);
  }
  struct Case {
    const char* link;
    uid_t owner;
    bool followed;
  } cases[] = {
      {"shared/theirs", kNobody, false},  // another user's link in a sticky shared folder
      {"shared/mine", 0, true},           // the user's own link there
      {"open/theirs", kNobody, false},    // in a folder everybody may write, not sticky
      {"open/mine", 0, true},
      {"group/theirs", kNobody, false},   // in a folder a group may write
      {"private/theirs", kNobody, true},  // in a folder nobody else may write
      {"theirs/theirs", kNobody, false},  // in the folder of the link's owner
  };
  for (const Case& c : cases) {
    fs::create_symlink(Path("target"), Path(c.link));
    ASSERT_EQ(::lchown(Path(c.link).c_str(), c.owner, c.owner), 0);
    int code = Trap([&] {
      AtomicTextWriter writer;
      writer.Open(Path(c.link));
      writer.Write(c.link);
      writer.Commit();
    });
    EXPECT_EQ(code, c.followed ? 0 : kErrPermissionDenied) << c.link;
    EXPECT_EQ(ReadRaw("target"), c.followed ? c.link : "old") << c.link;
    EXPECT_EQ(Trap([&] { CheckCanReplace(Path(c.link)); }), c.followed ? 0 : kErrPermissionDenied);
    // Appending (the printer file) follows the same links.
    int appended = Trap([&] {
      int fd = OpenThroughTrustedLinks(Path(c.link), O_WRONLY | O_APPEND, 0, "open file");
      EXPECT_EQ(WriteAll(fd, "+"), 0);
      ::close(fd);
    });
    EXPECT_EQ(appended, c.followed ? 0 : kErrPermissionDenied) << c.link;
    EXPECT_EQ(ReadRaw("target"), c.followed ? std::string(c.link) + "+" : "old") << c.link;
    WriteRaw("target", "old");
  }
}

// A file of a fixed name in a shared folder is saved so that a link under its name is replaced,
// never followed; another user's link in a sticky folder cannot be replaced and is refused.
TEST_F(AtomicReplaceTest, AtomicWriterReplacingLinksNeverFollowsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser to make";
  WriteRaw("target", "old");
  fs::create_directory(Path("shared"));
  fs::create_directory(Path("open"));
  ::chmod(Path("shared").c_str(), 01777);
  ::chmod(Path("open").c_str(), 0777);
  struct Case {
    const char* link;
    uid_t owner;
    bool replaced;
  } cases[] = {
      {"mine", 0, true},
      {"open/theirs", kNobody, true},
      {"shared/theirs", kNobody, true},  // the superuser may replace any
      {"shared/roots", 0, false},        // but the user nobody (below) not another's
  };
  fs::create_directory(Path("home"));
  for (const Case& c : cases) {
    fs::create_symlink(Path("target"), Path(c.link));
    ASSERT_EQ(::lchown(Path(c.link).c_str(), c.owner, c.owner), 0);
    auto save = [&] {
      EXPECT_EQ(Trap([&] { CheckCanReplace(Path(c.link), AtLink::kReplace); }),
                c.replaced ? 0 : kErrPermissionDenied);
      int code = Trap([&] {
        AtomicTextWriter writer;
        writer.Open(Path(c.link), AtLink::kReplace);
        writer.Write("plot");
        writer.Commit();
      });
      EXPECT_EQ(code, c.replaced ? 0 : kErrPermissionDenied) << c.link;
    };
    if (c.replaced) {
      save();
    } else {
      ASSERT_TRUE(test_support::AsUnprivilegedUser(Path("home"), save));
    }
    EXPECT_EQ(ReadRaw("target"), "old") << c.link;
    EXPECT_EQ(fs::is_symlink(Path(c.link)), !c.replaced) << c.link;
    if (c.replaced) {
      EXPECT_EQ(ReadRaw(c.link), "plot");
    }
  }
}

TEST_F(AtomicReplaceTest, AtomicWriterKeepsOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
  WriteRaw("s", "old");
  ASSERT_EQ(::chown(Path("s").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(Path("s").c_str(), 0640), 0);
  AtomicTextWriter writer;
  writer.Open(Path("s"));
  writer.Write("new");
  writer.Commit();
  struct stat st;
  ASSERT_EQ(::stat(Path("s").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadRaw("s"), "new");
}

// Starts a save of `name` in a child process and ends the child with `sig` half-way.
// With `marker`, the child first installs a handler of its own for the signal (as the terminal
// backend does) that writes the marker file and then ends the program the default way.
const char* gMarker = nullptr;
void MarkAndEnd(int sig) {
  int fd = ::open(gMarker, O_WRONLY | O_CREAT, 0600);
  if (fd >= 0) ::close(fd);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

int SaveEndedBySignal(const std::string& name, int sig, const std::string& marker = "") {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!marker.empty()) {
      gMarker = marker.c_str();
      ::signal(sig, MarkAndEnd);
    }
    AtomicTextWriter writer;
    writer.Open(name);
    for (int i = 0; i < 3000; ++i) writer.WriteQuotedLine("1.23456");
    ::kill(::getpid(), sig);
    _exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST_F(AtomicReplaceTest, AtomicWriterLeavesNoTemporaryFilesBehind) {
  WriteRaw("s", "old");
  WriteRaw(".s.backup", "the user's own");
  const std::vector<std::string> untouched = {".s.backup", "s"};
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    EXPECT_EQ(SaveEndedBySignal(Path("s"), sig), sig);
    EXPECT_EQ(Names(), untouched) << strsignal(sig);
  }
  // A handler the program had before the save still runs after the temporary file is gone.
  EXPECT_EQ(SaveEndedBySignal(Path("s"), SIGTERM, Path("marker")), SIGTERM);
  EXPECT_TRUE(fs::remove(Path("marker")));
  EXPECT_EQ(Names(), untouched);
  // A kill leaves its temporary file; the next save of the same target takes it away (so kills
  // leave at most one), but not the one of a save still going on.
  EXPECT_EQ(SaveEndedBySignal(Path("s"), SIGKILL), SIGKILL);
  EXPECT_EQ(SaveEndedBySignal(Path("s"), SIGKILL), SIGKILL);
  EXPECT_EQ(Names().size(), 3u);
  AtomicTextWriter running;
  running.Open(Path("s"));
  EXPECT_EQ(Names().size(), 3u);
  AtomicTextWriter next;
  next.Open(Path("s"));
  next.Write("next");
  next.Commit();
  EXPECT_EQ(Names().size(), 3u);
  running.Write("running");
  running.Commit();
  EXPECT_EQ(Names(), untouched);
  EXPECT_EQ(ReadRaw("s"), "running");
}

// Saves of one target from several programs at once all succeed: the clean-up of stale temporary
// files that each save starts with never removes the temporary file of another save in progress.
TEST_F(AtomicReplaceTest, AtomicWritersOfOneTargetAtOnceAllSucceed) {
  const int failed = test_support::FailuresSideBySide(4, 300, [&](int writer) {
    return Trap([&] {
             AtomicTextWriter out;
             out.Open(Path("shared"));
             out.Write("writer " + std::to_string(writer));
             out.Commit();
           }) == 0;
  });
  EXPECT_EQ(failed, 0) << "saves that failed";
  EXPECT_EQ(ReadRaw("shared").substr(0, 7), "writer ");
  EXPECT_EQ(Names(), std::vector<std::string>{"shared"});
}

TEST_F(AtomicReplaceTest, AtomicWriterInAReadOnlyFolder) {
  WriteRaw("s", "old");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_TRUE(test_support::AsUnprivilegedUser(dir_, [&] {
    AtomicTextWriter writer;
    EXPECT_EQ(Trap([&] { writer.Open(Path("s")); }), kErrPermissionDenied);
  })) << "cannot run as an unprivileged user here";
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(ReadRaw("s"), "old");
}

}  // namespace
}  // namespace suite
