// The frame shared by the four test programs: start-up with EXPT.CNF, the page frame, the pages
// and the function keys between them, confirm exit, the report page and the print action.
//
// A test program fills one TestProgram (titles, its specification page, its calculation, its
// result panel and report sections) and hands it to RunWorkbench. The hooks keep the test's own
// records (its specification and results) in the test program; they see the experiment through
// the arguments.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/form_engine.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/terminal.h"
#include "workbench/experiment.h"
#include "workbench/report.h"

namespace suite {

// A fixed text of a page, in colour 15 on 9.
struct PageText {
  int16_t row = 1, column = 1;
  std::string text;  // code-page-437 bytes
};

struct TestProgram {
  std::string family;       // at (4,47): "TEST ON MEANS"
  std::string testName;     // at (5,47): "TWO MEANS (t')"
  std::string reportTitle;  // "TEST ON MEANS - TWO MEANS"
  bool twoSamples = true;   // six page numbers (two samples) or five (one sample)

  // Page 2, "SPECIFICATIONS": one field-definition line per field, the page's fixed texts, and
  // the page hooks over the test's own specification record.
  std::vector<std::string> specificationLines;
  std::vector<PageText> specificationTexts;
  std::function<void()> resetSpecification;
  std::function<void(FieldValues&)> loadSpecification;  // fields 1.. := the choices as text
  std::function<void(const FieldValues&)> storeSpecification;
  // Checked when page 2 is left, after its fields have passed their own checks: "" lets the page
  // go; otherwise the message for row 25, and editing goes on at the page's first field.
  std::function<std::string(const FieldValues&)> checkSpecification;

  // Runs the test on the current data (before the report page and before printing).
  std::function<void(const ExperimentRecord&)> computeResults;
  // The report page's left box, after the frame is drawn.
  std::function<void(Terminal&, const ExperimentRecord&)> drawResultPanel;
  // The printed report's hypothesis section and results section (each from a fresh line, at
  // print column 6; the results section ends with the decision box of PrintTitleBox).
  std::function<void(ReportPrinter&, const ExperimentRecord&)> printHypothesisSection;
  std::function<void(ReportPrinter&, const ExperimentRecord&)> printResultsSection;
};

// Page numbers. Page 0 means that a new experiment is to be started.
constexpr int16_t kProcessPage = 1, kSpecificationPage = 2, kFirstSamplePage = 3;
constexpr int kMaxPages = 6;

struct WorkbenchState {
  // The form engine keeps what the pages share: the page whose frame is on the screen
  // (engine.lastDrawnPage, 0 draws it again), whether the next entry into a data page goes
  // straight back to editing (engine.keepScreen), and the key that ended the last page
  // (engine.lastKey: the scan character of an extended key or Esc; a space after a dispatch).
  WorkbenchState(Terminal& t, TestProgram& program) : term(t), test(program), engine(t) {
    engine.lastKey = ' ';
  }

  Terminal& term;
  TestProgram& test;
  FormEngine engine;
  int16_t currentPage = 1;
  bool quitRequested = false;
  int16_t pageBeforePrint = 1;
  int16_t pageBeforeDispatch = 1;  // the page the last key was dispatched from
  std::string reportHeading;       // EXPT.CNF's first item; empty when the file is missing or short
  std::string lastFileName;        // offered again by Save and Retrieve, for either sample
  ExperimentRecord experiment;
  std::array<PageDescriptor, kMaxPages + 1> pages{};  // data pages by number; element 0 unused
};

// A field's text as the record keeps it: the places left free at the end dropped.
std::string FieldText(const std::string& field);

// The page numbers of the program's report page and print action.
int16_t ReportPage(const TestProgram& test);
int16_t PrintPage(const TestProgram& test);
// True for the sample pages (3, and 4 of a two-sample program).
bool IsSamplePage(const TestProgram& test, int16_t page);
// The page's title: "PROCESS INFORMATION", "DATA VALUES (SAMPLE 1)", "REPORT", ...
std::string PageTitle(const TestProgram& test, int16_t page);
// The page's exit keys: Esc, then the scan characters of its keys in dispatch-table order.
std::string PageExitKeys(const TestProgram& test, int16_t page);

// The first item of the file (the report heading), or "" when it cannot be opened or holds fewer
// than two items. Failures are caught here.
std::string ReadReportHeading(const std::string& path = "EXPT.CNF");

// Builds the page descriptors and hooks; part of start-up.
void SetUpPages(WorkbenchState& state);
// Frame, boxes, titles, legend and the fixed texts of state.currentPage.
void DrawPageFrame(WorkbenchState& state);
// Starts a new experiment: every page's data reset, page 1, flags cleared.
void NewExperiment(WorkbenchState& state);
// Runs the current page (data page, report page or print action) and, except after the print
// action, dispatches the key that ended it.
void RunCurrentPage(WorkbenchState& state);
void DispatchKey(WorkbenchState& state);
// The "Confirm Exit (Y/N) ?" question: Y sets quitRequested, N sets engine.keepScreen.
void ConfirmExit(WorkbenchState& state);
// Prints the report of the current data (ComputeResults first), showing "Printing ..." on row 25
// meanwhile, and goes back to the page it was asked from with a note of where the report went.
// A failure of the calculation or of the printer keeps the experiment: its note goes to row 25 and
// the user goes back to that page (to the sample page of readings too large to compute with).
void PrintExperimentReport(WorkbenchState& state);

// Start-up (EXPT.CNF, pages) and the main loop, new experiments included; returns once the
// user has confirmed the exit.
void RunWorkbenchSession(WorkbenchState& state);

// The program's body: the session, then "Please Wait  " and TESTPICK.
[[noreturn]] void WorkbenchMain(Program& program, TestProgram& test);

// The whole program: the frame of RunProgram with FileErrorReport as its handler, the session,
// then "Please Wait  " and TESTPICK. Returns the process exit status.
int RunWorkbench(const std::string& programName, TestProgram& test);

}  // namespace suite
