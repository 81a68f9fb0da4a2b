/*
 * Compares the printed report with exact strings: first its boxes and sample section alone, then
 * the whole text, then the bytes that reach the printer. The single parts print into a
 * ReportPrinter whose Text() is checked; a whole report is described in a ReportContent and built
 * by ReportText. A test that expects a date in the text sets SUITE_DATE before it prints.
 */
#include "workbench/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/error.h"
#include "platform/core/test_support.h"

namespace suite {
namespace {

// Lines joined with CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
  // The last line gets its CR LF too, so a text ending in an open line or a form feed appends that
  // part outside the call.
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Print columns count from 1: Pad(6, text) gives five blanks. The column must be at least 1, since
// the difference becomes an unsigned length.
std::string Pad(int column, const std::string& text) {
  return std::string(column - 1, ' ') + text;
}

TEST(ReportPrinter, TitleBoxOfTheTwoMeansReport) {
  ::setenv("SUITE_DATE", "12-23-2026", 1);
  ReportPrinter out;
  PrintTitleBox(out, "TEST ON MEANS - TWO MEANS", true);
  // The title has 25 characters: 40 - 12.5 = 27.5 goes to the even 28. An asterisk and a blank on
  // either side put the box at column 26 and make it 25 + 4 = 29 wide.
  const std::string stars = Pad(26, std::string(29, '*'));
  const std::string side = Pad(26, "*") + std::string(27, ' ') + "*";
  EXPECT_EQ(out.Text(), Lines({"", "", stars, side, Pad(26, "*") + " TEST ON MEANS - TWO MEANS *",
                               Pad(26, "*") + "     DATE: 12-23-2026" + std::string(6, ' ') + "*",
                               side, stars}));
}

TEST(ReportPrinter, DecisionBoxHasNoDateLine) {
  ReportPrinter out;
  PrintTitleBox(out, "HYPOTHESIS NOT REJECTED", false);
  // 23 characters: c = 40 - 11.5 = 28.5, rounded to the even 28.
  const std::string stars = Pad(26, std::string(27, '*'));
  const std::string side = Pad(26, "*") + std::string(25, ' ') + "*";
  EXPECT_EQ(out.Text(),
            Lines({"", "", stars, side, Pad(26, "* HYPOTHESIS NOT REJECTED *"), side, stars}));
}

TEST(ReportPrinter, SampleSectionPutsFiveReadingsToALine) {
  Sample s;
  s.count = 7;
  for (int i = 0; i < 7; ++i) s.readings[i] = std::to_string(i + 1) + ".5";
  // An empty reading within the count keeps its number and its 12 columns, so reading 4 stays in
  // place.
  s.readings[2] = "";
  ReportPrinter out;
  PrintSampleSection(out, s, "SAMPLE SIZE 1 = ");
  EXPECT_EQ(out.Text(), Lines({Pad(6, std::string(70, '-')), Pad(6, "SAMPLE SIZE 1 =  7 "),
                               "      1)  1.5     2)  2.5     3)          4)  4.5     5)  5.5"}) +
                            "      6)  6.5     7)  7.5");
  // The second line holds two readings in 25 characters, so the next column is 26.
  EXPECT_EQ(out.Column(), 26);  // the last line is left for the next step to end
}

ExperimentRecord FixtureExperiment() {
  ExperimentRecord e;
  e.process = "LATHE 4";
  e.identification = "SHAFT-22";
  e.units = "MM";
  e.comment = "SECOND SHIFT";
  e.userFields[0] = {"OPERATOR", "J. DOE"};
  // userFields[1] stays empty; its row in the report still shows the colon.
  e.userFields[2] = {"GAUGE", "G-7"};
  e.samples[0].count = 5;
  for (int i = 0; i < 5; ++i) e.samples[0].readings[i] = std::to_string(10 + i);
  e.samples[1].count = 3;
  e.samples[1].readings = {"9.5", "9.75", "-1"};
  return e;
}

TEST(Report, WholeReportOfATwoSampleProgram) {
  ::setenv("SUITE_DATE", "01-02-2027", 1);
  ExperimentRecord e = FixtureExperiment();
  ReportContent c;
  c.heading = "QUALITY ENGINEERING DEPARTMENT";
  c.title = "TEST ON MEANS - TWO MEANS";
  c.twoSamples = true;
  c.experiment = &e;
  c.hypothesisSection = [](ReportPrinter& out) { out.Line(6, "HYPOTHESIS SECTION"); };
  c.resultsSection = [](ReportPrinter& out) {
    out.Line(6, "RESULTS SECTION");
    // 19 characters: 40 - 9.5 = 30.5 goes to the even 30, so this box starts at column 28 and is
    // 23 wide.
    PrintTitleBox(out, "HYPOTHESIS REJECTED", false);
  };
  const std::string dashes = Pad(6, std::string(70, '-'));
  // The user fields start at column 53 whatever the length of the text on their left: 5 + 16 + 31,
  // 5 + 24 + 23 and 5 + 9 + 38 all make 52. Their names are filled to 10 characters before the
  // colon.
  const std::string expected =
      Lines({"",
             Pad(25, "QUALITY ENGINEERING DEPARTMENT"),
             "",
             "",
             Pad(26, std::string(29, '*')),
             Pad(26, "*") + std::string(27, ' ') + "*",
             Pad(26, "* TEST ON MEANS - TWO MEANS *"),
             Pad(26, "*     DATE: 01-02-2027      *"),
             Pad(26, "*") + std::string(27, ' ') + "*",
             Pad(26, std::string(29, '*')),
             "",
             "",
             Pad(6, std::string(70, '=')),
             Pad(6, "PROCESS: LATHE 4") + std::string(31, ' ') + "OPERATOR  : J. DOE",
             Pad(6, "IDENTIFICATION: SHAFT-22") + std::string(23, ' ') + "          : ",
             Pad(6, "UNITS: MM") + std::string(38, ' ') + "GAUGE     : G-7",
             Pad(6, "COMMENT: SECOND SHIFT"),
             "",
             "",
             Pad(6, "HYPOTHESIS SECTION"),
             "",
             "",
             dashes,
             Pad(6, "SAMPLE SIZE 1 =  5 "),
             "      1)  10      2)  11      3)  12      4)  13      5)  14",
             "",
             "",
             dashes,
             Pad(6, "SAMPLE SIZE 2 =  3 "),
             "      1)  9.5     2)  9.75    3)  -1",
             "",
             Pad(6, "RESULTS SECTION"),
             "",
             "",
             Pad(28, std::string(23, '*')),
             Pad(28, "*") + std::string(21, ' ') + "*",
             Pad(28, "* HYPOTHESIS REJECTED *"),
             Pad(28, "*") + std::string(21, ' ') + "*",
             Pad(28, std::string(23, '*'))}) +
      "\f";
  EXPECT_EQ(ReportText(c), expected);
}

TEST(Report, EmptyHeadingLeavesALineBlankToColumn40) {
  ExperimentRecord e;
  // Both section functions stay unset. Calling an empty std::function throws, so ReportText has to
  // pass over them.
  ReportContent c;
  c.title = "TEST ON MEANS - SINGLE MEAN";
  c.experiment = &e;
  const std::string text = ReportText(c);
  // A heading of length 0 is centred at column 40, hence 39 blanks between the two line ends.
  EXPECT_EQ(text.substr(0, 2 + 39 + 2), "\r\n" + std::string(39, ' ') + "\r\n");
  EXPECT_NE(text.find("\r\n     SAMPLE SIZE =  3 \r\n"), std::string::npos);
  EXPECT_EQ(text.find("SAMPLE SIZE 2"), std::string::npos);
  EXPECT_EQ(text.back(), '\f');
}

TEST(Report, PrintReportAppendsToThePrinterAndFailuresRaise) {
  test_support::TempFolder folder("report");
  const std::string dir = folder.path();
  ExperimentRecord e;
  ReportContent c;
  c.title = "T";
  c.experiment = &e;
  // Held in an optional so that the first printer setting can end before the second is made.
  std::optional<test_support::ScopedEnv> printer;
  printer.emplace("SUITE_PRINTER", dir + "/PRN");
  PrintReport(c);
  PrintReport(c);
  std::ifstream in(dir + "/PRN", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), ReportText(c) + ReportText(c));
  printer.reset();
  test_support::ScopedEnv missing("SUITE_PRINTER", dir + "/NOSUCH/PRN");
  EXPECT_EQ(Trap([&] { PrintReport(c); }), kErrPathNotFound);
}

}  // namespace
}  // namespace suite
