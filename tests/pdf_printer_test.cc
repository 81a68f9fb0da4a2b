// The PDF printer from end to end: a batch of the data manager's example study, a data table and
// a test report go into one PDF, read back with poppler's tools (pdfinfo, pdftotext, pdfimages,
// pdftoppm); a plot goes in as a drawing; a kill while the PDF is written leaves the last whole
// one in place.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "hpgl/chart_blocks_for_test.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"

extern char** environ;

namespace suite::test {
namespace {

// What a shell command writes to its standard output.
std::string Output(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// The page count pdfinfo reads, -1 when it cannot read the file.
int PdfPages(const std::string& path) {
  std::smatch m;
  const std::string info = Output("pdfinfo " + Quoted(path) + " 2>/dev/null");
  static const std::regex pages("Pages: +([0-9]+)");
  return std::regex_search(info, m, pages) ? std::stoi(m[1]) : -1;
}

// The pages that hold images, in pdfimages' list (one entry an image).
std::vector<int> ImagePages(const std::string& path) {
  std::istringstream list(Output("pdfimages -list " + Quoted(path)));
  std::vector<int> pages;
  std::string line;
  for (int n = 0; std::getline(list, line); ++n) {
    if (n < 2) continue;  // the heading and its rule
    std::istringstream fields(line);
    int page = 0;
    if (fields >> page) pages.push_back(page);
  }
  return pages;
}

std::string PageText(const std::string& path, int page) {
  const std::string p = std::to_string(page);
  return Output("pdftotext -layout -f " + p + " -l " + p + " " + Quoted(path) + " -");
}

TEST(PdfPrinter, ABatchATableAndAReportInOneFile) {
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  ws.CopyData("EXPT.CNF");
  ws.CopyData("Z-TABLE");
  const std::map<std::string, std::string> env = {{"SUITE_PRINTER", "REPORT.PDF"}};
  RunResult batch = ws.Run("CHARTMGR", "8{Enter}{Enter}", env, {"STUDY12.CSV", "1"});
  ASSERT_FALSE(batch.screens.empty()) << batch.errors;
  EXPECT_NE(batch.Last().Text().find("BATCH REPORTING COMPLETE"), std::string::npos);
  const std::string pdf = ws.PathOf("REPORT.PDF");
  ASSERT_EQ(PdfPages(pdf), 10);
  // One image a picture page, the line ends and form feeds after them no page of their own.
  EXPECT_EQ(ImagePages(pdf), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // A data table (condensed text) and a test report go on after them.
  ChartDataSet table = hpgl::test::Ctl25Calculated();
  table.DisplayFlags = "TN";
  ws.CaptureProgram("CHARTMGR");
  ws.Write("block.txt", WriteChartBlock(table));
  RunResult t = ws.Run("SPCVIEW", "1{Enter}P{Snap}", env, {"--block", "block.txt"});
  ASSERT_FALSE(t.screens.empty()) << t.errors;
  EXPECT_NE(t.screens[0].Row(25).find("PRINTED: REPORT.PDF, PAGE 11"), std::string::npos)
      << t.screens[0].Row(25);
  const int afterTable = PdfPages(pdf);
  ASSERT_GE(afterTable, 11);
  RunResult report = ws.Run(
      "MEANONE",
      "{F3}10.5{Enter}1{Enter}2{F5}3{Enter}1.5{Enter}2.5{Enter}3.5{Enter}{F7}{F10}{Snap}", env);
  ASSERT_FALSE(report.screens.empty()) << report.errors;
  EXPECT_NE(report.screens.back().Text().find("Report printed to REPORT.PDF, PAGE " +
                                              std::to_string(afterTable + 1)),
            std::string::npos);
  EXPECT_EQ(PdfPages(pdf), afterTable + 1);
  EXPECT_EQ(ImagePages(pdf).size(), 10u);  // text pages hold no images

  // The text is text: the table's remarks and numbers, the report's words.
  const std::string tableText = PageText(pdf, 11);
  EXPECT_NE(tableText.find("TOOL CHANGE 3"), std::string::npos) << tableText;
  EXPECT_NE(tableText.find("4471-A"), std::string::npos);
  const std::string reportText = PageText(pdf, afterTable + 1);
  EXPECT_NE(reportText.find("TEST ON MEANS - SINGLE MEAN"), std::string::npos) << reportText;
  EXPECT_NE(reportText.find("SAMPLE MEAN:     2.500000"), std::string::npos);

  // A picture page rendered at its own resolution is the page that was printed.
  Bitmap printed, rendered;
  ASSERT_TRUE(DecodePng(ws.Read("REPORT.PDF.d/000001.png"), printed));
  ASSERT_EQ(std::system(("pdftoppm -r 160 -aa no -aaVector no -f 1 -l 1 -singlefile -png " +
                         Quoted(pdf) + " " + Quoted(ws.PathOf("page1")))
                            .c_str()),
            0);
  ASSERT_TRUE(DecodePng(ws.Read("page1.png"), rendered));
  ASSERT_EQ(rendered.width, printed.width);
  ASSERT_EQ(rendered.height, printed.height);
  // Every screen pixel (two dots across, 4.8 down) reads the same at its centre (the renderer
  // may start a dot early or late where the picture's dots meet).
  size_t differ = 0;
  for (int sy = 0; sy < 200; ++sy) {
    const int y = (sy * printed.height + printed.height / 2) / 200;
    for (int x = 1; x < printed.width; x += 2) differ += printed.At(x, y) != rendered.At(x, y);
  }
  EXPECT_EQ(differ, 0u);
}

// A plot printed through GX is a vector page: no image on it, its words as text.
TEST(PdfPrinter, APlotIsADrawing) {
  Workspace ws;
  ws.Write("PLOT.PLT", [] {
    std::ifstream in(
        std::string(SUITE_SOURCE_DIR) + "/src/hpgl/testdata/ctl25_calculated_shown.plt",
        std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }());
  RunResult r = ws.Run("GX", "", {{"SUITE_PRINTER", "plots.pdf"}}, {"PLOT.PLT"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string pdf = ws.PathOf("plots.pdf");
  EXPECT_EQ(PdfPages(pdf), 1);
  EXPECT_TRUE(ImagePages(pdf).empty());
  EXPECT_TRUE(ws.Exists("plots.pdf.d/000001.svg"));
}

// PDFPRINT killed at any moment while it writes the file: the PDF in place is always a whole one,
// and the next run clears what the killed one left.
TEST(PdfPrinter, AKillWhileWritingLeavesTheLastWholeFile) {
  Workspace ws;
  const std::map<std::string, std::string> env = {{"SUITE_PRINTER", "CUT.pdf"}};
  ws.CopyData("EXPT.CNF");
  ws.CopyData("Z-TABLE");
  for (int i = 0; i < 3; ++i) {
    RunResult r =
        ws.Run("MEANONE",
               "{F3}10.5{Enter}1{Enter}2{F5}3{Enter}1.5{Enter}2.5{Enter}3.5{Enter}{F7}{F10}", env);
    ASSERT_NE(r.status, -1) << r.errors;
  }
  const std::string pdf = ws.PathOf("CUT.pdf");
  ASSERT_EQ(PdfPages(pdf), 3);
  const std::string program = BinDir() + "/PDFPRINT";
  for (int delayUs : {0, 200, 1000, 3000, 10000}) {
    SCOPED_TRACE(delayUs);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(pdf.c_str()),
                               nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(PdfPages(pdf), 3);
  }
  ASSERT_EQ(std::system((Quoted(program) + " " + Quoted(pdf)).c_str()), 0);
  EXPECT_EQ(PdfPages(pdf), 3);
  EXPECT_EQ(Output("ls " + Quoted(ws.dir())).find(".part-"), std::string::npos);
}

}  // namespace
}  // namespace suite::test
