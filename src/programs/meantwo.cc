// MEANTWO: the two-means test (t' with Welch's degrees of freedom) on the test workbench. This
// file gives the program's titles and specification page and plugs the test into the workbench.
#include "hypothesis/mean_two.h"
#include "hypothesis/mean_two_panel.h"
#include "hypothesis/mean_two_report.h"
#include "platform/core/number_text.h"
#include "platform/runtime/command_line.h"
#include "workbench/workbench.h"

namespace suite {
namespace {

// Ties the two-means calculation to the workbench through callbacks that share spec and result by
// reference; the caller owns both and must keep them as long as the returned TestProgram is in
// use.
TestProgram MakeTwoMeansProgram(TwoMeansSpecification& spec, TwoMeansResult& result) {
  TestProgram p;
  p.family = kTwoMeansFamily;
  p.testName = kTwoMeansName;
  p.reportTitle = kTwoMeansReportTitle;
  p.twoSamples = true;
  // The indices v[1] and v[2] below follow this order: hypothesis 1 or 2, then level 1 to 4.
  // Another choice needs a wider range here as well as its text below.
  p.specificationLines = {"32,6,1,\"N\",\"#\",1,2,15,1,0", "25,10,1,\"N\",\"#\",1,4,15,1,0"};
  p.specificationTexts = {{5, 4, "HYPOTHESIS: MEAN 1 = MEAN 2"},
                          {6, 4, "DECISION RULE: REJECT WHEN:"},
                          {7, 6, "1. MEAN 1 \xD8 MEAN 2"},
                          {8, 6, "2. MEAN 1 > MEAN 2"},
                          {10, 4, "SIGNIFICANCE LEVEL:"},
                          {11, 6, "1.   1%"},
                          {12, 6, "2.   5%"},
                          {13, 6, "3.  10%"},
                          {14, 6, "4.  20%"}};
  p.resetSpecification = [&spec] { spec = TwoMeansSpecification{}; };
  p.loadSpecification = [&spec](FieldValues& v) {
    v[1] = NumberText(spec.hypothesis);
    v[2] = NumberText(spec.level);
  };
  // Mirrors loadSpecification index for index; the level stored is the number of the choice, so 2
  // stands for 5%, not 2%.
  p.storeSpecification = [&spec](const FieldValues& v) {
    spec.hypothesis = RoundToInt(ReadNumber(v[1]));
    spec.level = RoundToInt(ReadNumber(v[2]));
  };
  // Fills the shared result from both samples; the panel and both printed sections read it, so
  // this has to come first.
  p.computeResults = [&spec, &result](const ExperimentRecord& e) {
    result = ComputeResults(spec, e.samples[0], e.samples[1]);
  };
  p.drawResultPanel = [&result](Terminal& t, const ExperimentRecord& e) {
    DrawResultPanel(t, result, e);
  };
  p.printHypothesisSection = [&result](ReportPrinter& out, const ExperimentRecord&) {
    PrintHypothesisSection(out, result);
  };
  p.printResultsSection = [&result](ReportPrinter& out, const ExperimentRecord&) {
    PrintResultsSection(out, result);
  };
  return p;
}

}  // namespace
}  // namespace suite

int main(int argc, char** argv) {
  if (auto status =
          suite::CheckCommandLine(argc, argv, {"MEANTWO", "", 0, 0, {}, "The command line"}))
    return *status;
  // Declared before test, so that they are destroyed after the callbacks that refer to them.
  suite::TwoMeansSpecification spec;
  suite::TwoMeansResult result;
  suite::TestProgram test = suite::MakeTwoMeansProgram(spec, result);
  return suite::RunWorkbench("MEANTWO", test);
}
