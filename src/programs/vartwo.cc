// VARTWO: the two-variances test (F) on the test workbench. This file gives the program's titles
// and specification page and plugs the test into the workbench.
#include "hypothesis/var_two.h"
#include "hypothesis/var_two_panel.h"
#include "hypothesis/var_two_report.h"
#include "platform/core/number_text.h"
#include "platform/runtime/command_line.h"
#include "workbench/workbench.h"

namespace suite {
namespace {

// The functions put into the program work on the caller's spec and result through references, so
// both must live as long as the returned object. checkSpecification is not assigned here and stays
// as TestProgram initialises it.
TestProgram MakeTwoVariancesProgram(TwoVariancesSpecification& spec, TwoVariancesResult& result) {
  TestProgram p;
  p.family = kTwoVariancesFamily;
  p.testName = kTwoVariancesName;
  p.reportTitle = kTwoVariancesReportTitle;
  p.twoSamples = true;
  p.specificationLines = {"24,13,1,\"N\",\"#\",1,5,15,3,0"};
  p.specificationTexts = {{8, 3, "HYPOTHESIS:  TEST VARIANCES ARE EQUAL"},
                          {10, 3, "DECISION RULE:  REJECT IF ONE VARIANCE"},
                          {11, 3, "         IS GREATER THAN THE OTHER"},
                          {13, 3, "SIGNIFICANCE LEVEL:"},
                          {14, 6, "1.  0.1%"},
                          {15, 6, "2.    1%"},
                          {16, 6, "3.    5%"},
                          {17, 6, "4.   10%"},
                          {18, 6, "5.   25%"}};
  p.resetSpecification = [&] { spec = TwoVariancesSpecification{}; };
  // Field 1 is the page's single entry and holds the menu number of the level, so 5% is 3 here.
  p.loadSpecification = [&](FieldValues& v) { v[1] = NumberText(spec.level); };
  p.storeSpecification = [&](const FieldValues& v) { spec.level = RoundToInt(ReadNumber(v[1])); };
  p.computeResults = [&](const ExperimentRecord& e) {
    // Needs both samples. The panel and the two report sections are not given spec, so a new level
    // can reach them only through result, once this has run again.
    result = ComputeResults(spec, e.samples[0], e.samples[1]);
  };
  p.drawResultPanel = [&](Terminal& t, const ExperimentRecord& e) {
    DrawResultPanel(t, result, e);
  };
  p.printHypothesisSection = [&](ReportPrinter& out, const ExperimentRecord&) {
    PrintHypothesisSection(out, result);
  };
  p.printResultsSection = [&](ReportPrinter& out, const ExperimentRecord&) {
    PrintResultsSection(out, result);
  };
  return p;
}

}  // namespace
}  // namespace suite

int main(int argc, char** argv) {
  if (auto status =
          suite::CheckCommandLine(argc, argv, {"VARTWO", "", 0, 0, {}, "The command line"}))
    return *status;
  // These outlive test, which holds references to them, because locals are destroyed in reverse
  // order.
  suite::TwoVariancesSpecification spec;
  suite::TwoVariancesResult result;
  suite::TestProgram test = suite::MakeTwoVariancesProgram(spec, result);
  return suite::RunWorkbench("VARTWO", test);
}
