#include "platform/files/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/test_support.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_descriptors.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// A fresh folder for each test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  test_support::TempFolder folder_{"files-test"};
  std::string dir_ = folder_.path();

  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }

  void WriteRaw(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
  }

  std::string ReadRaw(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

using test_support::ScopedChdir;
using test_support::ScopedEnv;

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

// ---------------------------------------------------------------------------------------------
// Reading items and lines

TEST_F(FilesTest, ReadsItemsOfEveryForm) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> items;
  } cases[] = {
      {"sample file",
       "\"SAMPLE\"\r\n3\r\n\"1.5\"\r\n\"\"\r\n\"-2\"\r\n",
       {"SAMPLE", "3", "1.5", "", "-2"}},
      {"LF line ends", "\"SAMPLE\"\n00005\n\" 2.5\"\n", {"SAMPLE", "00005", " 2.5"}},
      {"blanks and commas", "  a b \t,  \"q, r\" junk ,x\r\n", {"a b", "q, r", "x"}},
      {"DIF header", "TABLE\r\n0,1\r\n\"\"\r\n", {"TABLE", "0", "1", ""}},
      {"empty unquoted items", "a,,b\r\n\r\nc", {"a", "", "b", "", "c"}},
      {"no final line end", "a,b", {"a", "b"}},
      {"quote left open", "\"abc, d\r\ne", {"abc, d", "e"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"Ctrl-Z ends the file", "1,2\r\n\x1a\"ignored\"\r\n", {"1", "2"}},
      {"Ctrl-Z inside an item",
       "12\x1a"
       "34",
       {"12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw("items", c.bytes);
    TextReader reader;
    reader.Open(Path("items"));
    for (const std::string& expected : c.items) {
      ASSERT_FALSE(reader.AtEnd());
      EXPECT_EQ(reader.ReadItem(), expected);
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(Trap([&] { reader.ReadItem(); }), kErrInputPastEnd);
    EXPECT_EQ(Trap([&] { reader.ReadLine(); }), kErrInputPastEnd);
  }
}

TEST_F(FilesTest, AtEndAllowsOnlyALineEndAndTheMark) {
  const struct {
    std::string bytes;
    bool atEnd;
  } cases[] = {
      {"", true},   {"\r\n", true},      {"\n", true},
      {"\r", true}, {"\x1a", true},      {"\r\n\x1a junk", true},
      {" ", false}, {"\r\n\r\n", false}, {"\n\n", false},
      {",", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    WriteRaw("end", c.bytes);
    TextReader reader;
    reader.Open(Path("end"));
    EXPECT_EQ(reader.AtEnd(), c.atEnd);
  }
}

TEST_F(FilesTest, ReadsLinesAndItemsTogether) {
  WriteRaw("lines", "first, with comma \r\n  second\n\"SAMPLE\",7\r\nlast");
  TextReader reader;
  reader.Open(Path("lines"));
  EXPECT_EQ(reader.ReadLine(), "first, with comma ");
  EXPECT_EQ(reader.ReadLine(), "  second");
  EXPECT_EQ(reader.ReadItem(), "SAMPLE");
  EXPECT_EQ(reader.ReadItem(), "7");
  EXPECT_EQ(reader.ReadLine(), "last");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(Trap([&] { reader.ReadLine(); }), kErrInputPastEnd);
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(Trap([&] { reader.ReadItem(); }), kErrBadFileNumber);
}

TEST_F(FilesTest, RefusesItemsAndLinesLongerThanTheLimit) {
  const size_t max = TextReader::kMaxItemLength;
  // The longest item allowed still reads.
  WriteRaw("fits", std::string(max, 'x') + "\r\n\"" + std::string(max, 'y') + "\"\r\n");
  TextReader fits;
  fits.Open(Path("fits"));
  EXPECT_EQ(fits.ReadItem(), std::string(max, 'x'));
  EXPECT_EQ(fits.ReadItem(), std::string(max, 'y'));

  const struct {
    const char* name;
    std::string bytes;
  } tooLong[] = {
      {"unquoted", std::string(max + 1, 'x') + "\r\n"},
      {"quoted", "\"" + std::string(max + 1, 'x') + "\"\r\n"},
      {"dropped after the quote", "\"a\"" + std::string(max + 1, 'x') + "\r\n"},
      {"leading blanks", std::string(max + 1, ' ') + "a\r\n"},
  };
  for (const auto& c : tooLong) {
    SCOPED_TRACE(c.name);
    WriteRaw("long", c.bytes);
    TextReader reader;
    reader.Open(Path("long"));
    EXPECT_EQ(Trap([&] { reader.ReadItem(); }), kErrInputPastEnd);
  }
  WriteRaw("longline", std::string(max + 1, 'x'));
  TextReader line;
  line.Open(Path("longline"));
  EXPECT_EQ(Trap([&] { line.ReadLine(); }), kErrInputPastEnd);

  // An endless stream without a line end is refused instead of read into memory.
  TextReader endless;
  endless.Open("/dev/zero");
  EXPECT_EQ(Trap([&] { endless.ReadItem(); }), kErrInputPastEnd);
  EXPECT_EQ(Trap([&] { endless.ReadLine(); }), kErrInputPastEnd);
}

// ---------------------------------------------------------------------------------------------
// Names and opening

TEST_F(FilesTest, OpeningReportsWhatIsWrongWithTheName) {
  WriteRaw("plain", "x");
  fs::create_directory(Path("folder"));
  const struct {
    const char* name;
    std::string path;
    int code;
  } cases[] = {
      {"missing file", Path("missing"), kErrFileNotFound},
      {"missing folder", Path("nofolder/x"), kErrPathNotFound},
      {"file used as a folder", Path("plain/x"), kErrPathNotFound},
      {"folder used as a file", Path("folder"), kErrPathFileAccess},
      {"empty name", "", kErrBadFileName},
      {"name with NUL", std::string("a\0b", 3), kErrBadFileName},
      {"name too long", Path(std::string(300, 'n')), kErrBadFileName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Trap([&] { TryOpenForReading(c.path); }), c.code);
    TextReader reader;
    EXPECT_EQ(Trap([&] { reader.Open(c.path); }), c.code);
    EXPECT_FALSE(reader.IsOpen());
    RandomFile table;
    EXPECT_EQ(Trap([&] { table.OpenReadOnly(c.path, 24); }), c.code);
  }
  // Writing creates missing files but not missing folders.
  TextWriter writer;
  EXPECT_EQ(Trap([&] { writer.Open(Path("nofolder/x")); }), kErrPathNotFound);
  EXPECT_EQ(Trap([&] { writer.Open(Path("folder")); }), kErrPathFileAccess);
  RandomFile random;
  EXPECT_EQ(Trap([&] { random.Open(Path("folder"), 5); }), kErrPathFileAccess);
  EXPECT_EQ(Trap([&] { random.Open(Path("nofolder/x"), 5); }), kErrPathNotFound);
  EXPECT_EQ(Trap([&] { TryOpenForReading(Path("plain")); }), 0);
}

TEST_F(FilesTest, OpeningTwiceIsRefused) {
  WriteRaw("a", "1\r\n");
  TextReader reader;
  reader.Open(Path("a"));
  EXPECT_EQ(Trap([&] { reader.Open(Path("a")); }), kErrFileAlreadyOpen);
  EXPECT_EQ(reader.ReadItem(), "1");
}

TEST_F(FilesTest, UnreadableFileIsPermissionDenied) {
  WriteRaw("secret", "x");
  fs::permissions(Path("secret"), fs::perms::none);
  // As the superuser the test drops to a user that permissions bind.
  ASSERT_TRUE(test_support::AsUnprivilegedUser(dir_, [&] {
    EXPECT_EQ(Trap([&] { TryOpenForReading(Path("secret")); }), kErrPermissionDenied);
  })) << "cannot run as an unprivileged user here";
}

TEST_F(FilesTest, ExistsAndDelete) {
  WriteRaw("plain", "x");
  fs::create_directory(Path("folder"));
  EXPECT_TRUE(FileExists(Path("plain")));
  EXPECT_FALSE(FileExists(Path("folder")));
  EXPECT_FALSE(FileExists(Path("missing")));
  EXPECT_FALSE(FileExists(""));

  DeleteFile(Path("plain"));
  EXPECT_FALSE(fs::exists(Path("plain")));
  EXPECT_EQ(Trap([&] { DeleteFile(Path("plain")); }), kErrFileNotFound);
  EXPECT_EQ(Trap([&] { DeleteFile(Path("nofolder/plain")); }), kErrPathNotFound);
  EXPECT_EQ(Trap([&] { DeleteFile(Path("folder")); }), kErrPathFileAccess);
  EXPECT_EQ(Trap([&] { DeleteFile(""); }), kErrBadFileName);
  EXPECT_TRUE(fs::is_directory(Path("folder")));
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(FilesTest, WriterProducesTheExactBytes) {
  WriteRaw("s", "old contents that are longer than the new ones");
  TextWriter writer;
  writer.Open(Path("s"));
  writer.WriteQuotedLine("SAMPLE");
  writer.WriteLine("3");
  writer.WriteQuotedLine("");
  writer.WriteQuotedLine(" 2.5");
  writer.Write("x,");
  writer.Write("y");
  writer.Close();
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(ReadRaw("s"), "\"SAMPLE\"\r\n3\r\n\"\"\r\n\" 2.5\"\r\nx,y");

  writer.Open(Path("s"), /*append=*/true);
  writer.WriteLine("more");
  writer.Close();
  EXPECT_EQ(ReadRaw("s"), "\"SAMPLE\"\r\n3\r\n\"\"\r\n\" 2.5\"\r\nx,ymore\r\n");

  // What the writer writes, the reader reads back.
  TextReader reader;
  reader.Open(Path("s"));
  for (const char* item : {"SAMPLE", "3", "", " 2.5", "x", "ymore"}) {
    EXPECT_EQ(reader.ReadItem(), item);
  }
  EXPECT_TRUE(reader.AtEnd());

  EXPECT_EQ(Trap([&] { writer.Write("late"); }), kErrBadFileNumber);
}

TEST_F(FilesTest, WriterOnAFullDiskRaisesDiskFull) {
  // A short text fails only when it is flushed at Close.
  TextWriter small;
  small.Open("/dev/full");
  small.WriteLine("1");
  EXPECT_EQ(Trap([&] { small.Close(); }), kErrDiskFull);
  EXPECT_FALSE(small.IsOpen());

  // A long one fails while it is written.
  TextWriter large;
  large.Open("/dev/full");
  int code = Trap([&] {
    for (int i = 0; i < 10000; ++i) large.WriteLine("\"1.2345\"");
  });
  EXPECT_EQ(code, kErrDiskFull);
}

TEST_F(FilesTest, AtomicWriterReplacesOnlyOnCommit) {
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

TEST_F(FilesTest, AtomicWriterLeavesTheOldFileOnEveryFailure) {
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

TEST_F(FilesTest, AtomicWriterRefusesWhatWritingInPlaceWouldRefuse) {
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

TEST_F(FilesTest, AtomicWriterFollowsOnlyTheLinksNobodyElseCouldHavePlanted) {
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
TEST_F(FilesTest, AtomicWriterReplacingLinksNeverFollowsThem) {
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

TEST_F(FilesTest, AtomicWriterKeepsOwnerAndMode) {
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

TEST_F(FilesTest, AtomicWriterLeavesNoTemporaryFilesBehind) {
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
TEST_F(FilesTest, AtomicWritersOfOneTargetAtOnceAllSucceed) {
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

TEST_F(FilesTest, AtomicWriterInAReadOnlyFolder) {
  WriteRaw("s", "old");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_TRUE(test_support::AsUnprivilegedUser(dir_, [&] {
    AtomicTextWriter writer;
    EXPECT_EQ(Trap([&] { writer.Open(Path("s")); }), kErrPermissionDenied);
  })) << "cannot run as an unprivileged user here";
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(ReadRaw("s"), "old");
}

// ---------------------------------------------------------------------------------------------
// Random-access files

TEST_F(FilesTest, RandomFileRecords) {
  // Opening creates a missing file empty and leaves an existing one alone.
  RandomFile file;
  file.Open(Path("r"), 5);
  EXPECT_EQ(file.RecordCount(), 0);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), "");
  WriteRaw("r", "\"SAMPLE\"\r\n10000\r\n");
  file.Open(Path("r"), 5);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), "\"SAMPLE\"\r\n10000\r\n");

  // A short last record is padded with NUL bytes; a patched record is written back whole.
  file.Open(Path("r"), 50);
  EXPECT_EQ(file.RecordCount(), 0);
  std::string record = file.Get(1);
  EXPECT_EQ(record, std::string("\"SAMPLE\"\r\n10000\r\n") + std::string(33, '\0'));
  record.replace(10, 5, "00042");
  file.Put(1, record);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), std::string("\"SAMPLE\"\r\n00042\r\n") + std::string(33, '\0'));

  // Put pads with blanks or cuts; records past the end read as NUL bytes.
  DeleteFile(Path("r"));
  file.Open(Path("r"), 5);
  file.Put(1, "abc");
  file.Put(3, "0123456789");
  EXPECT_EQ(file.Get(1), "abc  ");
  EXPECT_EQ(file.Get(2), std::string(5, '\0'));
  EXPECT_EQ(file.Get(3), "01234");
  EXPECT_EQ(file.Get(9), std::string(5, '\0'));
  EXPECT_EQ(file.RecordCount(), 3);
  for (int bad : {0, -1}) {
    EXPECT_EQ(Trap([&] { file.Get(bad); }), kErrBadRecordNumber);
    EXPECT_EQ(Trap([&] { file.Put(bad, "x"); }), kErrBadRecordNumber);
  }
  EXPECT_EQ(Trap([&] { file.Open(Path("r"), 5); }), kErrFileAlreadyOpen);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), std::string("abc  ") + std::string(5, '\0') + "01234");

  // Read-only files refuse writes; bad record lengths are refused.
  file.OpenReadOnly(Path("r"), 5);
  EXPECT_EQ(Trap([&] { file.Put(1, "x"); }), kErrBadFileMode);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), std::string("abc  ") + std::string(5, '\0') + "01234");
  EXPECT_EQ(Trap([&] { file.OpenReadOnly(Path("missing"), 5); }), kErrFileNotFound);
  EXPECT_FALSE(fs::exists(Path("missing")));
  EXPECT_EQ(Trap([&] { file.Open(Path("r"), 0); }), kErrIllegalFunctionCall);
}

TEST(FloatFieldTest, ReadsLittleEndianSingles) {
  // 1.5f, -2.0f and 12.706f stored low byte first.
  const std::string record(
      "\x00\x00\xc0\x3f"
      "\x00\x00\x00\xc0"
      "\xc7\x4b\x4b\x41",
      12);
  EXPECT_EQ(FloatField(record, 1), 1.5f);
  EXPECT_EQ(FloatField(record, 2), -2.0f);
  EXPECT_EQ(FloatField(record, 3), 12.706f);
  EXPECT_EQ(Trap([&] { FloatField(record, 4); }), kErrIllegalFunctionCall);
  EXPECT_EQ(Trap([&] { FloatField(record, 0); }), kErrIllegalFunctionCall);
}

}  // namespace
}  // namespace suite
