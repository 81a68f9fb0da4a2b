/*
 * Checks the level texts in both directions, then the decisions on a hand-built table. The
 * expected critical value comes from the same LookUpF that AddCriticalValues calls, so the second
 * test proves the comparison and the choice of rows, not the figures in F-TABLE.
 */
#include "factors/anova_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/core/test_support.h"
#include "workbench/stat_tables.h"

namespace suite::factors {
namespace {

TEST(AnovaTables, LevelsOfSignificanceBothWays) {
  struct Case {
    int choice;
    const char* text;
  } cases[] = {{1, "0.1%"}, {2, "1%"}, {3, "5%"}, {4, "10%"}, {5, "25%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LevelText(c.choice), c.text);
    EXPECT_EQ(LevelChoiceOf(c.text), c.choice);
    std::string bare = c.text;
    bare.pop_back();
    EXPECT_EQ(LevelChoiceOf(bare), c.choice);
  }
  for (int choice : {0, 6, -1}) EXPECT_EQ(LevelText(choice), "") << choice;
  // Matching is by exact text, not by value: "0.10" is refused although "0.1" is choice 1.
  for (const char* text : {"", "2", "5%%", "0.10", "%"}) EXPECT_EQ(LevelChoiceOf(text), 0) << text;
}

// An F that reaches the table's value is significant, one just short of it is not; only tested
// rows are decided, each against the error row's degrees of freedom.
TEST(AnovaTables, CriticalValuesDecideAtEquality) {
  test_support::TempFolder dir("anova-tables");
  std::filesystem::copy_file(std::filesystem::path(SUITE_DATA_DIR) / "F-TABLE",
                             dir.Path("F-TABLE"));
  // Must precede the first LookUpF, which finds F-TABLE in the current folder.
  test_support::ScopedChdir in(dir.path());
  const float critical = LookUpF(2, 12, 3);
  // At zero the rows below and above would equal the critical value and prove nothing.
  ASSERT_GT(critical, 1.f);
  auto row = [](const char* source, double f, bool tested) {
    AnovaRow r;
    r.source = source;
    r.df = 2;
    r.f = f;
    r.tested = tested;
    return r;
  };
  AnovaTable t;
  // BELOW is the next smaller double; compared as float it would round back to the critical value
  // and count as significant.
  t.rows = {row("AT", critical, true),
            row("BELOW", std::nextafter(static_cast<double>(critical), 0.0), true),
            row("ABOVE", critical * 2.0, true), row("UNTESTED", critical * 2.0, false)};
  AnovaRow error;
  error.source = "ERROR";
  error.kind = RowKind::kError;
  error.df = 12;
  t.rows.push_back(error);
  AddCriticalValues(t, 3);
  // UNTESTED has twice the critical F yet stays false, because untested rows are skipped.
  const bool significant[] = {true, false, true, false, false};
  for (size_t i = 0; i < t.rows.size(); ++i) {
    SCOPED_TRACE(t.rows[i].source);
    EXPECT_EQ(t.rows[i].significant, significant[i]);
    EXPECT_EQ(DecisionText(t.rows[i]), significant[i] ? "SIGNIFICANT" : "NOT SIGNIFICANT");
    if (t.rows[i].tested) {
      EXPECT_EQ(t.rows[i].fTable, critical);
    }
  }
}

}  // namespace
}  // namespace suite::factors
