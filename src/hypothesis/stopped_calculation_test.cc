// A calculation stopped for a too small standard deviation, alike in every test that can stop:
// the report's results section says so in one line, and the result panel shows the notice and
// nothing of the usual results.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hypothesis/mean_one.h"
#include "hypothesis/mean_one_panel.h"
#include "hypothesis/mean_one_report.h"
#include "hypothesis/mean_two.h"
#include "hypothesis/mean_two_panel.h"
#include "hypothesis/mean_two_report.h"
#include "hypothesis/table_files_for_test.h"
#include "hypothesis/var_two.h"
#include "hypothesis/var_two_panel.h"
#include "hypothesis/var_two_report.h"
#include "platform/terminal/fake_backend.h"
#include "workbench/test_samples.h"

namespace suite {
namespace {

using test_support::MakeSample;
using test_support::TwoSampleExperiment;
using testing_tables::TableFolder;

struct StoppedCase {
  const char* test;
  // Computes the stopped result, prints its results section and draws its panel.
  std::function<void(ReportPrinter&, Terminal&)> run;
  std::string panelRow12, panelRow14;  // from column 3
  int blankWidth;                      // row 5 from column 3 stays blank this far
};

TEST(StoppedCalculation, ReportAndPanelOfEveryTest) {
  const StoppedCase cases[] = {
      {"single mean",
       [](ReportPrinter& out, Terminal& t) {
         SingleMeanResult r =
             ComputeResults(SingleMeanSpecification{"1", 1, 2}, MakeSample({"5", "5", "5"}));
         EXPECT_TRUE(r.stoppedSmallDeviation);
         PrintResultsSection(out, r);
         DrawResultPanel(t, r, ExperimentRecord{});
       },
       "CALCULATIONS TERMINATED", "STD. DEV. TOO SMALL", 15},
      {"two means",
       [](ReportPrinter& out, Terminal& t) {
         const Sample s = MakeSample({"4", "4", "4"});
         TwoMeansResult r = ComputeResults(TwoMeansSpecification{1, 2}, s, s);
         EXPECT_TRUE(r.stoppedSmallDeviation);
         PrintResultsSection(out, r);
         DrawResultPanel(t, r, TwoSampleExperiment(s, s));
         EXPECT_EQ(t.screen().RowText(22).substr(6, 20), std::string(20, ' '));
       },
       "CALCULATIONS TERMINATED", "STD. DEV. TOO SMALL", 20},
      {"two variances",
       [](ReportPrinter& out, Terminal& t) {
         TwoVariancesResult r =
             ComputeResults(TwoVariancesSpecification{3}, MakeSample({"1", "2", "3"}),
                            MakeSample({"5", "5", "5"}));
         EXPECT_TRUE(r.stoppedSmallDeviation);
         PrintResultsSection(out, r);
         DrawResultPanel(t, r, ExperimentRecord{});
       },
       "CALCULATIONS NOT COMPLETED", "VARIANCE IS TOO SMALL  ", 18},
  };
  for (const StoppedCase& c : cases) {
    SCOPED_TRACE(c.test);
    TableFolder tables;
    ReportPrinter results;
    FakeBackend backend;
    Terminal term(backend);
    c.run(results, term);
    EXPECT_EQ(results.Text(), "     " + std::string(70, '-') +
                                  "\r\n\r\n\r\n     CALCULATIONS TERMINATED, STD. DEV. IS TOO "
                                  "SMALL\r\n");
    EXPECT_EQ(term.screen().RowText(12).substr(2, c.panelRow12.size()), c.panelRow12);
    EXPECT_EQ(term.screen().RowText(14).substr(2, c.panelRow14.size()), c.panelRow14);
    EXPECT_EQ(term.screen().RowText(5).substr(2, c.blankWidth), std::string(c.blankWidth, ' '));
  }
}

}  // namespace
}  // namespace suite
