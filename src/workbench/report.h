// The printed report of the test programs: heading, title box with the date, process section,
// sample sections, the test's own sections, form feed. Lines end with CR LF.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/files/printer.h"
#include "platform/files/report_printer.h"
#include "workbench/experiment.h"

namespace suite {

// The column at which the print centres a text of `length` characters: 40 - length / 2, halves
// to the even neighbour.
int ReportCentreColumn(int length);

// A box of asterisks around the title, with a "DATE: " line when asked (DateText()). The
// decision box of the tests is PrintTitleBox("HYPOTHESIS " + decision, false).
void PrintTitleBox(ReportPrinter& out, std::string_view title, bool withDate);

// The process section: a line of 70 "=", the four texts and the three user fields.
void PrintProcessSection(ReportPrinter& out, const ExperimentRecord& experiment);

// The sample section: a line of 70 "-", the label and the count, readings five to a line.
// sizeLabel is "SAMPLE SIZE 1 = ", "SAMPLE SIZE 2 = " or "SAMPLE SIZE = ".
void PrintSampleSection(ReportPrinter& out, const Sample& sample, std::string_view sizeLabel);

// What the report needs of the program.
struct ReportContent {
  std::string heading;  // EXPT.CNF's first item
  std::string title;    // "TEST ON MEANS - TWO MEANS", ...
  bool twoSamples = false;
  const ExperimentRecord* experiment = nullptr;
  // The test's sections; each starts on a fresh line at print column 6.
  std::function<void(ReportPrinter&)> hypothesisSection;
  std::function<void(ReportPrinter&)> resultsSection;
};

// The whole report as text, ending with a form feed.
std::string ReportText(const ReportContent& content);

// Prints the report on the printer (Printer: SUITE_PRINTER, default LPT1.PRN) as one job and
// returns where it went. Printer failures raise their RunError for the program's handler.
std::string PrintReport(const ReportContent& content, PrintWatch* watch = nullptr);

}  // namespace suite
