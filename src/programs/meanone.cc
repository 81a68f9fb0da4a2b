// MEANONE: the single-mean test (Student's t with a confidence interval) on the test workbench.
// This file gives the program's titles and specification page and plugs the test into the
// workbench.
#include "hypothesis/mean_one.h"
#include "hypothesis/mean_one_panel.h"
#include "hypothesis/mean_one_report.h"
#include "platform/core/number_text.h"
#include "platform/runtime/command_line.h"
#include "workbench/workbench.h"

namespace suite {
namespace {

// The callbacks hold spec and result by reference and stay in the returned TestProgram, so both
// objects must outlive it. A local of this function must not be captured by reference, since it
// may be gone by the time a callback runs.
TestProgram MakeSingleMeanProgram(SingleMeanSpecification& spec, SingleMeanResult& result) {
  TestProgram p;
  p.family = kSingleMeanFamily;
  p.testName = kSingleMeanName;
  p.reportTitle = kSingleMeanReportTitle;
  p.twoSamples = false;
  // Each line opens with column then row, while the texts below give row then column: the field at
  // 28,6 follows the text at {6, 4}. The order of the lines fixes the indices v[1] to v[3]; 1,3
  // and 1,4 are the choices admitted, matching the numbered texts.
  p.specificationLines = {"28,6,7,\"C\",\"#######\",,,15,3,0", "33,8,1,\"N\",\"#\",1,3,15,3,0",
                          "24,13,1,\"N\",\"#\",1,4,15,3,0"};
  p.specificationTexts = {{6, 4, "HYPOTHESIS: POP. MEAN:"},
                          {8, 4, "DECISION RULE: REJECT WHEN:"},
                          {9, 6, "1. TEST MEAN \xD8 ABOVE"},
                          {10, 6, "2. TEST MEAN > ABOVE"},
                          {11, 6, "3. TEST MEAN < ABOVE"},
                          {13, 4, "SIGNIFICANCE LEVEL:"},
                          {14, 6, "1.    1%"},
                          {15, 6, "2.    5%"},
                          {16, 6, "3.   10%"},
                          {17, 6, "4.   20%"}};
  p.resetSpecification = [&] { spec = SingleMeanSpecification{}; };
  p.loadSpecification = [&](FieldValues& v) {
    v[1] = spec.populationMeanText;
    v[2] = NumberText(spec.hypothesis);
    v[3] = NumberText(spec.level);
  };
  // The mean is kept as text, not as a number, while the two choices are read as numbers and
  // rounded to int.
  p.storeSpecification = [&](const FieldValues& v) {
    spec.populationMeanText = FieldText(v[1]);
    spec.hypothesis = RoundToInt(ReadNumber(v[2]));
    spec.level = RoundToInt(ReadNumber(v[3]));
  };
  // Has to run before the panel and printing callbacks, which read the result left here; a changed
  // spec does not alter it until the next call.
  p.computeResults = [&](const ExperimentRecord& e) {
    result = ComputeResults(spec, e.samples[0]);
  };
  p.drawResultPanel = [&](Terminal& t, const ExperimentRecord& e) {
    DrawResultPanel(t, result, e);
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
          suite::CheckCommandLine(argc, argv, {"MEANONE", "", 0, 0, {}, "The command line"}))
    return *status;
  suite::SingleMeanSpecification spec;
  suite::SingleMeanResult result;
  suite::TestProgram test = suite::MakeSingleMeanProgram(spec, result);
  return suite::RunWorkbench("MEANONE", test);
}
