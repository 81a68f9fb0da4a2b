/*
 * Runs the screens of a statistical test program: pages for process data, specifications and one
 * or two samples, then a report page and printing. SetUpPages ties each page to the experiment
 * through callbacks that the form engine uses to fill, store and check fields. RunCurrentPage then
 * repeats one cycle: it shows the page in currentPage, gets the key that left it in
 * engine.lastKey, and lets DispatchKey choose the next page. Calculations and printing go through
 * RunAction, which turns a failure into a note and a page to return to, so the entered data
 * survive. A currentPage of 0 together with quitRequested asks for a new experiment.
 */
#include "workbench/workbench.h"

#include <algorithm>

#include "forms/file_error_report.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "platform/files/files.h"
#include "platform/files/printer.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/menu_frame.h"
#include "workbench/sample_file.h"

namespace suite {
namespace {

constexpr int kText = colour::kBrightWhite, kBackground = colour::kLightBlue, kBar = colour::kBlack;
const std::string kBlankLine(78, ' ');

// Page 1: column, row, width of the ten text fields.
struct ProcessField {
  // Screen columns and rows count from 1 and width is in characters.
  int column, row, width;
};
// The order is that of ProcessTexts, and entry i is form field i + 1. The last six are label and
// value pairs: a label at column 6 with width 10 ends at 15, just before the colon that
// DrawPageTexts puts at 16.
constexpr ProcessField kProcessFields[10] = {{16, 6, 10}, {23, 7, 10},  {14, 8, 5},  {16, 9, 20},
                                             {6, 13, 10}, {22, 13, 10}, {6, 15, 10}, {22, 15, 10},
                                             {6, 17, 10}, {22, 17, 10}};

// Builds a definition line for the form engine, column before row. The first process field gives
// 16,6,10,"C","XXXXXXXXXX",,,15,3,0, with as many X as the field is wide.
std::string TextFieldLine(int column, int row, int width) {
  return std::to_string(column) + "," + std::to_string(row) + "," + std::to_string(width) +
         ",\"C\",\"" + std::string(width, 'X') + "\",,,15,3,0";
}

// Built on first use and kept for the whole run, because AddPage stores a pointer to the list and
// not a copy.
const std::vector<std::string>& ProcessLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    for (const auto& f : kProcessFields) v.push_back(TextFieldLine(f.column, f.row, f.width));
    return v;
  }();
  return lines;
}

// The first line is the count field, the second the first reading. Two lines serve kMaxReadings +
// 1 fields, and the sample pages are therefore set up with sampleGrid on.
const std::vector<std::string> kSampleLines = {"30,4,2,\"N\",\"##\",3,50,15,3,0",
                                               "7,5,7,\"C\",\"#######\",,,15,3,0"};

// Pointers into the record, so that loading and storing share one field order. They are valid as
// long as the record stays where it is.
std::array<std::string*, 10> ProcessTexts(ExperimentRecord& e) {
  auto& u = e.userFields;
  return {&e.process,  &e.identification, &e.units,    &e.comment,  &u[0].label,
          &u[0].value, &u[1].label,       &u[1].value, &u[2].label, &u[2].value};
}

// Any page other than the first sample page gives the second sample, so callers check IsSamplePage
// first.
Sample& SampleOfPage(WorkbenchState& state, int16_t page) {
  return state.experiment.samples[page == kFirstSamplePage ? 0 : 1];
}

void ShowProcessName(WorkbenchState& state) {
  // Cut and padded to exactly 10 characters, so a short name wipes what a longer one left on the
  // screen.
  std::string name = state.experiment.process.substr(0, 10);
  name.resize(10, ' ');
  state.term.Colour(kText, colour::kBlue);
  state.term.PrintAt(7, 56, name);
}

void DrawPageTexts(WorkbenchState& state, int16_t page) {
  Terminal& t = state.term;
  t.Colour(kText, kBackground);
  if (page == kProcessPage) {
    t.PrintAt(6, 6, "PROCESS:");
    t.PrintAt(7, 6, "IDENTIFICATION:");
    t.PrintAt(8, 6, "UNITS:");
    t.PrintAt(9, 6, "COMMENT:");
    t.PrintAt(12, 6, "USER DEFINED FIELDS");
    t.PrintAt(13, 16, ":");
    t.PrintAt(15, 16, ":");
    t.PrintAt(17, 16, ":");
  } else if (page == kSpecificationPage) {
    for (const auto& text : state.test.specificationTexts)
      t.PrintAt(text.row, text.column, text.text);
  } else if (IsSamplePage(state.test, page)) {
    t.PrintAt(4, 9, "NUMBER OF READINGS:");
    for (int k = 1; k <= kMaxReadings; ++k) {
      // Columns of 18 readings, 12 characters apart: reading 18 stands at column 4, row 22, and
      // reading 19 at column 16, row 5.
      int column = (k - 1) / 18 * 12 + 4;
      int row = (k - 1) % 18 + 5;
      t.PrintAt(row, column, FormatUsing("##", static_cast<float>(k)));
    }
  } else if (page == ReportPage(state.test)) {
    // Draws results that must already be computed; EnterReportPage runs computeResults before the
    // page is drawn.
    if (state.test.drawResultPanel) state.test.drawResultPanel(t, state.experiment);
  }
}

// One data page through the form engine; the page's frame comes from DrawPageFrame.
void EnterDataPage(WorkbenchState& state) {
  EditScreen(state.engine, state.currentPage, state.pages[state.currentPage]);
}

// The sample page whose readings are too large for the calculation (their squares overflow), or
// 0 when there is none.
int16_t OverflowingSamplePage(WorkbenchState& state) {
  for (int16_t page = kFirstSamplePage; IsSamplePage(state.test, page); ++page) {
    const Sample& sample = SampleOfPage(state, page);
    // Finds the sample at fault by repeating its statistics under Trap. Turning the results into
    // text is part of the trial, so an error there counts too, and any error code marks the page.
    int err = Trap([&] {
      SampleSummary summary = SampleStatistics(sample);
      NumberText(summary.mean);
      NumberText(summary.standardDeviation);
    });
    if (err != 0) return page;
  }
  return 0;
}

bool IsTableFile(const std::string& name) {
  return name == "Z-TABLE" || name == "F-TABLE" || name == "XX-TABLE";
}

// Runs a calculation or a print. A failure (a table file missing or not a proper table, readings
// too large, the printer) keeps the experiment: a note of it goes to row 25 and the user goes back
// to `pageBack` (the sample page with the readings, for an overflow) as it was left. False after
// a failure.
bool RunAction(WorkbenchState& state, int16_t pageBack, const std::function<void()>& action) {
  // Only RunError is handled here; other exceptions pass on to the caller.
  try {
    action();
    return true;
  } catch (const RunError& e) {
    std::string note;
    int16_t page = pageBack;
    // The place is looked at before the code, since it tells a table file or the printer from a
    // failure in the calculation itself.
    if (IsTableFile(e.place())) {
      note = e.code() == kErrInputPastEnd ? "Bad table file: " + e.place()
                                          : FileErrorNote(e.code(), e.place());
    } else if (e.place() == kPrinterPlace) {
      note = dynamic_cast<const PrintStopped*>(&e) != nullptr
                 ? "Not printed: " + PrinterDestination()
                 : FileErrorNote(e.code(), PrinterName());
    } else if (e.code() == kErrOverflow || e.code() == kErrDivisionByZero) {
      note = "Overflow: the readings are too large for the test";
      if (int16_t samplePage = OverflowingSamplePage(state); samplePage != 0) page = samplePage;
    } else {
      note = std::string(ErrorText(e.code())) + (e.place().empty() ? "" : " in " + e.place());
    }
    // Never back to the report page itself, which would run the calculation again, unless the
    // printer failed: the page printed from is where the user was.
    if (page == PrintPage(state.test) ||
        (page == ReportPage(state.test) && e.place() != kPrinterPlace)) {
      // Without this a failing calculation would be started again at once by RunCurrentPage, and
      // the user could not reach the data to correct them.
      page = kFirstSamplePage;
    }
    state.term.ShowNote(note);
    state.currentPage = page;
    // The screen may stay only if the page to return to is the one drawn last; another page needs
    // its own frame.
    state.engine.keepScreen = page == state.engine.lastDrawnPage;
    return false;
  }
}

bool EnterReportPage(WorkbenchState& state) {
  // On failure RunAction has already set currentPage, so false tells RunCurrentPage to skip
  // DispatchKey and go straight to that page.
  if (state.test.computeResults && !RunAction(state, state.pageBeforeDispatch, [&] {
        state.test.computeResults(state.experiment);
      })) {
    return false;
  }
  // Forces a fresh drawing, so that the panel shows the results just computed.
  state.engine.keepScreen = false;
  EnterDataPage(state);
  // Filled by the page's setUpPage callback, hence read only after the page has gone through the
  // form engine.
  const std::string& exitKeys = state.pages[state.currentPage].exitKeys;
  Terminal& t = state.term;
  t.Colour(colour::kWhite, colour::kBlack);
  t.PrintAt(25, 15, "              Press a key to continue   ");
  for (;;) {
    Key k = t.WaitKey();
    if (k.empty()) continue;
    // The last character of a key is compared with the scan codes in exitKeys. Other keys are
    // ignored and the wait goes on.
    char c = k.back();
    if (exitKeys.find(c) != std::string::npos) {
      state.engine.lastKey = c;
      return true;
    }
  }
}

// Gives a page what the pages have in common; SetUpPages adds the callbacks of its own. `lines` is
// kept as a pointer and read when setUpPage runs, so the list must outlive the pages; null stands
// for a page without fields.
void AddPage(WorkbenchState& state, int16_t page, const std::vector<std::string>* lines,
             int16_t fieldCount, bool sampleGrid) {
  PageDescriptor& d = state.pages[page];
  std::string exitKeys = PageExitKeys(state.test, page);
  d.setUpPage = [lines, fieldCount, sampleGrid, exitKeys](PageDescriptor& p) {
    p.fieldCount = fieldCount;
    p.definitionLines = lines ? *lines : std::vector<std::string>{};
    p.sampleGrid = sampleGrid;
    p.exitKeys = exitKeys;
  };
  // Sets currentPage before drawing, because DrawPageFrame takes the page from the state and not
  // as an argument.
  d.pageFrame = [&state, page] {
    state.currentPage = page;
    DrawPageFrame(state);
  };
}

}  // namespace

// Drops the trailing spaces of a form field and keeps leading ones: "AB  " becomes "AB" and a
// blank field becomes empty.
std::string FieldText(const std::string& field) {
  size_t end = field.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

int16_t ReportPage(const TestProgram& test) {
  return test.twoSamples ? 5 : 4;
}
// One past the report: 6 with two samples, 5 with one. It has no page descriptor; RunCurrentPage
// catches this number before it would index one.
int16_t PrintPage(const TestProgram& test) {
  return ReportPage(test) + 1;
}

// Page 4 is the second sample with two samples but the report with one, so the number alone does
// not tell.
bool IsSamplePage(const TestProgram& test, int16_t page) {
  return page == kFirstSamplePage || (test.twoSamples && page == 4);
}

std::string PageTitle(const TestProgram& test, int16_t page) {
  if (page == kProcessPage) return "PROCESS INFORMATION";
  if (page == kSpecificationPage) return "SPECIFICATIONS";
  // Must come before the test for page 4, which in a one-sample test is the report.
  if (page == ReportPage(test)) return "REPORT";
  if (!test.twoSamples && page == kFirstSamplePage) return "DATA VALUES (SAMPLE)";
  if (page == kFirstSamplePage) return "DATA VALUES (SAMPLE 1)";
  if (page == 4) return "DATA VALUES (SAMPLE 2)";
  return {};
}

std::string PageExitKeys(const TestProgram& test, int16_t page) {
  using namespace scan;
  const bool sample = IsSamplePage(test, page);
  // Keys that end a page. What is listed here must have its branch in DispatchKey, where a key
  // without one leads to the exit question; that is how Esc gets there.
  std::string keys{kEsc, kPgUp, kPgDn, kF1, kF2, kF3};
  if (sample) keys += kF4;
  keys += kF5;
  if (sample) keys += kF6;
  keys += kF7;
  if (test.twoSamples) keys += kF9;
  keys += kF10;
  return keys;
}

std::string ReadReportHeading(const std::string& path) {
  std::string heading;
  int err = Trap([&] {
    TextReader in;
    in.Open(path);
    heading = in.ReadItem();
    in.ReadItem();  // read and not used
    in.Close();
  });
  // A failure at either item gives an empty heading, even if the first item was read, so a missing
  // or short file does not stop the session.
  return err == 0 ? heading : std::string();
}

// The callbacks hold references to the state, its experiment and the test, so none of these may be
// moved or destroyed while the pages are in use. This runs once, before NewExperiment calls the
// reset functions.
void SetUpPages(WorkbenchState& state) {
  TestProgram& test = state.test;
  ExperimentRecord& e = state.experiment;

  AddPage(state, kProcessPage, &ProcessLines(), 10, false);
  PageDescriptor& p1 = state.pages[kProcessPage];
  p1.resetPageData = [&e] { ResetProcessInformation(e); };
  p1.loadPageFields = [&e](FieldValues& v) {
    auto texts = ProcessTexts(e);
    // Form fields count from 1, so text i goes with field i + 1.
    for (int i = 0; i < 10; ++i) v[i + 1] = *texts[i];
  };
  p1.storePageFields = [&e](const FieldValues& v) {
    auto texts = ProcessTexts(e);
    for (int i = 0; i < 10; ++i) *texts[i] = FieldText(v[i + 1]);
  };

  // The field count is fixed now while the lines are read later through the pointer, so the test
  // must have its specification lines complete by this point and not change their number.
  AddPage(state, kSpecificationPage, &test.specificationLines,
          static_cast<int16_t>(test.specificationLines.size()), false);
  PageDescriptor& p2 = state.pages[kSpecificationPage];
  p2.resetPageData = [&test] {
    if (test.resetSpecification) test.resetSpecification();
  };
  p2.loadPageFields = [&test](FieldValues& v) {
    if (test.loadSpecification) test.loadSpecification(v);
  };
  p2.storePageFields = [&test](const FieldValues& v) {
    if (test.storeSpecification) test.storeSpecification(v);
  };
  p2.showPageExtras = [&state] { ShowProcessName(state); };
  // Judges the values in the form, not those already stored in the test. An empty message means
  // the page is in order; otherwise the cursor goes back to the first field and the page is not
  // accepted.
  p2.checkPage = [&state] {
    std::string message;
    if (state.test.checkSpecification)
      message = state.test.checkSpecification(state.engine.fieldValues);
    if (message.empty()) return true;
    state.engine.currentField = 1;
    ShowMessage(state.engine, message);
    return false;
  };

  const int16_t lastSamplePage = test.twoSamples ? 4 : kFirstSamplePage;
  for (int16_t page = kFirstSamplePage; page <= lastSamplePage; ++page) {
    // One field more than there are readings, because field 1 is the count and reading i, from 0,
    // is field i + 2.
    AddPage(state, page, &kSampleLines, kMaxReadings + 1, true);
    PageDescriptor& d = state.pages[page];
    Sample& s = SampleOfPage(state, page);
    d.resetPageData = [&s] { ResetSample(s); };
    d.loadPageFields = [&s](FieldValues& v) {
      v[1] = NumberText(s.count);
      for (int i = 0; i < kMaxReadings; ++i) v[i + 2] = s.readings[i];
    };
    d.storePageFields = [&s](const FieldValues& v) {
      // The count is what the user typed, not the number of filled readings; storing does not
      // compare the two.
      s.count = RoundToInt(ReadNumber(v[1]));
      for (int i = 0; i < kMaxReadings; ++i) s.readings[i] = FieldText(v[i + 2]);
    };
    d.showPageExtras = [&state] { ShowProcessName(state); };
  }

  // No lines and no fields: the report panel is drawn through the page frame, and EnterReportPage
  // waits for the key itself.
  AddPage(state, ReportPage(test), nullptr, 0, false);
}

void DrawPageFrame(WorkbenchState& state) {
  Terminal& t = state.term;
  const TestProgram& test = state.test;
  const int16_t page = state.currentPage;
  DrawTwoBoxFrame(t, true);

  t.Colour(kText, kBar);
  const std::string title = PageTitle(test, page);
  t.PrintAt(2, CentreColumn(21, static_cast<int>(title.size())), title);
  t.PrintAt(2, 52, "DESIGNED EXPERIMENTS");
  t.PrintAt(11, 56, "INSTRUCTIONS");

  t.Colour(kText, kBackground);
  t.PrintAt(14, 48, "<PgUp> Prev. Screen");
  t.PrintAt(15, 48, "<PgDn> Next  Screen");
  t.PrintAt(16, 48, "<Esc>  Exit");
  t.PrintAt(19, 48, "<F1> Info.       <F2>  New");
  t.PrintAt(20, 48, "<F3> Spec.       <F4>  ---");
  if (test.twoSamples) {
    t.PrintAt(21, 48, "<F5> Sample 1    <F6>  ---");
    t.PrintAt(22, 48, "<F7> Sample 2    <F8>  ---");
    t.PrintAt(23, 48, "<F9> Report      <F10> Print");
  } else {
    t.PrintAt(21, 48, "<F5> Sample      <F6>  ---");
    t.PrintAt(22, 48, "<F7> Report      <F8>  ---");
    t.PrintAt(23, 48, "<F9> ---         <F10> Print");
  }
  if (IsSamplePage(test, page)) {
    // Written over the "---" of F4 and F6, which begins at column 48 + 23 = 71, so these labels
    // must come after the key list.
    t.PrintAt(20, 71, "Retrieve");
    t.PrintAt(21, 71, "Save");
  }
  t.PrintAt(4, 47, test.family);
  t.PrintAt(5, 47, test.testName);
  if (page != kProcessPage) t.PrintAt(7, 47, "PROCESS:");
  DrawPageTexts(state, page);
}

void NewExperiment(WorkbenchState& state) {
  // Starts at page 1 and ends with the report, which has no reset function; hence the check before
  // each call.
  for (int16_t page = 1; page <= ReportPage(state.test); ++page)
    if (state.pages[page].resetPageData) state.pages[page].resetPageData();
  state.currentPage = kProcessPage;
  state.engine.keepScreen = false;
  // Must be cleared here, as F2 sets it to leave the key loop and the new experiment would
  // otherwise end at once.
  state.quitRequested = false;
}

// Leaves currentPage alone: quitting with a page other than 0 is what makes RunWorkbenchSession
// end instead of starting afresh.
void ConfirmExit(WorkbenchState& state) {
  Terminal& t = state.term;
  t.Colour(colour::kWhite, colour::kBlack);
  t.PrintAt(25, 15, "               Confirm Exit (Y/N) ?                ");
  t.Locate(25, 51);
  for (;;) {
    Key k = t.WaitKey();
    // Answers are single characters; function and cursor keys come as longer strings and are
    // passed over.
    if (k.size() != 1) continue;
    if (k[0] == 'Y' || k[0] == 'y') {
      state.quitRequested = true;
      return;
    }
    if (k[0] == 'N' || k[0] == 'n') {
      state.engine.keepScreen = true;
      return;
    }
  }
}

void DispatchKey(WorkbenchState& state) {
  const TestProgram& test = state.test;
  int16_t& page = state.currentPage;
  // Cleared first so that a redraw is the rule; F10 and a declined exit set it again.
  state.engine.keepScreen = false;
  // The page to return to if the next page is the report and its calculation fails.
  state.pageBeforeDispatch = page;
  switch (state.engine.lastKey) {
    case scan::kPgUp:
      page = std::max<int16_t>(1, page - 1);
      break;
    case scan::kPgDn:
      // Paging stops at the report, so the print page is reached with F10 and not by paging on.
      page = std::min<int16_t>(ReportPage(test), page + 1);
      break;
    case scan::kF1:
      page = kProcessPage;
      break;
    case scan::kF2:
      // Page 0 with quitRequested ends the key loop but lets the outer loop in RunWorkbenchSession
      // begin a new experiment. No confirmation is asked.
      page = 0;
      state.quitRequested = true;
      return;
    case scan::kF3:
      page = kSpecificationPage;
      break;
    case scan::kF4:
      if (IsSamplePage(test, page)) RetrieveSample(state, SampleOfPage(state, page));
      break;
    case scan::kF5:
      page = kFirstSamplePage;
      break;
    case scan::kF6:
      if (IsSamplePage(test, page)) SaveSample(state, SampleOfPage(state, page));
      break;
    case scan::kF7:
      // The second sample in a two-sample test and the report in a one-sample test, as the key
      // list on the screen says.
      page = 4;
      break;
    case scan::kF10:
      state.engine.keepScreen = true;
      // Remembered because currentPage becomes the print page; PrintExperimentReport returns here
      // after success and, through RunAction, after a printer failure.
      state.pageBeforePrint = page;
      page = PrintPage(test);
      break;
    default:
      // F9 counts only with two samples, which a case label can't express. All else that arrives
      // here asks for confirmation to exit.
      if (state.engine.lastKey == scan::kF9 && test.twoSamples) {
        page = 5;
        break;
      }
      ConfirmExit(state);
      if (state.quitRequested) return;
      break;
  }
  Terminal& t = state.term;
  t.Colour(colour::kWhite, colour::kBlack);
  t.PrintAt(25, 1, kBlankLine);
  t.PrintAt(25, 26, "... Please WAIT A Moment ...");
  state.engine.lastKey = ' ';
}

void PrintExperimentReport(WorkbenchState& state) {
  const TestProgram& test = state.test;
  const ExperimentRecord& e = state.experiment;
  Terminal& t = state.term;
  // A slow printer command keeps the screen as it is until it is done: say what is going on.
  t.Colour(colour::kWhite, colour::kBlack);
  t.PrintAt(25, 1, kBlankLine);
  t.PrintAt(25, 34, "Printing ...");
  // Brings the message to the screen now, as nothing is drawn while the printer command runs.
  t.Present();
  std::string where;
  bool printed = RunAction(state, state.pageBeforePrint, [&] {
    // Computed again here, since F10 works from any page and the report page may not have been
    // visited since the data changed.
    if (test.computeResults) test.computeResults(e);
    ReportContent content;
    content.heading = state.reportHeading;
    content.title = test.reportTitle;
    content.twoSamples = test.twoSamples;
    // The content refers to the experiment and the lambdas to local variables; they are used only
    // within the PrintReport call below, while all of them exist.
    content.experiment = &e;
    if (test.printHypothesisSection)
      content.hypothesisSection = [&](ReportPrinter& out) { test.printHypothesisSection(out, e); };
    if (test.printResultsSection)
      content.resultsSection = [&](ReportPrinter& out) { test.printResultsSection(out, e); };
    where = PrintReport(content, t.printWatch());
  });
  if (printed) {
    // Needed only after success; after a failure RunAction has already chosen the page.
    state.currentPage = state.pageBeforePrint;
    // A command by its program's name ("Report printed to lpr").
    t.ShowNote("Report printed to " + (where[0] == '|' ? PrinterName() : where), false);
  }
}

void RunCurrentPage(WorkbenchState& state) {
  const int16_t report = ReportPage(state.test);
  // Printing returns without DispatchKey because no new key was pressed; the next call shows the
  // page that printing went back to.
  if (state.currentPage == PrintPage(state.test)) {
    PrintExperimentReport(state);
    return;
  }
  if (state.currentPage == report) {
    if (!EnterReportPage(state)) return;
  } else {
    EnterDataPage(state);
  }
  DispatchKey(state);
}

void RunWorkbenchSession(WorkbenchState& state) {
  Terminal& t = state.term;
  t.Colour(kText, kBackground);
  t.ShowCursor(true);
  state.reportHeading = ReadReportHeading();
  SetUpPages(state);
  // The inner loop runs until quitRequested. Page 0 then means F2 and a new round; any other page
  // means a confirmed exit.
  do {
    NewExperiment(state);
    while (!state.quitRequested) RunCurrentPage(state);
  } while (state.currentPage == 0);
}

void WorkbenchMain(Program& program, TestProgram& test) {
  // The page callbacks refer to this object, so it lives here for the whole session and is not
  // copied.
  WorkbenchState state(program.term, test);
  RunWorkbenchSession(state);
  Terminal& t = program.term;
  t.Colour(kText, kBackground);
  t.Cls();
  t.PrintAt(13, 35, "Please Wait  ");
  t.Present();
  // Comes last, after the session is over and the waiting text is shown.
  StartProgram(t.backend(), "TESTPICK");
}

// `test` is captured by reference and must exist until RunProgram returns. The return value is
// that of RunProgram, which also receives FileErrorReport.
int RunWorkbench(const std::string& programName, TestProgram& test) {
  return RunProgram(
      programName, [&test](Program& program) { WorkbenchMain(program, test); }, FileErrorReport);
}

}  // namespace suite
