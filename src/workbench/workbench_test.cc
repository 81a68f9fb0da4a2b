/*
 * Drives the workbench pages with scripted keys on a fake terminal backend and checks page
 * numbers, screen rows, exit keys and printed output. Most tests build a WorkbenchRig, set the
 * current page directly, and let Run feed keys until the workbench asks to quit or the keys are
 * used up. Screen and state stay as they were at that moment, so the assertions read them
 * afterwards. The counters raised by the rig's hooks show how often the results were computed and
 * the panel drawn.
 */
#include "workbench/workbench.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/test_support.h"
#include "platform/files/files.h"
#include "platform/runtime/fake_program_starter.h"
#include "platform/terminal/fake_backend.h"

namespace suite {
namespace {

Key Scan(char c) {
  return ExtendedKey(c);
}

// A workbench over a small test program whose page 2 holds one choice field.
struct WorkbenchRig {
  // The hooks capture this, so a rig must stay where it was built; copying or moving it would
  // leave them pointing at the old object. They are filled in before SetUpPages and NewExperiment,
  // which work on the finished TestProgram.
  explicit WorkbenchRig(bool twoSamples) {
    test.family = "TEST ON NOTHING";
    test.testName = "FAKE (x)";
    test.reportTitle = "TEST ON NOTHING - FAKE";
    test.twoSamples = twoSamples;
    test.specificationLines = {"20,6,1,\"N\",\"#\",1,3,15,1,0"};
    test.specificationTexts = {{6, 4, "CHOICE:"}};
    test.resetSpecification = [this] { choice = 1; };
    test.loadSpecification = [this](FieldValues& v) { v[1] = std::to_string(choice); };
    // Takes only the first character of the field, which must therefore be a digit: "3" gives '3'
    // - '0' = 3.
    test.storeSpecification = [this](const FieldValues& v) { choice = v[1][0] - '0'; };
    test.computeResults = [this](const ExperimentRecord&) { ++computed; };
    test.drawResultPanel = [this](Terminal& t, const ExperimentRecord&) {
      ++panels;
      t.PrintAt(5, 3, "RESULT PANEL");
    };
    SetUpPages(state);
    NewExperiment(state);
  }
  // Runs pages until the keys are used up.
  void Run(std::vector<Key> keys) {
    backend.Type(keys);
    // Running out of keys is the normal end of a run, since a page would otherwise wait for input
    // for good. Run can be called again on the same rig and goes on from the state left behind.
    try {
      while (!state.quitRequested) RunCurrentPage(state);
    } catch (const FakeBackend::OutOfKeys&) {
    }
  }
  std::string Row(int r) const { return term.screen().RowText(r); }

  FakeBackend backend;
  Terminal term{backend};
  TestProgram test;
  // Members are built in declaration order: term needs backend, and state keeps references to term
  // and test, so state has to follow all three.
  WorkbenchState state{term, test};
  int choice = 1, computed = 0, panels = 0;
};

struct DispatchCase {
  bool twoSamples;
  int16_t from;
  char key;
  int16_t to;
};

TEST(Workbench, DispatchTableOnBothKindsOfProgram) {
  using namespace scan;
  // The same key can lead to different pages: F7 gives page 4 in both programs, but that is the
  // second sample with two samples and the report with one. PgUp on page 1 and PgDn on the report
  // page stay put.
  const DispatchCase cases[] = {
      {true, 1, kPgUp, 1},  {true, 3, kPgUp, 2},  {true, 4, kPgDn, 5},  {true, 5, kPgDn, 5},
      {true, 5, kPgUp, 4},  {true, 3, kF1, 1},    {true, 5, kF1, 1},    {true, 1, kF3, 2},
      {true, 1, kF5, 3},    {true, 2, kF7, 4},    {true, 1, kF9, 5},    {true, 4, kF9, 5},
      {true, 5, kF5, 3},    {false, 1, kPgUp, 1}, {false, 3, kPgDn, 4}, {false, 4, kPgDn, 4},
      {false, 4, kPgUp, 3}, {false, 2, kF1, 1},   {false, 1, kF3, 2},   {false, 2, kF5, 3},
      {false, 1, kF7, 4},   {false, 3, kF7, 4},   {false, 4, kF3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.twoSamples ? "two" : "one") + "-sample page " +
                 std::to_string(c.from) + " key " + c.key);
    WorkbenchRig rig(c.twoSamples);
    rig.state.currentPage = c.from;
    rig.Run({Scan(c.key)});
    EXPECT_EQ(rig.state.currentPage, c.to);
    // The key only changes the page number; the next pass of Run's loop draws the new page before
    // the keys run out, so the title proves that the frame followed.
    EXPECT_EQ(rig.Row(2).find(PageTitle(rig.test, c.to)) != std::string::npos, true);
  }
}

TEST(Workbench, KeysNotOfferedOnAPageAreIgnored) {
  using namespace scan;
  // F4 and F6 on pages 1, 2 and the report page; F9 in a one-sample program; F8 everywhere.
  const DispatchCase cases[] = {{true, 1, kF4, 1},  {true, 2, kF6, 2}, {true, 5, kF4, 5},
                                {true, 5, kF6, 5},  {true, 3, kF8, 3}, {false, 1, kF9, 1},
                                {false, 4, kF9, 4}, {false, 4, kF6, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " key " + c.key);
    WorkbenchRig rig(c.twoSamples);
    rig.state.currentPage = c.from;
    rig.Run({Scan(c.key)});
    EXPECT_EQ(rig.state.currentPage, c.to);
    // No keys left means the key was read and dropped; an unchanged page alone would not show
    // that.
    EXPECT_EQ(rig.backend.KeysLeft(), 0u);
    EXPECT_EQ(rig.Row(5).find("File Retrieve"), std::string::npos);
  }
}

TEST(Workbench, ExitKeysFollowTheDispatchTable) {
  TestProgram two, one;
  one.twoSamples = false;
  const std::string esc(1, kEsc);
  EXPECT_EQ(PageExitKeys(two, 1), esc + "IQ;<=?ACD");
  EXPECT_EQ(PageExitKeys(two, 4), esc + "IQ;<=>?@ACD");
  EXPECT_EQ(PageExitKeys(two, 5), esc + "IQ;<=?ACD");
  EXPECT_EQ(PageExitKeys(one, 3), esc + "IQ;<=>?@AD");
  EXPECT_EQ(PageExitKeys(one, 4), esc + "IQ;<=?AD");
}

TEST(Workbench, ReportPageTakesTheLastCharacterOfAKey) {
  WorkbenchRig rig(true);
  rig.state.currentPage = 5;
  // "I" is the scan character of PgUp.
  rig.Run({CharKey('x'), CharKey('I')});
  EXPECT_EQ(rig.state.currentPage, 4);
  // Two keys were read but the results were computed once, so an ignored key does not run the
  // calculation again.
  EXPECT_EQ(rig.computed, 1);
  EXPECT_EQ(rig.panels, 1);
}

TEST(Workbench, ConfirmExitWaitsForYOrN) {
  const std::vector<Key> asked = {CharKey(kEsc), CharKey('q'), Scan(scan::kF1), CharKey(kEnter)};
  {
    WorkbenchRig rig(true);
    rig.state.currentPage = 2;
    rig.Run(asked);
    EXPECT_NE(rig.Row(25).find("Confirm Exit (Y/N) ?"), std::string::npos);
    EXPECT_EQ(rig.term.CursorCol(), 51);
    EXPECT_FALSE(rig.state.quitRequested);
  }
  {
    WorkbenchRig rig(true);
    rig.state.currentPage = 2;
    // With no keys the page is just drawn, which gives the title row to compare with after the
    // question is declined.
    rig.Run({});
    const std::string frame = rig.Row(2);
    auto keys = asked;
    keys.push_back(CharKey('n'));
    rig.Run(keys);
    EXPECT_EQ(rig.state.currentPage, 2);
    EXPECT_FALSE(rig.state.quitRequested);
    EXPECT_EQ(rig.Row(25), std::string(80, ' '));  // cleared, and the page edits on
    EXPECT_EQ(rig.Row(2), frame);
  }
  {
    WorkbenchRig rig(true);
    rig.state.currentPage = 2;
    rig.Run({CharKey(kEsc), CharKey('y')});
    EXPECT_TRUE(rig.state.quitRequested);
    EXPECT_EQ(rig.state.currentPage, 2);
  }
}

TEST(Workbench, ConfirmedExitHandsBackToTheTestMenu) {
  WorkbenchRig rig(false);
  // The keys go straight to the backend because WorkbenchMain runs its own loop and does not
  // return; RunUntilStart ends it at the program start.
  rig.backend.Type({CharKey(kEsc), CharKey('y')});
  Program program{"FAKE", rig.term};
  FakeProgramStarter fake;
  std::optional<StartedProgram> started =
      RunUntilStart(fake, rig.backend, [&] { WorkbenchMain(program, rig.test); });
  ASSERT_TRUE(started.has_value());
  EXPECT_EQ(started->name, "TESTPICK");
  EXPECT_EQ(started->mode, StartMode::kFresh);
  EXPECT_EQ(rig.Row(13).substr(34, 13), "Please Wait  ");
}

TEST(Workbench, NewExperimentResetsEverything) {
  WorkbenchRig rig(true);
  rig.state.currentPage = 3;
  // The second sample is changed directly, so the reset is tested on both samples and not just on
  // the page being edited.
  rig.state.experiment.samples[1].count = 9;
  rig.Run({CharKey('7'), Scan(scan::kF2)});
  EXPECT_EQ(rig.state.experiment.samples[0].count, 7);
  // F2 also ends the loop through quitRequested; page 0 is what tells a new experiment from a
  // confirmed exit.
  EXPECT_TRUE(rig.state.quitRequested);
  EXPECT_EQ(rig.state.currentPage, 0);
  NewExperiment(rig.state);
  EXPECT_EQ(rig.state.currentPage, 1);
  EXPECT_EQ(rig.state.experiment.samples[0].count, 3);
  EXPECT_EQ(rig.state.experiment.samples[1].count, 3);
}

TEST(Workbench, PrintingResumesThePageUntouched) {
  test_support::TempFolder folder("workbench");
  const std::string dir = folder.path();
  test_support::ScopedEnv printer("SUITE_PRINTER", dir + "/PRN");
  for (int16_t page : {1, 3, 4}) {
    WorkbenchRig rig(false);
    rig.state.currentPage = page;
    rig.Run({});
    std::vector<std::string> before;
    // Row 25 is left out because the note on where the report went appears there after printing.
    for (int r = 1; r <= 24; ++r) before.push_back(rig.Row(r));
    rig.Run({Scan(scan::kF10)});
    // "Printing ..." was shown before the report went out.
    ASSERT_FALSE(rig.backend.presentedRow25.empty());
    EXPECT_EQ(rig.backend.presentedRow25.back().substr(33, 12), "Printing ...");
    EXPECT_EQ(rig.state.currentPage, page);
    EXPECT_GE(rig.computed, 1);
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(rig.Row(r), before[r - 1]) << "row " << r;
  }
  std::ifstream in(dir + "/PRN", std::ios::binary);
  std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(printed.find("TEST ON NOTHING - FAKE"), std::string::npos);
  // The three runs print to the same file, which is read once after the loop, so three form feeds
  // match one for each run.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 3);
}

TEST(Workbench, ReportHeadingFromExptCnf) {
  test_support::TempFolder folder("exptcnf");
  const std::string dir = folder.path();
  auto put = [&](const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // heading is read. Each call replaces the previous contents.
    std::ofstream(dir + "/C", std::ios::binary) << bytes;
  };
  put("\"QUALITY DEPT\",\"1\"\r\n");
  EXPECT_EQ(ReadReportHeading(dir + "/C"), "QUALITY DEPT");
  put("\"ONLY ONE ITEM\"");
  EXPECT_EQ(ReadReportHeading(dir + "/C"), "");
  EXPECT_EQ(ReadReportHeading(dir + "/MISSING"), "");
}

TEST(Workbench, PageTitleColumns) {
  TestProgram two, one;
  one.twoSamples = false;
  struct Case {
    const TestProgram& test;
    int16_t page;
    int column;
  } cases[] = {{two, 1, 12}, {two, 3, 10}, {two, 5, 18}, {one, 3, 11}, {one, 4, 18}};
  for (const auto& c : cases) {
    WorkbenchRig rig(c.test.twoSamples);
    rig.state.currentPage = c.page;
    DrawPageFrame(rig.state);
    const std::string title = PageTitle(c.test, c.page);
    EXPECT_EQ(rig.Row(2).substr(c.column - 1, title.size()), title);
    // Columns count from 1 and string positions from 0: a title at column 12 starts at index 11,
    // and index 10 must be blank, so a title starting further left would fail.
    EXPECT_EQ(rig.Row(2)[c.column - 2], ' ');
  }
}

}  // namespace
}  // namespace suite
