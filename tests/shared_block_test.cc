// The shared block between programs through the real binaries: only a block in the private block
// folder is taken, anything else is refused with a message and left in place, and a kept hand-off
// goes through even when another user holds the block folder's name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "charts/chart_block_text.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::test {
namespace {

namespace fs = std::filesystem;

TEST(SharedBlock, OnlyABlockOfThePrivateFolderIsTakenAndNothingElseIsDeleted) {
  Workspace ws;
  ws.Write("imp.txt", "data\n");
  ASSERT_EQ(::mkfifo(ws.PathOf("pipe").c_str(), 0600), 0);
  // The private folder, with things in it that are not blocks of this user.
  const std::string good = ws.PutSharedBlock("12345");
  const fs::path folder = fs::path(good).parent_path();
  ASSERT_EQ(::mkfifo((folder / "block-fifo").c_str(), 0600), 0);
  fs::create_symlink(ws.PathOf("imp.txt"), folder / "block-link");
  std::vector<std::string> refused = {ws.PathOf("imp.txt"), ws.PathOf("pipe"),
                                      (folder / "block-fifo").string(),
                                      (folder / "block-link").string()};
  if (::geteuid() == 0) {
    fs::copy_file(good, folder / "block-theirs");
    ASSERT_EQ(::chown((folder / "block-theirs").c_str(), 65534, 65534), 0);
    refused.push_back((folder / "block-theirs").string());
  }
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    RunResult r = ws.Run("FACTORS", "", {{"SUITE_SHARED", path}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("Permission denied (error 70) in FACTORS: shared block " + path),
              std::string::npos)
        << r.errors;
    EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
  }
  EXPECT_EQ(ws.Read("imp.txt"), "data\n");
  // The block of the private folder is taken (and dropped: FACTORS starts fresh), and goes once
  // the program has ended.
  RunResult r = ws.Run("FACTORS", "", {{"SUITE_SHARED", good}});
  EXPECT_EQ(r.status, 3) << r.errors;
  EXPECT_NE(r.Last().Text().find("EXPERIMENT INFORMATION"), std::string::npos) << r.Last().Text();
  EXPECT_FALSE(fs::exists(good));
}

TEST(SharedBlock, AKeptHandOffGoesThroughWhenAnotherUserHoldsTheFolderName) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs the superuser";
  Workspace ws;
  const fs::path taken = fs::path(ws.dir()) / ("statsuite-" + std::to_string(::geteuid()));
  fs::create_directory(taken);
  ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
  ::chmod(taken.c_str(), 0755);
  ChartDataSet handed = hpgl::test::Ctl25Calculated();
  handed.HandOffCode = 2;  // as the capability module hands it back
  const std::string block = WriteChartBlock(handed);
  const std::string incoming = ws.PutSharedBlock(block);
  EXPECT_NE(fs::path(incoming).parent_path(), taken);  // a fresh private folder instead
  ws.CaptureProgram("SPCVIEW");
  RunResult r = ws.Run("CPKVIEW", "{F2}", {{"SUITE_SHARED", incoming}});
  ASSERT_EQ(r.trace.size(), 2u) << r.errors;
  EXPECT_EQ(r.trace[0], "CPKVIEW kept");
  EXPECT_EQ(r.trace[1], "SPCVIEW kept");
  EXPECT_EQ(ws.Read("SPCVIEW.block"), block);
  EXPECT_FALSE(fs::exists(incoming));  // taken away once the outgoing block was written
  EXPECT_TRUE(fs::is_empty(taken));
}

// A block folder of the user's that others may enter, read or write is not the private folder:
// a block in it is refused and left in place, and a hand-off goes to a fresh private folder.
TEST(SharedBlock, ABlockFolderOthersMayUseIsRefused) {
  for (mode_t mode : {0707, 0770, 0750, 0705, 0701}) {
    SCOPED_TRACE(mode);
    Workspace ws;
    ChartDataSet handed = hpgl::test::Ctl25Calculated();
    handed.HandOffCode = 2;
    const std::string incoming = ws.PutSharedBlock(WriteChartBlock(handed));
    const fs::path folder = fs::path(incoming).parent_path();
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
    RunResult r = ws.Run("FACTORS", "", {{"SUITE_SHARED", incoming}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("Permission denied (error 70) in FACTORS: shared block " + incoming +
                            " (not in the block folder)"),
              std::string::npos)
        << r.errors;
    EXPECT_TRUE(fs::exists(incoming));
    EXPECT_NE(fs::path(ws.PutSharedBlock("12345")).parent_path(), folder);
    ::chmod(folder.c_str(), 0700);
  }
}

// A temporary block file left by a program killed before it was renamed goes at the next
// hand-off; one still being written (held locked) and files that are no such temporary stay.
TEST(SharedBlock, StaleTemporaryBlockFilesGoAtTheNextHandOff) {
  Workspace ws;
  ChartDataSet handed = hpgl::test::Ctl25Calculated();
  handed.HandOffCode = 2;
  const std::string incoming = ws.PutSharedBlock(WriteChartBlock(handed));
  const fs::path folder = fs::path(incoming).parent_path();
  for (const char* name : {".block-Stale1", ".block-Live01", ".block-longer1", ".block-short"}) {
    std::ofstream(folder / name) << "partial";
  }
  int live = ::open((folder / ".block-Live01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
  ws.CaptureProgram("SPCVIEW");
  RunResult r = ws.Run("CPKVIEW", "{F2}", {{"SUITE_SHARED", incoming}});
  ::close(live);
  ASSERT_EQ(r.trace.size(), 2u) << r.errors;
  EXPECT_EQ(r.trace[1], "SPCVIEW kept");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".block-Live01", ".block-longer1", ".block-short"}));
}

// A program in a mount namespace whose /proc is empty, started under the argv[0] given.
RunResult RunWithoutProc(const Workspace& ws, const std::string& program, const std::string& argv0,
                         const std::string& keys) {
  const std::string script = "mount -t tmpfs none /proc || exit 99; exec -a \"$0\" \"$1\"";
  return ws.Run(
      "/usr/bin/unshare", keys, {},
      {"-m", "--propagation", "private", "bash", "-c", script, argv0, BinDir() + "/" + program});
}

TEST(ProgramFolder, WithoutProcProgramsStartOnlyFromTheFolderOfAnAbsoluteName) {
  if (!fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "no unshare";
  Workspace ws;
  ws.CopyData("EXPT.CNF");
  // A program planted in the working folder under a suite program's name.
  ws.Write("TESTPICK", "#!/bin/sh\n: > PLANTED\n");
  ::chmod(ws.PathOf("TESTPICK").c_str(), 0755);
  RunResult bare = RunWithoutProc(ws, "MEANTWO", "MEANTWO", "{Esc}Y");
  // No mount namespace here (unshare itself refused, as in a chroot or an unprivileged container).
  if (bare.status == 99 || bare.errors.rfind("unshare:", 0) == 0) {
    GTEST_SKIP() << "no mount namespace to hide /proc in: " << bare.errors;
  }
  EXPECT_EQ(bare.status, 1);
  EXPECT_NE(bare.errors.find("Path not found (error 76) in MEANTWO: start TESTPICK: program "
                             "folder unknown"),
            std::string::npos)
      << bare.errors;
  EXPECT_FALSE(ws.Exists("PLANTED"));
  // Under its full name the program knows its folder and TESTPICK starts from there.
  RunResult full = RunWithoutProc(ws, "MEANTWO", BinDir() + "/MEANTWO", "{Esc}Y");
  ASSERT_EQ(full.trace.size(), 2u) << full.errors;
  EXPECT_EQ(full.trace[1], "TESTPICK fresh");
  EXPECT_FALSE(ws.Exists("PLANTED"));
}

}  // namespace
}  // namespace suite::test
