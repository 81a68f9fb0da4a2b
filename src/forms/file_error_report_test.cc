/*
 * Calls FileErrorReport on a fake terminal with old text on it and checks both outcomes: an
 * explanation for file and disk errors, a bare screen for others.
 */
#include "forms/file_error_report.h"

#include <gtest/gtest.h>

#include "platform/terminal/fake_backend.h"
#include "platform/terminal/terminal.h"

namespace suite {
namespace {

std::string Trimmed(std::string s) {
  // For a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(FileErrorReport, FileAndDiskErrorsAreExplainedOnRowsTenAndEleven) {
  for (int code : {53, 57, 66, 71, 72, 73, 74, 75, 76}) {
    SCOPED_TRACE(code);
    FakeBackend backend;
    Terminal term(backend);
    Program program{"TESTPICK", term};
    term.PrintAt(3, 3, "old screen");
    FileErrorReport(program, RunError(code, "Z-TABLE"));
    EXPECT_EQ(Trimmed(term.screen().RowText(3)), "");
    EXPECT_EQ(
        Trimmed(term.screen().RowText(10)),
        "There is a problem finding a file on the disk.   Error code= " + std::to_string(code));
    EXPECT_EQ(Trimmed(term.screen().RowText(11)), "(HINT:Check disk for .SCR file)");
    // Two line ends after the hint on row 11 bring the cursor here.
    EXPECT_EQ(term.CursorRow(), 13);
    EXPECT_EQ(term.CursorCol(), 1);
  }
}

TEST(FileErrorReport, OtherErrorsOnlyClearTheScreen) {
  // 52, 67, 70 and 77 lie right beside the explained codes, so a range that is one too wide fails
  // here.
  for (int code : {5, 6, 52, 61, 67, 70, 77}) {
    SCOPED_TRACE(code);
    FakeBackend backend;
    Terminal term(backend);
    Program program{"TESTPICK", term};
    term.PrintAt(10, 1, "old screen");
    FileErrorReport(program, RunError(code, "place"));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Trimmed(term.screen().RowText(row)), "");
    EXPECT_EQ(term.CursorRow(), 1);
  }
}

}  // namespace
}  // namespace suite
