// VARONE: the single-variance test (chi-square with a confidence interval) on the test
// workbench. This file gives the program's titles and specification page and plugs the test into
// the workbench. A population variance that is not a positive number is refused on page 2.
#include "hypothesis/var_one.h"
#include "hypothesis/var_one_panel.h"
#include "hypothesis/var_one_report.h"
#include "platform/core/number_text.h"
#include "platform/runtime/command_line.h"
#include "workbench/workbench.h"

namespace suite {
namespace {

// Builds the program as a set of functions that share spec and result by reference: the page
// functions fill spec, computeResults turns it into result, and the panel and print functions read
// them. Both objects belong to the caller and must outlive the returned TestProgram, because the
// lambdas keep references and not copies.
TestProgram MakeSingleVarianceProgram(SingleVarianceSpecification& spec,
                                      SingleVarianceResult& result) {
  TestProgram p;
  p.family = kSingleVarianceFamily;
  p.testName = kSingleVarianceName;
  p.reportTitle = kSingleVarianceReportTitle;
  p.twoSamples = false;
  p.specificationLines = {"25,5,7,\"C\",\"#######\",,,15,3,0", "34,9,1,\"N\",\"#\",1,3,15,3,0",
                          "24,14,1,\"N\",\"#\",1,4,15,3,0"};
  p.specificationTexts = {{5, 4, "POPULATION VARIANCE:"},
                          {6, 4, "HYPOTHESIS: POP. VARIANCE = ABOVE"},
                          {8, 4, "DECISION RULE: REJECT WHEN"},
                          {9, 6, "   POPULATION VARIANCE IS:"},
                          {10, 6, "1. NOT EQUAL TO VALUE ABOVE"},
                          {11, 6, "2. GREATER THAN VALUE ABOVE"},
                          {12, 6, "3. SMALLER THAN VALUE ABOVE"},
                          {14, 4, "SIGNIFICANCE LEVEL:"},
                          {15, 6, "1.   1%"},
                          {16, 6, "2.   5%"},
                          {17, 6, "3.  10%"},
                          {18, 6, "4.  20%"}};
  p.resetSpecification = [&] { spec = SingleVarianceSpecification{}; };
  p.loadSpecification = [&](FieldValues& v) {
    // The variance travels as text, here and in storeSpecification, while the two menu choices are
    // converted to and from numbers. Field numbers 1 to 3 must agree in load, store and check.
    v[1] = spec.populationVarianceText;
    v[2] = NumberText(spec.hypothesis);
    v[3] = NumberText(spec.level);
  };
  p.storeSpecification = [&](const FieldValues& v) {
    spec.populationVarianceText = FieldText(v[1]);
    spec.hypothesis = RoundToInt(ReadNumber(v[2]));
    // The level is kept as the menu number, not as a percentage: choosing 5% stores 2.
    spec.level = RoundToInt(ReadNumber(v[3]));
  };
  p.checkSpecification = [](const FieldValues& v) { return CheckPopulationVariance(v[1]); };
  // Refreshes the shared result. The panel and the report sections just read it, so this has to
  // run after a change of spec or data and before they do.
  p.computeResults = [&](const ExperimentRecord& e) {
    result = ComputeResults(spec, e.samples[0]);
  };
  p.drawResultPanel = [&](Terminal& t, const ExperimentRecord& e) {
    DrawResultPanel(t, spec, result, e);
  };
  p.printHypothesisSection = [&](ReportPrinter& out, const ExperimentRecord&) {
    PrintHypothesisSection(out, spec, result);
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
          suite::CheckCommandLine(argc, argv, {"VARONE", "", 0, 0, {}, "The command line"}))
    return *status;
  // Declared before test so that they are destroyed after it; its lambdas refer to both.
  suite::SingleVarianceSpecification spec;
  suite::SingleVarianceResult result;
  suite::TestProgram test = suite::MakeSingleVarianceProgram(spec, result);
  return suite::RunWorkbench("VARONE", test);
}
