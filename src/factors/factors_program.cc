/*
 * Runs the interactive program as a loop over numbered pages: information, design, one page for
 * each group of the design, then the report. RunCurrentPage edits or shows the current page until
 * an exit key, and DispatchKey turns that key into the next page or an action. All of it works on
 * one FactorsState, to which the page callbacks keep references. Report, plot and print each go
 * through AnalyseForReport first, which fills the shared table or sends the user back to a page to
 * correct. With command line arguments only the CSV command runs, without the terminal.
 */
#include "factors/factors_program.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <vector>

#include "factors/analyse_csv.h"
#include "factors/anova_tables.h"
#include "factors/effects_plot.h"
#include "factors/experiment_file.h"
#include "factors/factors_report.h"
#include "forms/file_error_report.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/files.h"
#include "platform/files/printer.h"
#include "platform/runtime/launcher.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/line_input.h"
#include "platform/terminal/menu_frame.h"
#include "workbench/sample_file.h"

namespace suite::factors {
namespace {

constexpr int kText = colour::kBrightWhite, kBackground = colour::kLightBlue, kBar = colour::kBlack;
const std::string kBlankLine(78, ' ');
// The report page shows this many lines of the analysis at a time (rows 5 to 21).
constexpr int kReportRows = 17, kReportFirstRow = 5;

// Builds the definition line of a text field, column before row: TextLine(14, 8, 5) gives
// 14,8,5,"C","XXXXX",,,15,3,0. The two empty items are where the number fields of the other pages
// carry their smallest and largest value.
std::string TextLine(int column, int row, int width) {
  return std::to_string(column) + "," + std::to_string(row) + "," + std::to_string(width) +
         ",\"C\",\"" + std::string(width, 'X') + "\",,,15,3,0";
}

// Page 1: the ten texts of the process information, as in the test programs.
const std::vector<std::string> kInfoLines = {
    TextLine(16, 6, 10), TextLine(23, 7, 10),  TextLine(14, 8, 5),  TextLine(16, 9, 20),
    TextLine(6, 13, 10), TextLine(22, 13, 10), TextLine(6, 15, 10), TextLine(22, 15, 10),
    TextLine(6, 17, 10), TextLine(22, 17, 10)};

// Page 2: kind, name and levels of A, of B, names of C to E, factors of the factorial, pooling,
// level of significance.
enum DesignField {
  // The fields are numbered from 1 in the order of kDesignLines, and the same numbers index the
  // field values. A new field needs its place in both lists, or the values after it are loaded and
  // stored under the wrong fields.
  kKindField = 1,
  kNameAField,
  kLevelsAField,
  kNameBField,
  kLevelsBField,
  kNameCField,
  kNameDField,
  kNameEField,
  kFactorsField,
  kPoolField,
  kLevelField,
  kDesignFieldCount = kLevelField
};
// The ranges in the number fields are the ones ReadExperimentFile accepts: kind 1 to 3, levels 2
// to 10, factors 2 to 5, pooling 0 to 5, significance level 1 to 5.
const std::vector<std::string> kDesignLines = {"19,4,1,\"N\",\"#\",1,3,15,3,0",
                                               TextLine(11, 10, 10),
                                               "25,10,2,\"N\",\"##\",2,10,15,3,0",
                                               TextLine(11, 11, 10),
                                               "25,11,2,\"N\",\"##\",2,10,15,3,0",
                                               TextLine(11, 12, 10),
                                               TextLine(11, 13, 10),
                                               TextLine(11, 14, 10),
                                               "35,16,1,\"N\",\"#\",2,5,15,3,0",
                                               "35,17,1,\"N\",\"#\",0,5,15,3,0",
                                               "23,19,1,\"N\",\"#\",1,5,15,3,0"};
// Row before column here, the other way round from the field lines: "A:" at row 10, column 4
// stands beside the name field at column 11 of the same row.
const std::vector<PageText> kDesignTexts = {{4, 3, "KIND OF DESIGN:"},
                                            {5, 6, "1. ONE FACTOR, 2 TO 10 LEVELS"},
                                            {6, 6, "2. TWO FACTORS WITH REPLICATION"},
                                            {7, 6, "3. TWO-LEVEL FACTORIAL"},
                                            {9, 3, "FACTOR  NAME          LEVELS"},
                                            {10, 4, "A:"},
                                            {11, 4, "B:"},
                                            {12, 4, "C:"},
                                            {13, 4, "D:"},
                                            {14, 4, "E:"},
                                            {16, 3, "FACTORS IN THE FACTORIAL:"},
                                            {17, 3, "POOL INTERACTIONS OF ORDER:"},
                                            {18, 6, "0 NONE, 2-5 THAT ORDER AND UP"},
                                            {19, 3, "SIGNIFICANCE LEVEL:"},
                                            {20, 6, "1.  0.1%   2.  1%   3.  5%"},
                                            {21, 6, "4.   10%   5. 25%"}};

// A group page: the count of readings (none to 50) and the 50 readings of the sample grid.
const std::vector<std::string> kGroupLines = {"30,4,2,\"N\",\"##\",0,50,15,3,0",
                                              "7,5,7,\"C\",\"#######\",,,15,3,0"};

// The order is that of kInfoLines, so text i belongs to field i + 1.
std::array<std::string*, 10> InfoTexts(ExperimentRecord& e) {
  auto& u = e.userFields;
  return {&e.process,  &e.identification, &e.units,    &e.comment,  &u[0].label,
          &u[0].value, &u[1].label,       &u[1].value, &u[2].label, &u[2].value};
}

bool IsFactorial(const FactorsDesign& d) {
  return d.kind == static_cast<int16_t>(DesignKind::kFactorial);
}

int16_t FieldNumber(const FieldValues& v, int field) {
  return RoundToInt(ReadNumber(v[field]));
}

// The page must be a group page; callers test IsGroupPage first. The result is the experiment's
// own group, so a sample retrieved into it is in the experiment at once.
Sample& GroupOfPage(FactorsState& state, int16_t page) {
  return state.experiment.groups[page - kFirstGroupPage];
}

// Draws the fixed parts of the page in bench.currentPage, which the page's frame callback
// therefore sets first. The key list follows the page and the design: F4 and F6 are shown only on
// a group page, F9 only for a factorial, and a key without a use here appears as dashes.
void DrawFrame(FactorsState& state) {
  Terminal& t = state.bench.term;
  const int16_t page = state.bench.currentPage;
  const bool group = IsGroupPage(state, page);
  DrawTwoBoxFrame(t, true);
  t.Colour(kText, kBar);
  const std::string title = FactorsPageTitle(state, page);
  t.PrintAt(2, CentreColumn(21, static_cast<int>(title.size())), title);
  t.PrintAt(2, 52, "DESIGNED EXPERIMENTS");
  t.PrintAt(11, 56, "INSTRUCTIONS");
  t.Colour(kText, kBackground);
  t.PrintAt(14, 48, "<PgUp> Prev. Screen");
  t.PrintAt(15, 48, "<PgDn> Next  Screen");
  t.PrintAt(16, 48, "<Esc>  Exit");
  t.PrintAt(19, 48, "<F1> Info.       <F2>  New");
  t.PrintAt(20, 48, group ? "<F3> Design      <F4>  Retrieve" : "<F3> Design      <F4>  ---");
  t.PrintAt(21, 48, group ? "<F5> Data        <F6>  Save" : "<F5> Data        <F6>  ---");
  t.PrintAt(22, 48, "<F7> Report      <F8>  File");
  const FactorsDesign& d = state.experiment.design;
  t.PrintAt(23, 48,
            IsFactorial(d) ? "<F9> Plot        <F10> Print" : "<F9> ---         <F10> Print");
  t.PrintAt(4, 47, kReportTitle);
  t.PrintAt(5, 47, DesignName(d));
  if (page != kInfoPage) t.PrintAt(7, 47, "PROCESS:");
  if (group) {
    const int g = page - kFirstGroupPage;
    t.PrintAt(8, 47, "GROUP " + std::to_string(g + 1) + " OF " + std::to_string(GroupCount(d)));
    t.PrintAt(4, 9, "NUMBER OF READINGS:");
    // The reading numbers run down columns of 18 rows, 12 characters apart: 18 stands at row 22,
    // column 4, then 19 at row 5, column 16, and 50 at row 18, column 28.
    for (int k = 1; k <= kMaxReadings; ++k)
      t.PrintAt((k - 1) % 18 + 5, (k - 1) / 18 * 12 + 4, FormatUsing("##", static_cast<float>(k)));
  } else if (page == kInfoPage) {
    t.PrintAt(6, 6, "PROCESS:");
    t.PrintAt(7, 6, "IDENTIFICATION:");
    t.PrintAt(8, 6, "UNITS:");
    t.PrintAt(9, 6, "COMMENT:");
    t.PrintAt(12, 6, "USER DEFINED FIELDS");
    for (int row : {13, 15, 17}) t.PrintAt(row, 16, ":");
    t.PrintAt(20, 3, "REPORT HEADING (EXPT.CNF):");
    t.PrintAt(21, 3, state.bench.reportHeading.substr(0, 39));
  } else if (page == kDesignPage) {
    for (const PageText& text : kDesignTexts) t.PrintAt(text.row, text.column, text.text);
  }
}

// Cut or padded to exactly ten characters, so a short name wipes out what is left of a longer one.
void ShowProcessName(FactorsState& state) {
  std::string name = state.experiment.info.process.substr(0, 10);
  name.resize(10, ' ');
  state.bench.term.Colour(kText, colour::kBlue);
  state.bench.term.PrintAt(7, 56, name);
}

// Fills in what all pages have in common; SetUpPages adds the loading and storing. The callbacks
// run later and keep a reference to lines, so a caller must pass a list that lives as long as the
// pages, as the constants above do. The exit keys are worked out when the page is set up for use,
// not here, because they depend on the design at that time.
void AddPage(FactorsState& state, int16_t page, const std::vector<std::string>& lines,
             int16_t fieldCount, bool sampleGrid) {
  PageDescriptor& d = state.pages[page];
  d.setUpPage = [&state, &lines, fieldCount, sampleGrid, page](PageDescriptor& p) {
    p.fieldCount = fieldCount;
    p.definitionLines = lines;
    p.sampleGrid = sampleGrid;
    p.exitKeys = FactorsExitKeys(state, page);
  };
  d.pageFrame = [&state, page] {
    state.bench.currentPage = page;
    DrawFrame(state);
  };
}

// Registers every page once, including the groups of the largest design, so a change of design
// needs no new set-up. The callbacks refer to state.experiment and to its groups in place: a new
// or retrieved experiment has to be assigned into that object, never put elsewhere.
void SetUpPages(FactorsState& state) {
  FactorsExperiment& e = state.experiment;
  AddPage(state, kInfoPage, kInfoLines, 10, false);
  PageDescriptor& info = state.pages[kInfoPage];
  info.loadPageFields = [&e](FieldValues& v) {
    auto texts = InfoTexts(e.info);
    for (int i = 0; i < 10; ++i) v[i + 1] = *texts[i];
  };
  info.storePageFields = [&e](const FieldValues& v) {
    auto texts = InfoTexts(e.info);
    for (int i = 0; i < 10; ++i) *texts[i] = FieldText(v[i + 1]);
  };

  AddPage(state, kDesignPage, kDesignLines, kDesignFieldCount, false);
  PageDescriptor& design = state.pages[kDesignPage];
  design.loadPageFields = [&e](FieldValues& v) {
    const FactorsDesign& d = e.design;
    v[kKindField] = NumberText(d.kind);
    v[kNameAField] = d.names[0];
    v[kLevelsAField] = NumberText(d.levelsA);
    v[kNameBField] = d.names[1];
    v[kLevelsBField] = NumberText(d.levelsB);
    v[kNameCField] = d.names[2];
    v[kNameDField] = d.names[3];
    v[kNameEField] = d.names[4];
    v[kFactorsField] = NumberText(d.factorialFactors);
    v[kPoolField] = NumberText(d.poolFromOrder);
    v[kLevelField] = NumberText(d.level);
  };
  // Stores all fields whatever the kind, so values that the present kind does not use are still
  // there when the kind is changed back.
  design.storePageFields = [&e](const FieldValues& v) {
    FactorsDesign& d = e.design;
    d.kind = FieldNumber(v, kKindField);
    d.names[0] = FieldText(v[kNameAField]);
    d.levelsA = FieldNumber(v, kLevelsAField);
    d.names[1] = FieldText(v[kNameBField]);
    d.levelsB = FieldNumber(v, kLevelsBField);
    d.names[2] = FieldText(v[kNameCField]);
    d.names[3] = FieldText(v[kNameDField]);
    d.names[4] = FieldText(v[kNameEField]);
    d.factorialFactors = FieldNumber(v, kFactorsField);
    d.poolFromOrder = FieldNumber(v, kPoolField);
    d.level = FieldNumber(v, kLevelField);
  };
  design.showPageExtras = [&state] { ShowProcessName(state); };
  // The pooling order of a factorial must be one it has: 0, or 2 up to its number of factors.
  design.checkPage = [&state] {
    // Judged on the values in the fields, not on the record. With 3 factors the orders 0, 2 and 3
    // pass, while 1 and 4 are refused; for the other two kinds the pooling is not looked at.
    const FieldValues& v = state.bench.engine.fieldValues;
    const int pool = FieldNumber(v, kPoolField), factors = FieldNumber(v, kFactorsField);
    if (FieldNumber(v, kKindField) != static_cast<int16_t>(DesignKind::kFactorial)) return true;
    if (pool == 0 || (pool >= 2 && pool <= factors)) return true;
    state.bench.engine.currentField = kPoolField;
    ShowMessage(state.bench.engine,
                "Pool interactions of order 2 to " + std::to_string(factors) + ", or 0 for none");
    return false;
  };

  // Field 1 is the count and fields 2 to 51 are the readings, hence kMaxReadings + 1 fields from
  // only two definition lines. All 50 readings are loaded and stored, also those beyond the count,
  // so lowering the count does not erase them. The captured s is the group itself and stays valid
  // after its turn of the loop.
  for (int g = 0; g < kMaxGroups; ++g) {
    const int16_t page = static_cast<int16_t>(kFirstGroupPage + g);
    AddPage(state, page, kGroupLines, kMaxReadings + 1, true);
    PageDescriptor& d = state.pages[page];
    Sample& s = e.groups[g];
    d.loadPageFields = [&s](FieldValues& v) {
      v[1] = NumberText(s.count);
      for (int i = 0; i < kMaxReadings; ++i) v[i + 2] = s.readings[i];
    };
    d.storePageFields = [&s](const FieldValues& v) {
      s.count = RoundToInt(ReadNumber(v[1]));
      for (int i = 0; i < kMaxReadings; ++i) s.readings[i] = FieldText(v[i + 2]);
    };
    d.showPageExtras = [&state] { ShowProcessName(state); };
  }
}

// Resets the experiment in place and clears the quit request; left set, it would keep the
// session's inner loop from running at all.
void NewExperiment(FactorsState& state) {
  ResetFactorsExperiment(state.experiment);
  state.bench.currentPage = kInfoPage;
  state.bench.engine.keepScreen = false;
  state.bench.quitRequested = false;
}

// The file name for the experiment dialogues, the last one used offered; false on Esc.
bool AskFileName(FactorsState& state) {
  Terminal& t = state.bench.term;
  t.Colour(kText, kBackground);
  t.PrintAt(14, 15, "Enter File Name: ");
  t.PrintAt(15, 15, "(Drive) and/or (Path) may be included");
  t.PrintAt(19, 15, "<Esc> to Exit");
  LineInputRequest request;
  request.text = state.bench.lastFileName;
  request.row = 14;
  request.column = 35;
  request.width = 40;
  request.kind = 'C';
  LineInput(t, request);
  // On Esc the typed name is dropped and the last one used stays as it was.
  if (request.lastKeyPressed.size() == 1 && request.lastKeyPressed[0] == kEsc) return false;
  std::string& name = request.text;
  // Cuts trailing spaces. For a name of spaces only the search gives npos, and npos + 1 is 0, so
  // the whole text goes.
  name.erase(name.find_last_not_of(' ') + 1);
  state.bench.lastFileName = name;
  return true;
}

// A one-character answer at (row, column) among `answers`; 0 on Esc.
char AskChoice(Terminal& t, int row, int column, const std::string& proposed,
               const std::string& answers) {
  for (;;) {
    LineInputRequest request;
    request.text = proposed;
    request.row = static_cast<int16_t>(row);
    request.column = static_cast<int16_t>(column);
    request.width = 1;
    request.kind = 'C';
    LineInput(t, request);
    if (request.lastKeyPressed.size() == 1 && request.lastKeyPressed[0] == kEsc) return 0;
    // Small letters count as capitals. An empty answer yields the null character, which is not
    // among the answers, so the question is asked again.
    const char answer =
        static_cast<char>(std::toupper(static_cast<unsigned char>(request.text[0])));
    if (answers.find(answer) != std::string::npos) return answer;
  }
}

// Looks for a double quote before asking for a name, since no choice of name could help there.
// After that each failure shows its note and asks again; only Esc or a completed save leaves the
// loop.
void SaveExperiment(FactorsState& state) {
  Terminal& t = state.bench.term;
  if (const std::string quoted = TextWithQuote(state.experiment); !quoted.empty()) {
    t.ShowNote("Not saved: a file cannot keep the double quote in " + quoted);
    return;
  }
  for (;;) {
    t.Colour(kText, kBackground);
    t.Cls();
    t.PrintAt(5, 32, "Save Experiment");
    t.PrintAt(6, 32, "---------------");
    if (!AskFileName(state)) return;
    const std::string name = state.bench.lastFileName;
    // Tested before the screen announces the saving, so a name that cannot be used is reported
    // without that message. WriteExperimentFile can still fail, and its error takes the same way
    // out below.
    int err = Trap([&] { CheckCanReplace(name); });
    if (err == 0) {
      t.Cls();
      t.PrintAt(13, 35, "Saving File");
      t.Present();
      err = Trap([&] { WriteExperimentFile(name, state.experiment); });
      if (err == 0) return;
    }
    t.ShowNote(FileErrorNote(err, name));
  }
}

void RetrieveExperiment(FactorsState& state) {
  Terminal& t = state.bench.term;
  t.Colour(kText, kBackground);
  t.Cls();
  t.PrintAt(5, 30, "Retrieve Experiment");
  t.PrintAt(6, 30, "-------------------");
  t.PrintAt(8, 20, "** Warning **");
  t.PrintAt(9, 20, "Data entered so far will be LOST");
  t.PrintAt(10, 20, "Overwrite (Y/N) ?: ");
  if (AskChoice(t, 10, 39, "N", "YN") != 'Y') return;
  for (;;) {
    if (!AskFileName(state)) return;
    const std::string name = state.bench.lastFileName;
    int err = Trap([&] { TryOpenForReading(name); });
    // Read into a record of its own, so a file that fails halfway leaves the present experiment as
    // it is.
    FactorsExperiment read;
    if (err == 0) err = Trap([&] { read = ReadExperimentFile(name); });
    if (err == 0) {
      t.Cls();
      t.PrintAt(13, 34, "Retrieving File");
      t.Present();
      // Assigned into the existing object, which keeps the references held by the page callbacks
      // good.
      state.experiment = read;
      // The retrieved design may have fewer groups: a user on the sixth group page who retrieves a
      // design of 4 groups would stand beyond its report page.
      if (state.bench.currentPage >= FactorsReportPage(state))
        state.bench.currentPage = kDesignPage;
      return;
    }
    // These are the codes ReadExperimentFile raises for wrong contents; others, such as a missing
    // file, get the ordinary file error note.
    const bool notExperiment =
        err == kErrInputPastEnd || err == kErrTypeMismatch || err == kErrIllegalFunctionCall;
    t.ShowNote(notExperiment ? "Not an experiment file: " + name : FileErrorNote(err, name));
  }
}

// F8: save the whole experiment as a file of its own, or retrieve one.
void ExperimentFileDialogue(FactorsState& state) {
  Terminal& t = state.bench.term;
  // The dialogue clears the screen, so the page drawn last is forgotten and the next one is drawn
  // in full. On Esc the choice is 0 and neither branch runs.
  state.bench.engine.lastDrawnPage = 0;
  t.Colour(kText, kBackground);
  t.Cls();
  t.PrintAt(5, 33, "Experiment File");
  t.PrintAt(6, 33, "---------------");
  t.PrintAt(8, 20, "1. Save the experiment");
  t.PrintAt(9, 20, "2. Retrieve an experiment");
  t.PrintAt(11, 20, "Choice (1/2) ?: ");
  t.PrintAt(19, 15, "<Esc> to Exit");
  const char choice = AskChoice(t, 11, 36, "1", "12");
  if (choice == '1') SaveExperiment(state);
  if (choice == '2') RetrieveExperiment(state);
}

// Shows the analysis and scrolls it until an exit key, which it leaves in lastKey for DispatchKey.
// If the analysis fails, AnalyseForReport has already changed currentPage, and RunCurrentPage
// recognises the failure by that.
void EnterReportPage(FactorsState& state) {
  WorkbenchState& bench = state.bench;
  if (!AnalyseForReport(state, bench.pageBeforeDispatch)) return;
  const std::vector<std::string> lines = AnalysisLines(state.experiment.design, state.table);
  Terminal& t = bench.term;
  bench.engine.lastDrawnPage = 0;  // the next data page is drawn again
  DrawMenuFrame(t, std::string(kReportTitle) + "  -  REPORT");
  t.Colour(kText, kBar);
  t.PrintAt(3, 3, "PROCESS: " + state.experiment.info.process);
  t.PrintAt(23, 2, std::string(78, ' '));
  t.PrintAt(23, 3,
            IsFactorial(state.experiment.design)
                ? "<Up><Down> Scroll  <F3> Design  <F5> Data  <F9> Plot  <F10> Print  <Esc> Exit"
                : "<Up> <Down> Scroll   <F3> Design   <F5> Data   <F10> Print   <Esc> Exit");
  const std::string exitKeys = FactorsExitKeys(state, FactorsReportPage(state));
  // The highest line that may stand at the top: 40 lines give 40 - 17 = 23, and 17 or fewer give
  // 0, which rules out scrolling. The subtraction is unsigned, so the shorter case has to be kept
  // away from it.
  const size_t last = lines.size() > kReportRows ? lines.size() - kReportRows : 0;
  // The place is remembered between visits, and the report may have become shorter since the last
  // one.
  state.reportTop = std::min(state.reportTop, last);
  for (;;) {
    t.Colour(kText, kBackground);
    for (int r = 0; r < kReportRows; ++r) {
      const size_t i = state.reportTop + static_cast<size_t>(r);
      std::string line = i < lines.size() ? lines[i] : std::string();
      // Padding to the full width wipes out the line shown there before the scroll; rows past the
      // end become blank.
      line.resize(77, ' ');
      t.PrintAt(kReportFirstRow + r, 3, line);
    }
    t.Colour(colour::kWhite, colour::kBlack);
    t.PrintAt(25, 15, "              Press a key to continue   ");
    t.ShowCursor(false);
    Key k = t.WaitKey();
    if (k.empty()) continue;
    if (k.size() == 2 && k[0] == 0) {
      const char scanChar = k[1];
      if (scanChar == scan::kUp && state.reportTop > 0) --state.reportTop;
      if (scanChar == scan::kDown && state.reportTop < last) ++state.reportTop;
      if (scanChar == scan::kHome) state.reportTop = 0;
      if (scanChar == scan::kEnd) state.reportTop = last;
      // A scroll key goes back to drawing even when it moved nothing, and is not tested as an exit
      // key.
      if (scanChar == scan::kUp || scanChar == scan::kDown || scanChar == scan::kHome ||
          scanChar == scan::kEnd)
        continue;
    }
    const char c = k.back();
    if (exitKeys.find(c) != std::string::npos) {
      bench.engine.lastKey = c;
      t.ShowCursor(true);
      break;
    }
  }
}

// F9 on a factorial: the normal probability plot of its effects on the graphics screen, until a
// key; then the page is drawn again.
void ShowEffectsPlot(FactorsState& state) {
  WorkbenchState& bench = state.bench;
  // The page the key was pressed on; a failed analysis returns there unless it points to another
  // page.
  const int16_t page = bench.currentPage;
  if (!AnalyseForReport(state, page)) return;
  Terminal& t = bench.term;
  // The effects come from the table that AnalyseForReport has just filled, so the plot always
  // shows the present readings.
  DrawEffectsPlot(t, NormalPlotPoints(state.table.effects),
                  "NORMAL PLOT OF THE EFFECTS: " + DesignName(state.experiment.design));
  t.PrintAt(25, 29, "Press a key to continue");
  t.ShowCursor(false);
  t.WaitKey();
  // Back to text before anything else is drawn, with the colours and cursor set again. Clearing
  // lastDrawnPage makes the page appear anew, as the plot has taken its place on the screen.
  t.SetGraphicsMode(GraphicsMode::kText);
  t.Colour(kText, kBackground);
  t.ShowCursor(true);
  bench.engine.lastDrawnPage = 0;
}

// Analyses afresh, prints, and returns to pageBeforePrint, which DispatchKey sets just before the
// call. A stopped or failed print shows a note and also returns there; only a failed analysis can
// lead to another page.
void PrintFactorsReport(FactorsState& state) {
  WorkbenchState& bench = state.bench;
  Terminal& t = bench.term;
  const int16_t back = bench.pageBeforePrint;
  if (!AnalyseForReport(state, back)) return;
  t.Colour(colour::kWhite, colour::kBlack);
  t.PrintAt(25, 1, kBlankLine);
  t.PrintAt(25, 34, "Printing ...");
  t.Present();
  std::string where;
  try {
    where = PrintTextJob(FactorsReportText(bench.reportHeading, state.experiment, state.table),
                         t.printWatch());
  } catch (const RunError& e) {
    bench.currentPage = back;
    // PrintStopped arrives as a RunError and is told apart by its type, because it gets a note of
    // its own instead of a file error.
    t.ShowNote(dynamic_cast<const PrintStopped*>(&e) != nullptr
                   ? "Not printed: " + PrinterDestination()
                   : FileErrorNote(e.code(), PrinterName()));
    return;
  }
  bench.currentPage = back;
  // A destination that begins with "|" is reported by the printer's name, any other as it is.
  t.ShowNote("Report printed to " + (where[0] == '|' ? PrinterName() : where), false);
}

// Acts on the exit key in lastKey. The variable page is a reference to bench.currentPage, so
// assigning to it is the move itself, and functions called from here may change it too.
void DispatchKey(FactorsState& state) {
  WorkbenchState& bench = state.bench;
  int16_t& page = bench.currentPage;
  const int16_t report = FactorsReportPage(state);
  bench.engine.keepScreen = false;
  // Kept for the report page: when its analysis fails, the user returns to the page from which the
  // report was asked for.
  bench.pageBeforeDispatch = page;
  switch (bench.engine.lastKey) {
    case scan::kPgUp:
      page = std::max<int16_t>(kInfoPage, page - 1);
      break;
    case scan::kPgDn:
      page = std::min<int16_t>(report, page + 1);
      break;
    case scan::kF1:
      page = kInfoPage;
      break;
    case scan::kF2:
      // Page 0 together with the quit request means a new experiment: RunFactorsSession starts
      // over on it, while a quit with another page number ends the session.
      page = 0;
      bench.quitRequested = true;
      return;
    case scan::kF3:
      page = kDesignPage;
      break;
    case scan::kF4:
      if (IsGroupPage(state, page)) RetrieveSample(bench, GroupOfPage(state, page));
      break;
    case scan::kF5:
      page = kFirstGroupPage;
      break;
    case scan::kF6:
      if (IsGroupPage(state, page)) SaveSample(bench, GroupOfPage(state, page));
      break;
    case scan::kF7:
      page = report;
      break;
    case scan::kF8:
      ExperimentFileDialogue(state);
      break;
    case scan::kF9:
      // The design page lets F9 through for every kind, so the kind is tested here once more.
      if (IsFactorial(state.experiment.design)) ShowEffectsPlot(state);
      break;
    case scan::kF10:
      bench.pageBeforePrint = page;
      // Printing from a data page leaves its screen standing, while the report page is shown again
      // in full. The page is compared again after the call, because a failed analysis may have
      // moved the user; the screen is then kept only if it already shows that page.
      bench.engine.keepScreen = page != report;
      PrintFactorsReport(state);
      if (page != report) bench.engine.keepScreen = page == bench.engine.lastDrawnPage;
      break;
    default:
      // Esc, and any other key not listed, asks whether to leave; if the answer is no, the same
      // page goes on.
      ConfirmExit(bench);
      if (bench.quitRequested) return;
      break;
  }
  Terminal& t = bench.term;
  t.Colour(colour::kWhite, colour::kBlack);
  t.PrintAt(25, 1, kBlankLine);
  t.PrintAt(25, 26, "... Please WAIT A Moment ...");
  bench.engine.lastKey = ' ';
}

void RunCurrentPage(FactorsState& state) {
  WorkbenchState& bench = state.bench;
  // A copy, so that the comparison below notices when the analysis has changed currentPage.
  const int16_t page = bench.currentPage;
  if (page == FactorsReportPage(state)) {
    EnterReportPage(state);
    if (bench.currentPage != page) return;  // the analysis sent the user to the data
  } else {
    // The number of pages may have changed during the editing, so the report page is worked out
    // again afterwards, before DispatchKey uses currentPage.
    EditScreen(bench.engine, page, state.pages[page]);
    // A design changed to fewer groups leaves no page beyond its report page.
    if (bench.currentPage > FactorsReportPage(state)) bench.currentPage = kDesignPage;
  }
  DispatchKey(state);
}

}  // namespace

// The report comes straight after the last group page, so its number moves with the design: 3 x 2
// levels put it six pages after the first group page. Work it out again after any change of design
// rather than keep it.
int16_t FactorsReportPage(const FactorsState& state) {
  return static_cast<int16_t>(kFirstGroupPage + GroupCount(state.experiment.design));
}

bool IsGroupPage(const FactorsState& state, int16_t page) {
  return page >= kFirstGroupPage && page < FactorsReportPage(state);
}

std::string FactorsPageTitle(const FactorsState& state, int16_t page) {
  if (page == kInfoPage) return "EXPERIMENT INFORMATION";
  if (page == kDesignPage) return "DESIGN";
  if (IsGroupPage(state, page))
    return "DATA (" + GroupTitle(state.experiment.design, page - kFirstGroupPage) + ")";
  return "REPORT";
}

// The keys that end a page, one character each: the Esc character and the scan codes of the
// others. Both the edited pages and the report page use this list. F4 and F6 are added for group
// pages only, in step with the key list DrawFrame shows.
std::string FactorsExitKeys(const FactorsState& state, int16_t page) {
  using namespace scan;
  const bool group = IsGroupPage(state, page);
  std::string keys{kEsc, kPgUp, kPgDn, kF1, kF2, kF3};
  if (group) keys += kF4;
  keys += kF5;
  if (group) keys += kF6;
  keys += std::string{kF7, kF8};
  // The design page may turn into a factorial while it is edited: it always lets F9 through.
  if (IsFactorial(state.experiment.design) || page == kDesignPage) keys += kF9;
  keys += kF10;
  return keys;
}

// Fills state.table with the analysis and its critical values and returns true. Otherwise it shows
// a note, sets currentPage to the page where the user can act, and returns false; the caller must
// then stop, as the table holds no usable result. Problems found in the data come back in the
// table, while file and arithmetic errors arrive as RunError.
bool AnalyseForReport(FactorsState& state, int16_t pageBack) {
  WorkbenchState& bench = state.bench;
  Terminal& t = bench.term;
  std::string note;
  int16_t page = pageBack;
  try {
    state.table = AnalyseFactorsExperiment(state.experiment);
    if (state.table.problem.empty()) {
      AddCriticalValues(state.table, state.experiment.design.level);
      return true;
    }
    note = state.table.problem;
    // A negative problemGroup names no single group, and the user goes back to pageBack.
    if (state.table.problemGroup >= 0)
      page = static_cast<int16_t>(kFirstGroupPage + state.table.problemGroup);
  } catch (const RunError& e) {
    if (e.place() == "F-TABLE")
      note = e.code() == kErrInputPastEnd ? "Bad table file: F-TABLE"
                                          : FileErrorNote(e.code(), "F-TABLE");
    else if (e.code() == kErrOverflow || e.code() == kErrDivisionByZero) {
      note = "Overflow: the readings are too large for the analysis";
      // Back to the group holding the reading beyond single precision.
      const FactorsExperiment& x = state.experiment;
      // Runs from the last group to the first without stopping, so the first group with such a
      // reading wins: with bad readings in groups 2 and 5 the page is that of group 2. If no
      // single reading is at fault, the page stays pageBack.
      for (int g = GroupCount(x.design) - 1; g >= 0; --g)
        for (int i = 0; i < x.groups[g].count && i < kMaxReadings; ++i)
          if (Trap([&] { ReadingValue(x.groups[g].readings[i]); }) != 0)
            page = static_cast<int16_t>(kFirstGroupPage + g);
    } else
      note = std::string(ErrorText(e.code())) + (e.place().empty() ? "" : " in " + e.place());
  }
  // Going back to the report page would only run the failing analysis again, so the design page
  // takes its place.
  if (page == FactorsReportPage(state) || page < kInfoPage) page = kDesignPage;
  t.ShowNote(note);
  bench.currentPage = page;
  // The screen is kept only if it already shows the page to return to.
  bench.engine.keepScreen = page == bench.engine.lastDrawnPage;
  return false;
}

// The pages are set up once, before the loop, because NewExperiment resets the same experiment
// object they refer to. The outer loop goes round again only when the inner one was left with page
// 0, the mark set by F2.
void RunFactorsSession(FactorsState& state) {
  WorkbenchState& bench = state.bench;
  Terminal& t = bench.term;
  t.Colour(kText, kBackground);
  t.ShowCursor(true);
  bench.reportHeading = ReadReportHeading();
  SetUpPages(state);
  do {
    NewExperiment(state);
    while (!bench.quitRequested) RunCurrentPage(state);
  } while (bench.currentPage == 0);
}

int FactorsMain(int argc, char** argv) {
  if (argc > 1) {
    // The scripts' command; the terminal is not used.
    return AnalyseCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  }
  return RunProgram(
      "FACTORS",
      [](Program& program) {
        TakeSharedBlock();  // started fresh: nothing passes, and a block left for it is dropped
        // Lives until the program is left, longer than the page callbacks that refer to it.
        FactorsState state(program.term);
        RunFactorsSession(state);
        Terminal& t = program.term;
        t.Colour(kText, kBackground);
        t.Cls();
        t.PrintAt(13, 35, "Please Wait  ");
        // Puts the waiting message on the screen before the next program is started.
        t.Present();
        StartProgram(t.backend(), "STATHUB");
      },
      FileErrorReport);
}

}  // namespace suite::factors
