// FACTORS on the frame of the test programs: the pages (information, design, one page of readings
// per group, the report), the function keys between them, the sample and experiment file
// dialogues and printing. The analysis itself is factors_experiment.h and anova.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "factors/factors_experiment.h"
#include "forms/form_engine.h"
#include "platform/runtime/runtime.h"
#include "workbench/workbench.h"

namespace suite::factors {

constexpr int16_t kInfoPage = 1, kDesignPage = 2, kFirstGroupPage = 3;

struct FactorsState {
  explicit FactorsState(Terminal& t) : bench(t, titles) {}

  // The workbench's state serves the pages as in the test programs: its form engine, the page
  // number (bench.currentPage; 0 starts a new experiment), the exit flag, the page to go back to
  // after a print and the last file name of the file dialogues.
  TestProgram titles;
  WorkbenchState bench;
  FactorsExperiment experiment;
  AnovaTable table;      // the last analysis
  size_t reportTop = 0;  // the first line of the analysis the report page shows
  // Page descriptors by page number: 1, 2 and one per group (3 .. 2 + kMaxGroups).
  std::array<PageDescriptor, kFirstGroupPage + kMaxGroups> pages{};
};

// The report page comes after the design's last group page.
int16_t FactorsReportPage(const FactorsState& state);
bool IsGroupPage(const FactorsState& state, int16_t page);
std::string FactorsPageTitle(const FactorsState& state, int16_t page);
std::string FactorsExitKeys(const FactorsState& state, int16_t page);

// The analysis of the current data with the critical values: false after a note on row 25 of
// what is wrong (a group's readings, the F table, readings too large), with bench.currentPage set
// to the page to correct (the group named, else `pageBack`).
bool AnalyseForReport(FactorsState& state, int16_t pageBack);

// Start-up (EXPT.CNF, the pages) and the main loop; returns once the exit is confirmed.
void RunFactorsSession(FactorsState& state);

// The whole program: the session, then "Please Wait  " and STATHUB. Returns the exit status.
int FactorsMain(int argc, char** argv);

}  // namespace suite::factors
