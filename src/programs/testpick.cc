// TESTPICK: the test-selection menu. One form page with a one-digit choice of test, then a
// hand-off by name to the chosen test program, or back to STATHUB on Esc.
#include <stdexcept>
#include <string>

#include "forms/file_error_report.h"
#include "forms/form_engine.h"
#include "platform/core/number_text.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/menu_frame.h"

namespace suite {
namespace {

constexpr int16_t kMenuPage = 1;
const char* const kChoiceLine = R"(23,5,1,"N","#",1,4,15,1,0)";
const char* const kTestPrograms[] = {"VARONE", "VARTWO", "MEANONE", "MEANTWO"};

void DrawMenuScreen(Terminal& t) {
  // The bottom right corner stays unwritten.
  DrawTwoBoxFrame(t, false);

  t.Colour(colour::kBrightWhite, colour::kBlack);
  t.PrintAt(2, 12, "ROUTINE SELECTION");
  t.PrintAt(2, 52, "DESIGNED EXPERIMENTS");
  t.PrintAt(11, 56, "INSTRUCTIONS");

  t.Colour(colour::kBrightWhite, colour::kLightBlue);
  t.PrintAt(14, 48, "<Esc>  Exit");
  t.PrintAt(4, 53, "TESTS OF HYPOTHESIS");
  t.PrintAt(5, 9, "ENTER CHOICE:");
  t.PrintAt(8, 6, "TEST ON VARIANCE");
  t.PrintAt(10, 4, "1. SINGLE VARIANCE (CHI SQUARE)");
  t.PrintAt(12, 4, "2. TWO VARIANCES   (F)");
  t.PrintAt(15, 6, "TEST ON MEANS");
  t.PrintAt(17, 4, "3. SINGLE MEAN (t)");
  t.PrintAt(19, 4, "4. TWO MEANS   (t')");
}

// The menu page: one digit from 1 to 4; Esc, or Enter or Down on the field, ends it.
PageDescriptor MenuPage(Terminal& t, int16_t& choice) {
  PageDescriptor page;
  page.setUpPage = [](PageDescriptor& d) {
    d.fieldCount = 1;
    d.definitionLines = {kChoiceLine};
    d.exitKeys = std::string{kEsc, 127};
  };
  page.resetPageData = [&choice] { choice = 1; };
  page.loadPageFields = [&choice](FieldValues& v) { v[1] = NumberText(choice); };
  page.storePageFields = [&choice](const FieldValues& v) { choice = RoundToInt(ReadNumber(v[1])); };
  page.pageFrame = [&t] { DrawMenuScreen(t); };
  return page;
}

// STATHUB cannot be started: ask for the program disk, wait for any key and try again.
[[noreturn]] void StartStathub(Terminal& t) {
  for (;;) {
    Trap([&] { StartProgram(t.backend(), "STATHUB"); });
    t.Cls();
    t.Colour(colour::kBrightWhite, colour::kLightBlue);
    t.Cls();
    t.PrintAt(12, 20, "Place Program Disk 1 in default drive");
    t.PrintAt(14, 20, "and press any key to cotinue");
    t.WaitKey();
  }
}

void TestSelection(Program& p) {
  Terminal& t = p.term;
  int16_t choice = 1;
  FormEngine engine(t);
  engine.showCheckingMessage = false;
  PageDescriptor page = MenuPage(t, choice);
  engine.resetRequested = true;
  engine.keepScreen = false;
  EditScreen(engine, kMenuPage, page);

  t.Colour(colour::kBrightWhite, colour::kLightBlue);
  t.Cls();
  t.PrintAt(13, 35, "Please Wait  ");
  t.Present();
  if (engine.lastKey == kEsc) StartStathub(t);
  // The field's check admits 1 to 4 only.
  if (choice < 1 || choice > 4) throw std::logic_error("choice outside 1-4 after its check");
  StartProgram(t.backend(), kTestPrograms[choice - 1]);
}

}  // namespace
}  // namespace suite

int main(int argc, char** argv) {
  if (auto status =
          suite::CheckCommandLine(argc, argv, {"TESTPICK", "", 0, 0, {}, "The command line"}))
    return *status;
  return suite::RunProgram("TESTPICK", suite::TestSelection, suite::FileErrorReport);
}
