/*
 * Checks how values are fitted to their pictures and how EditScreen takes a page from set-up to
 * storing. The page tests run through FormRig, which counts the calls of the page's hooks, so a
 * test can tell which steps ran as well as what is on the screen. Those that run the same rig
 * twice rely on the engine remembering the last drawn page and the last edited field between runs.
 * Run expects the page to end, while RunOut leaves it open after a failed check.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "forms/form_engine.h"
#include "forms/form_test_rig.h"

namespace suite {
namespace {

using namespace testing_rig;

TEST(FormatFieldValue, FitsValuesToTheirPictures) {
  struct Case {
    const char* line;
    const char* value;
    const char* shown;
  };
  // One leading blank is dropped before fitting, which is why " 1" fits a picture of a single #.
  // Extra decimals are cut and not rounded, and a value such as .5 gets no 0 before its point.
  // Text is cut or filled on the right, and literals replace whatever stands in their places, so
  // 12-25-90 becomes 12/25/90.
  const Case cases[] = {
      {R"(1,1,2,"N","##",0,99,15,3,0)", " 7", " 7"},
      {R"(1,1,2,"N","##",0,99,15,3,0)", "7", " 7"},
      {R"(1,1,2,"N","##",0,99,15,3,0)", "", " 0"},
      {R"(1,1,2,"N","##",0,99,15,3,0)", "123", "12"},
      {R"(1,1,2,"N","##",0,99,15,3,0)", "-5", "-5"},
      {R"(1,1,5,"N","##.##",0,99,15,3,0)", "123.5", "23.50"},
      {R"(1,1,5,"N","##.##",0,99,15,3,0)", " 3.14159", " 3.14"},
      {R"(1,1,5,"N","##.##",0,99,15,3,0)", " 2", " 2.00"},
      {R"(1,1,5,"N","##.##",0,99,15,3,0)", "   ", " 0.00"},
      {R"(1,1,5,"N","##.##",0,99,15,3,0)", " .5", "  .50"},
      {R"(1,1,1,"N","#",1,4,15,1,0)", " 1", "1"},
      {R"(1,1,1,"N","#",1,4,15,1,0)", "", "0"},
      {R"(1,1,10,"C","XXXXXXXXXX",,,15,3,0)", "ABC", "ABC       "},
      {R"(1,1,10,"C","XXXXXXXXXX",,,15,3,0)", "ABCDEFGHIJKL", "ABCDEFGHIJ"},
      {R"(1,1,8,"D","99/99/99",,,15,3,2)", "", "  /  /  "},
      {R"(1,1,8,"D","99/99/99",,,15,3,2)", "12-25-90", "12/25/90"},
      // Only as many literals as the count says are put in.
      {R"(1,1,8,"C","99/99/99",,,15,3,1)", "", "  /     "},
      {R"(1,1,1,"Y","X",,,15,3,0)", "YES", "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " value [" + c.value + "]");
    EXPECT_EQ(FormatFieldValue(ParseFieldDefinition(c.line), c.value), c.shown);
  }
}

TEST(EditScreen, NewPageRunsSetUpFrameAndHooksThenShowsFieldsApartFromTheScreen) {
  FormRig rig({R"(16,6,10,"C","XXXXXXXXXX",,,15,3,0)", R"(30,4,2,"N","##",3,50,14,1,0)"},
              std::string(1, kEsc), {"ABC", " 7"});
  // The reset hook runs only on request; without this line resets would stay 0.
  rig.engine.resetRequested = true;
  rig.Type({Esc()});
  rig.Run();
  EXPECT_EQ(rig.setUps, 1);
  EXPECT_EQ(rig.frames, 1);
  EXPECT_EQ(rig.resets, 1);
  EXPECT_EQ(rig.loads, 1);
  EXPECT_EQ(rig.extras, 1);
  EXPECT_EQ(rig.stores, 1);
  EXPECT_EQ(rig.Shown(1), "ABC       ");
  EXPECT_EQ(rig.Shown(2), " 7");
  // Each field stands apart from the screen around it, all its places alike and readable.
  for (auto [row, col, length] : {std::tuple{6, 16, 10}, {4, 30, 2}}) {
    const TextScreen& screen = rig.term.screen();
    const Cell& first = screen.At(row, col);
    // The colours are compared with each other and with the cells on both sides of the field, so
    // the test holds for any colours that keep the field readable and distinct.
    EXPECT_NE(first.fg, first.bg) << row;
    EXPECT_NE(first.bg, screen.At(row, col - 1).bg) << row;
    EXPECT_NE(first.bg, screen.At(row, col + length).bg) << row;
    for (int c = col; c < col + length; ++c) {
      EXPECT_EQ(screen.At(row, c).fg, first.fg) << row << "," << c;
      EXPECT_EQ(screen.At(row, c).bg, first.bg) << row << "," << c;
    }
  }
  EXPECT_EQ(rig.stored[1], "ABC       ");  // stored at the field's length
  EXPECT_EQ(rig.engine.lastKey, kEsc);
  EXPECT_EQ(rig.engine.lastDrawnPage, 1);
  EXPECT_EQ(rig.term.screen().CursorStart(), 0);
  EXPECT_EQ(rig.term.screen().CursorStop(), 13);
  // The check of all fields announced itself on row 25.
  EXPECT_EQ(rig.StatusRow(),
            std::string(14, ' ') + "... Please WAIT A Moment While Checking Fields ...");
}

// Row 25 is blanked before editing starts, and with the flag off the final check writes nothing
// there.
TEST(EditScreen, WithoutTheCheckingMessageRowTwentyFiveStaysBlank) {
  FormRig rig({R"(23,5,1,"N","#",1,4,15,1,0)"}, std::string(1, kEsc), {" 1"});
  rig.engine.showCheckingMessage = false;
  rig.Type({Esc()});
  rig.Run();
  EXPECT_EQ(rig.StatusRow(), "");
}

TEST(EditScreen, ReturningToTheLastDrawnPageOnlyReloadsValues) {
  FormRig rig({R"(16,6,10,"C","XXXXXXXXXX",,,15,3,0)"}, std::string(1, kEsc), {"ABC"});
  rig.Type({Esc()});
  rig.Run();
  // The second run has the same page number as lastDrawnPage, so set-up and frame are skipped and
  // the mark survives, while the values are loaded and shown again.
  rig.term.PrintAt(1, 1, "mark");  // anything the frame would wipe
  rig.values[0] = "NEW";
  rig.Type({Esc()});
  rig.Run();
  EXPECT_EQ(rig.setUps, 1);
  EXPECT_EQ(rig.frames, 1);
  EXPECT_EQ(rig.resets, 0);
  EXPECT_EQ(rig.loads, 2);
  EXPECT_EQ(rig.Shown(1), "NEW       ");
  EXPECT_EQ(rig.term.screen().RowText(1).substr(0, 4), "mark");

  // Another page number sets up and draws again.
  rig.Type({Esc()});
  rig.Run(2);
  EXPECT_EQ(rig.setUps, 2);
  EXPECT_EQ(rig.frames, 2);
}

TEST(EditScreen, KeepScreenResumesInTheLastEditedFieldWithoutReloading) {
  FormRig rig({R"(10,5,3,"C","XXX",,,15,3,0)", R"(10,6,3,"C","XXX",,,15,3,0)"},
              std::string(1, kEsc), {"AAA", "BBB"});
  rig.Type({Down(), Esc()});
  rig.Run();
  EXPECT_EQ(rig.engine.currentField, 2);
  // These values would appear on the screen if the second run loaded them. It keeps the engine's
  // own values instead, so Z lands on the first place of BBB in field 2, and storing then writes
  // ZBB over "yyy".
  rig.values = {"xxx", "yyy"};
  rig.engine.keepScreen = true;
  rig.Text("Z");
  rig.Type({Esc()});
  rig.Run();
  EXPECT_EQ(rig.loads, 1);
  EXPECT_EQ(rig.extras, 1);
  EXPECT_EQ(rig.Shown(1), "AAA");
  EXPECT_EQ(rig.Shown(2), "ZBB");
  EXPECT_EQ(rig.values[1], "ZBB");
}

TEST(EditScreen, PageWithoutFieldsIsDrawnAndReturnsWithoutAKey) {
  FormRig rig({}, std::string(1, kEsc), {});
  rig.engine.lastKey = 'Q';
  rig.term.PrintAt(25, 1, "old message");
  // This frame writes on row 25 itself, which shows that EditScreen blanks the row after drawing
  // the frame and does so even for a page without fields.
  rig.page.pageFrame = [&rig] {
    ++rig.frames;
    rig.term.Colour(15, 9);
    rig.term.Cls();
    rig.term.PrintAt(25, 1, "frame text on row 25");
  };
  rig.Run();
  EXPECT_EQ(rig.frames, 1);
  EXPECT_EQ(rig.backend.keysRead, 0);
  EXPECT_EQ(rig.StatusRow(), "");
  EXPECT_EQ(rig.engine.lastKey, 'Q');
  EXPECT_EQ(rig.stores, 0);
}

TEST(EditScreen, SampleGridPlacesReadingsInSixColumnsOfEighteen) {
  std::vector<std::string> values(51, "");
  // The 10 lies between 3 and 50, so the check after Esc passes and the page can end.
  values[0] = "10";
  FormRig rig({R"(30,4,2,"N","##",3,50,15,3,0)", R"(7,5,7,"C","#######",,,15,3,0)"},
              std::string(1, kEsc), values, /*sampleGrid=*/true);
  rig.Type({Esc()});
  rig.Run();
  ASSERT_EQ(rig.engine.fieldCount, 51);
  struct Where {
    int field, row, column;
  };
  // Field 1 keeps the place from its own line. The others fill rows 5 to 22 downwards, with
  // columns 12 apart from column 7 on: field 51 is 49 places after field 2, which is two full
  // columns and 13 rows, giving column 31 and row 18.
  const Where where[] = {{1, 4, 30}, {2, 5, 7}, {19, 22, 7}, {20, 5, 19}, {51, 18, 31}};
  for (const Where& w : where) {
    SCOPED_TRACE(w.field);
    EXPECT_EQ(rig.engine.fields[w.field].row, w.row);
    EXPECT_EQ(rig.engine.fields[w.field].column, w.column);
  }
  EXPECT_EQ(rig.engine.fields[51].picture, "#######");
  EXPECT_EQ(rig.engine.fields[1].picture, "##");
}

TEST(EditScreen, AFailedCheckOnEscKeepsEditingTheFailingField) {
  const std::vector<std::string> lines = {R"(10,5,3,"C","XXX",,,15,3,0)",
                                          R"(23,6,1,"N","#",1,4,15,1,0)"};
  {
    // The 7 in field 2 is above its maximum of 4, but field 2 is never entered before Esc, so only
    // the check of all fields can find it.
    FormRig rig(lines, std::string(1, kEsc), {"abc", " 7"});
    rig.Type({Esc()});
    rig.RunOut();
    EXPECT_EQ(rig.engine.currentField, 2);
    EXPECT_TRUE(rig.engine.messagePending);
    // The message replaces the waiting message entirely.
    EXPECT_EQ(rig.StatusRow(),
              std::string(17, ' ') + " The maximum value allowed in this field is  4");
    EXPECT_EQ(rig.stores, 0);
  }
  FormRig rig(lines, std::string(1, kEsc), {"abc", " 7"});
  // The first Esc fails and moves to field 2, where 3 replaces the 7 because the field is fresh;
  // the second Esc then passes. The single tone shows that only one check failed.
  rig.Type({Esc(), "3", Esc()});
  rig.Run();
  EXPECT_EQ(rig.backend.tones.size(), 1u);
  EXPECT_EQ(rig.stores, 1);
  EXPECT_EQ(rig.values, (std::vector<std::string>{"abc", "3"}));
  EXPECT_EQ(rig.engine.lastKey, kEsc);
  EXPECT_EQ(rig.engine.currentField, 2);  // the last edited field
}

TEST(EditScreen, DefinitionLinesMissingForTheFieldCountAreADefinitionError) {
  FormRig rig({R"(10,5,3,"C","XXX",,,15,3,0)"}, std::string(1, kEsc), {"abc"});
  // This set-up asks for two fields but gives one line, so loading must throw instead of reading
  // past the end of the lines.
  rig.page.setUpPage = [](PageDescriptor& d) {
    d.fieldCount = 2;
    d.definitionLines = {R"(10,5,3,"C","XXX",,,15,3,0)"};
  };
  EXPECT_THROW(rig.Run(), std::logic_error);
}

}  // namespace
}  // namespace suite
