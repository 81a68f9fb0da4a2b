#include "charts/data_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace suite {
namespace {

// The text is compared exactly: only the three known texts are kinds, anything else (a lower-case
// or padded text too) is kOther and reads back as no text.
TEST(DataKind, IsReadFromTheBlocksTextExactly) {
  struct Case {
    const char* text;
    DataKind kind;
    const char* written;
  };
  const Case cases[] = {
      {"CTL", DataKind::kCtl, "CTL"}, {"CAP", DataKind::kCap, "CAP"},
      {"MVG", DataKind::kMvg, "MVG"}, {"", DataKind::kOther, ""},
      {"ctl", DataKind::kOther, ""},  {"CTL ", DataKind::kOther, ""},
      {" MVG", DataKind::kOther, ""}, {"CA", DataKind::kOther, ""},
      {"CAPX", DataKind::kOther, ""}, {"XYZ", DataKind::kOther, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    ChartDataSet block;
    block.DataKind = c.text;
    EXPECT_EQ(DataKindOf(block), c.kind);
    EXPECT_EQ(DataKindText(c.kind), c.written);
    EXPECT_EQ(InfoOf(block).kind, c.kind);
  }
}

// What each kind means, as the programs act on it.
TEST(DataKind, TableSaysWhatEachKindMeans) {
  struct Case {
    DataKind kind;
    const char* report;
    bool readings, subgroups, individuals;
    int lastMenuItem;
    const char* plotChartItem;
  };
  const Case cases[] = {
      {DataKind::kCtl, "SPCVIEW", false, true, false, 8, "X BAR AND R CHARTS"},
      {DataKind::kCap, "SPCVIEW", true, false, false, 4, ""},
      {DataKind::kMvg, "MRVIEW", false, false, true, 0, "MOVING RANGE"},
      {DataKind::kOther, "SPCVIEW", false, false, false, 0, "X BAR AND R CHARTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const DataKindInfo& info = InfoOf(c.kind);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(ReportProgramFor(c.kind), c.report);
    EXPECT_EQ(info.readings, c.readings);
    EXPECT_EQ(info.subgroups, c.subgroups);
    EXPECT_EQ(info.individuals, c.individuals);
    EXPECT_EQ(info.lastMenuItem, c.lastMenuItem);
    EXPECT_EQ(info.plotChartItem, c.plotChartItem);
  }
}

// The known kinds are those with a text, each once, each read back to itself.
TEST(DataKind, KnownKindsHaveTextsOfTheirOwn) {
  std::set<std::string_view> texts;
  for (const DataKindInfo& k : KnownDataKinds()) {
    EXPECT_NE(k.kind, DataKind::kOther);
    EXPECT_FALSE(k.text.empty());
    EXPECT_TRUE(texts.insert(k.text).second) << k.text;
    EXPECT_EQ(DataKindOfText(k.text), k.kind);
  }
  EXPECT_EQ(texts.size(), 7u);
}

}  // namespace
}  // namespace suite
