// The unattended batch of a study with attribute characteristics into one PDF: for each
// characteristic the chart, its findings when the rule set has any, and the attribute capability
// page, checked whole by qpdf.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace suite::test {
namespace {

struct ListedPage {
  int number, characteristic;
  std::string name;
};

// The "PAGE k: CHARACTERISTIC c, NAME" lines of the batch's standard output.
std::vector<ListedPage> PagesOf(const std::string& output) {
  std::vector<ListedPage> pages;
  std::istringstream in(output);
  const std::regex page("PAGE ([0-9]+): CHARACTERISTIC ([0-9]+), (.+)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, page)) pages.push_back({std::stoi(m[1]), std::stoi(m[2]), m[3]});
  }
  return pages;
}

TEST(AttributeBatch, ChartsFindingsAndCapabilityIntoOnePdf) {
  if (std::system("command -v qpdf >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "qpdf and pdftotext read the PDF back";
  Workspace ws;
  ws.CopyData("ATTSTUDY.CSV");
  std::vector<std::string> line = {"-c",
                                   "exec \"$0\" \"$@\" <&-",
                                   BinDir() + "/CHARTMGR",
                                   "ATTSTUDY.CSV",
                                   "--batch",
                                   "--printer",
                                   "OUT.pdf"};
  RunResult r = ws.Run("/bin/sh", "", {{"SUITE_DISPLAY", ""}, {"TERM", ""}}, line);
  ASSERT_EQ(r.status, 0) << r.errors << r.output;
  const std::string pdf = ws.PathOf("OUT.pdf");
  EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' >/dev/null 2>&1").c_str()), 0);
  const std::vector<ListedPage> pages = PagesOf(r.output);
  ASSERT_FALSE(pages.empty()) << r.output;
  EXPECT_EQ(PdfPageCount(pdf), static_cast<int>(pages.size()));
  // The p chart's point beyond its limit (sample 22) gives its findings a page of their own.
  bool findings = false;
  for (const ListedPage& p : pages)
    findings = findings || (p.characteristic == 1 && p.name == "FINDINGS");
  EXPECT_TRUE(findings) << r.output;
  // Each characteristic ends with its capability page, after its chart (and findings).
  const struct {
    int characteristic;
    const char* chart;
    const char* figure;
  } kinds[] = {{1, "P CHART", "% DEFECTIVE"}, {2, "C CHART", "DEFECTS PER UNIT"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.characteristic);
    int first = 0, last = 0;
    for (const ListedPage& p : pages) {
      if (p.characteristic != k.characteristic) continue;
      if (first == 0) first = p.number;
      last = p.number;
    }
    ASSERT_GT(last, first) << r.output;  // the chart before the capability page
    EXPECT_EQ(pages[static_cast<size_t>(first - 1)].name, k.chart);
    EXPECT_EQ(pages[static_cast<size_t>(last - 1)].name, "ATTRIBUTE CAPABILITY");
    const std::string page = " -f " + std::to_string(last) + " -l " + std::to_string(last) + " ";
    const std::string text = CommandOutput("pdftotext -layout" + page + "'" + pdf + "' -");
    EXPECT_NE(text.find("ATTRIBUTE CAPABILITY"), std::string::npos) << text;
    EXPECT_NE(text.find(k.figure), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace suite::test
