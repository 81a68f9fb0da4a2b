#include "platform/runtime/launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/error.h"
#include "platform/core/test_support.h"
#include "platform/runtime/fake_program_starter.h"
#include "platform/terminal/fake_backend.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct ChildRun {
  int status;
  std::string screen, trace;
  pid_t pid;  // the process that started the program (it names the block file it writes)
};

// Starts `name` from the build's program folder in a child process (the start replaces the
// child), headlessly with no keys, and collects what the started program wrote.
ChildRun StartInChild(const std::string& name, const std::optional<SharedBlock>& block) {
  test_support::TempFolder folder("launcher");
  fs::path dir = folder.path();
  fs::path screen = dir / "screen", trace = dir / "trace";
  fs::remove(screen);
  fs::remove(trace);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("SUITE_DISPLAY", "headless", 1);
    ::setenv("SUITE_SCREEN", screen.c_str(), 1);
    ::setenv("SUITE_TRACE", trace.c_str(), 1);
    int devnull = ::open("/dev/null", O_RDONLY);
    ::dup2(devnull, 0);
    if (::chdir(dir.c_str()) != 0) _exit(126);
    ::alarm(20);
    FakeBackend backend;
    int code = Trap([&] { StartProgramIn(SUITE_BIN_DIR, backend, name, block); });
    _exit(100 + code % 100);
  }
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  ChildRun r{WIFEXITED(ws) ? WEXITSTATUS(ws) : -1, Slurp(screen), Slurp(trace), pid};
  return r;
}

TEST(Launcher, FreshStartPassesNothing) {
  ::unsetenv("SUITE_SHARED");
  ChildRun r = StartInChild("FACTORS", std::nullopt);
  EXPECT_EQ(r.status, 3);  // the started program waited for a key and found the input ended
  EXPECT_EQ(r.trace, "FACTORS fresh\n");
  EXPECT_NE(r.screen.find("EXPERIMENT INFORMATION"), std::string::npos) << r.screen;
}

TEST(Launcher, KeptStartHandsTheBlockOverAndRemovesIt) {
  ChildRun r = StartInChild("FACTORS", SharedBlock{1, 2, 3, 4, 5});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.trace, "FACTORS kept\n");
  // FACTORS takes the block (and drops it: nothing passes to it); the block's bytes reaching a
  // program are checked end to end by the capture programs of the shared-block tests.
  EXPECT_NE(r.screen.find("EXPERIMENT INFORMATION"), std::string::npos) << r.screen;
  // The block's folder is private to this user, and the block itself is gone once taken.
  const char* base = std::getenv("XDG_RUNTIME_DIR");
  fs::path folder =
      fs::path(base && *base == '/' ? base : "/tmp") / ("statsuite-" + std::to_string(::getuid()));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(fs::exists(folder / ("block-" + std::to_string(r.pid))));
}

TEST(Launcher, MissingOrUnsafeNamesRaiseTheErrorAStartWouldGive) {
  FakeBackend backend;
  EXPECT_EQ(Trap([&] { StartProgramIn(SUITE_BIN_DIR, backend, "NOSUCHPROGRAM"); }),
            kErrFileNotFound);
  EXPECT_EQ(Trap([&] { StartProgramIn("/no/such/folder", backend, "STATHUB"); }), kErrPathNotFound);
  // A name is a program of the suite's own folder, never a path.
  EXPECT_EQ(Trap([&] { StartProgramIn(SUITE_BIN_DIR, backend, "../bin/STATHUB"); }),
            kErrBadFileName);
  EXPECT_EQ(Trap([&] { StartProgramIn(SUITE_BIN_DIR, backend, ""); }), kErrBadFileName);
}

TEST(Launcher, ProgramFolderNeverFallsBackToTheWorkingFolder) {
  struct Case {
    std::string executable;
    const char* argv0;
    std::string folder;
  } cases[] = {
      {"/opt/suite/bin/STATHUB", "STATHUB", "/opt/suite/bin"},  // from /proc
      {"/STATHUB", nullptr, "/"},
      {"", "/usr/lib/suite/MEANTWO", "/usr/lib/suite"},  // without /proc: an absolute argv[0]
      {"", "MEANTWO", ""},                               // or nothing
      {"", "./MEANTWO", ""},
      {"", "bin/MEANTWO", ""},
      {"", nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramFolderOf(c.executable, c.argv0), c.folder);
  // An unknown program folder refuses every start with a clear error.
  FakeBackend backend;
  try {
    StartProgramIn("", backend, "TESTPICK");
    ADD_FAILURE() << "started without a program folder";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), kErrPathNotFound);
    EXPECT_EQ(e.place(), "start TESTPICK: program folder unknown");
  }
}

TEST(Launcher, TakeSharedBlockWithoutOneIsFresh) {
  ::unsetenv("SUITE_SHARED");
  EXPECT_FALSE(TakeSharedBlock().has_value());
}

TEST(Launcher, StartsGoThroughTheStarterInPlace) {
  FakeBackend backend;
  FakeProgramStarter fake;
  fake.missing = {"CPKVIEW"};
  {
    ScopedProgramStarter scope(backend, fake);
    EXPECT_TRUE(ProgramExists(backend, "STATHUB"));
    EXPECT_FALSE(ProgramExists(backend, "CPKVIEW"));
    EXPECT_EQ(Trap([&] { StartProgram(backend, "CPKVIEW"); }), kErrFileNotFound);
    // Another program's backend keeps the real starter.
    FakeBackend other;
    EXPECT_FALSE(ProgramExists(other, "STATHUB"));
  }
  std::optional<StartedProgram> fresh =
      RunUntilStart(fake, backend, [&] { StartProgram(backend, "TESTPICK"); });
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(fresh->name, "TESTPICK");
  EXPECT_EQ(fresh->mode, StartMode::kFresh);
  EXPECT_FALSE(fresh->block.has_value());
  std::optional<StartedProgram> kept = RunUntilStart(fake, backend, [&] {
    StartProgram(backend, "MRVIEW", SharedBlock{7, 8});
  });
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->mode, StartMode::kKept);
  EXPECT_EQ(kept->block, (SharedBlock{7, 8}));
  ASSERT_EQ(fake.starts.size(), 3u);
  EXPECT_EQ(fake.starts[0].name, "CPKVIEW");
  // Out of the scope the real starter is back: it looks in the program folder.
  EXPECT_FALSE(ProgramExists(backend, "CPKVIEW-NOT-A-PROGRAM"));
  EXPECT_FALSE(ProgramExists("CPKVIEW-NOT-A-PROGRAM"));
  EXPECT_EQ(backend.programStarter(), nullptr);
  EXPECT_FALSE(RunUntilStart(fake, backend, [] {}).has_value());
}

TEST(Launcher, ExecStarterOfAFolderFindsItsPrograms) {
  ExecProgramStarter starter(SUITE_BIN_DIR);
  EXPECT_TRUE(starter.Exists("QUALDESK"));
  EXPECT_FALSE(starter.Exists("NOSUCHPROGRAM"));
  EXPECT_FALSE(starter.Exists("../bin/QUALDESK"));
  FakeBackend backend;
  EXPECT_EQ(Trap([&] { starter.Start(backend, "NOSUCHPROGRAM", std::nullopt); }), kErrFileNotFound);
}

}  // namespace
}  // namespace suite

namespace suite {
namespace {

// A backend that counts how often it gives the terminal back and takes it again.
struct CountingBackend : FakeBackend {
  int suspends = 0, resumes = 0;
  bool headless = false;
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  bool IsHeadless() const override { return headless; }
};

TEST(RunChild, AChildThatNeedsNoTerminalLeavesTheScreenUp) {
  // The shell checks where its standard input and output go and ends with a status of its own.
  const std::vector<std::string> command = {
      "/bin/sh", "-c",
      "[ \"$(readlink /proc/$$/fd/0)\" = /dev/null ] && "
      "[ \"$(readlink /proc/$$/fd/1)\" = /dev/null ] && exit 7; exit 1"};
  CountingBackend quiet;
  EXPECT_EQ(RunChild(quiet, command, ChildTerminal::kNone), 7);
  EXPECT_EQ(quiet.suspends, 0);
  EXPECT_EQ(quiet.resumes, 0);

  CountingBackend terminal;
  EXPECT_EQ(RunChild(terminal, {"/bin/sh", "-c", "exit 5"}), 5);
  EXPECT_EQ(terminal.suspends, 1);
  EXPECT_EQ(terminal.resumes, 1);
}

}  // namespace
}  // namespace suite
