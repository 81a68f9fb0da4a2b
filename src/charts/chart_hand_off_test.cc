/*
 * Checks how a program takes in its block, using real files in a temporary folder and the process
 * environment. Tests build a command line, pass it to LoadIncomingChartBlock through Load and
 * compare the state, fields or message that come back. Shared writes a hand-off block and returns
 * its path, which the test must put in SUITE_SHARED itself before Load can find it.
 */
#include "charts/chart_hand_off.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/launcher.h"

namespace suite {
namespace {

class ChartHandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/chart_hand_off_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // mkdtemp writes the folder's real name over the X's in tmpl, so the array must be writable
    // and is copied only after the call.
    dir_ = tmpl;
    // Hand-off blocks in a folder of the test's own.
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR")) xdg_ = xdg;
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", dir_.c_str(), 1);
  }
  // Clears SUITE_SHARED so that no later test in this process is pointed at a block in the folder
  // removed here.
  void TearDown() override {
    ::unsetenv("SUITE_SHARED");
    ::unsetenv("TMPDIR");
    if (!xdg_.empty()) ::setenv("XDG_RUNTIME_DIR", xdg_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  // A hand-off block as a kept start leaves it.
  std::string Shared(const std::string& text) {
    return WriteSharedBlock(SharedBlock(text.begin(), text.end()));
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  IncomingChartBlock Load(std::vector<std::string> args, BlockView view = BlockView::kWhole) {
    // The pointers lead into the strings of args, which is taken by value and outlives the call.
    // No closing null entry is added, so argc alone bounds the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return LoadIncomingChartBlock(static_cast<int>(argv.size()), argv.data(), view);
  }
  std::string dir_, xdg_;
};

TEST_F(ChartHandOffTest, BlockFileIsReadAndLeftInPlaceSharedBlockIsTaken) {
  std::string file = Write("KEPT.BLK", "CHARTDATASET 1\nStudyNo 12\nCellOptions \"c\"\n");
  std::string shared = Shared("CHARTDATASET 1\nStudyNo 7\n");
  ::setenv("SUITE_SHARED", shared.c_str(), 1);
  IncomingChartBlock in = Load({"SPCVIEW", "--block", file, "X"});
  ASSERT_TRUE(in.Loaded()) << in.message;
  // The two blocks carry different study numbers, so 12 rather than 7 shows that the file won.
  EXPECT_EQ(in.set.StudyNo, 12);
  EXPECT_EQ(in.source, file);
  EXPECT_EQ(in.arguments, std::vector<std::string>{"X"});
  EXPECT_TRUE(std::filesystem::exists(file));
  // Taken even though --block won, and gone once the program hands on or ends.
  RemoveIncomingBlock();
  EXPECT_FALSE(std::filesystem::exists(shared));

  ::setenv("SUITE_SHARED", Shared("CHARTDATASET 1\nStudyNo 7\n").c_str(), 1);
  in = Load({"SPCVIEW"});
  ASSERT_TRUE(in.Loaded()) << in.message;
  EXPECT_EQ(in.set.StudyNo, 7);

  in = Load({"SPCVIEW"});
  // SUITE_SHARED was not set again after the last load, so kNone shows that a shared block is
  // taken once only.
  EXPECT_EQ(in.state, IncomingChartBlock::State::kNone);
}

TEST_F(ChartHandOffTest, RefusalsNameTheSource) {
  std::string bad = Write("BAD.BLK", "CHARTDATASET 1\nStudyNo x\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"P", "--block", bad}, bad + ": line 2: StudyNo: not an integer"},
      {{"P", "--block", dir_ + "/NONE"}, dir_ + "/NONE: File not found"},
      {{"P", "--block", dir_}, dir_ + ": not an ordinary file"},
      {{"P", "--block"}, "--block needs the name of a block file"},
  };
  for (auto& c : cases) {
    IncomingChartBlock in = Load(c.args);
    EXPECT_EQ(in.state, IncomingChartBlock::State::kRefused);
    EXPECT_EQ(in.message, c.message);
  }
  ::setenv("SUITE_SHARED", Shared("garbage").c_str(), 1);
  IncomingChartBlock in = Load({"P"});
  EXPECT_EQ(in.state, IncomingChartBlock::State::kRefused);
  EXPECT_EQ(in.message, "shared block: line 1: not a chart block (CHARTDATASET 1 first)");
}

TEST_F(ChartHandOffTest, PlotViewKeepsCellOptionsOutOfTheRecord) {
  IncomingChartBlock in = Load(
      {"PENCHART", "--block", Write("B", "CHARTDATASET 1\nCellOptions \"c\"\n")}, BlockView::kPlot);
  ASSERT_TRUE(in.Loaded());
  EXPECT_EQ(in.set.CellOptions, "");
  EXPECT_EQ(in.carriedCellOptions, "c");
  EXPECT_EQ(in.view, BlockView::kPlot);
}

}  // namespace
}  // namespace suite
