// The PDF printer from end to end: a batch of the data manager's example study, a data table, a
// test report and a plot go into one PDF, read back with poppler's tools (pdfinfo, pdftotext,
// pdfimages) and checked whole by qpdf; two sessions printing into one PDF take turns; another
// user's link, file or pipe under the name is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "platform/core/test_support.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

extern char** environ;

namespace suite::test {
namespace {

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// The page count pdfinfo reads, -1 when it cannot read the file.
int PdfPages(const std::string& path) {
  std::smatch m;
  const std::string info = CommandOutput("pdfinfo " + Quoted(path) + " 2>/dev/null");
  static const std::regex pages("Pages: +([0-9]+)");
  return std::regex_search(info, m, pages) ? std::stoi(m[1]) : -1;
}

// The pages that hold images, in pdfimages' list (one entry an image).
std::vector<int> ImagePages(const std::string& path) {
  std::istringstream list(CommandOutput("pdfimages -list " + Quoted(path)));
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
  return CommandOutput("pdftotext -layout -f " + p + " -l " + p + " " + Quoted(path) + " -");
}

// What pdfinfo says of each page's size ("Page    1 size: 595.28 x 841.89 pts (A4)").
std::vector<std::string> PageSizes(const std::string& path, int pages) {
  std::istringstream info(
      CommandOutput("pdfinfo -f 1 -l " + std::to_string(pages) + " " + Quoted(path)));
  std::vector<std::string> sizes;
  static const std::regex size("^Page +[0-9]+ size: +(.*)$");
  std::smatch m;
  for (std::string line; std::getline(info, line);) {
    if (std::regex_match(line, m, size)) sizes.push_back(m[1]);
  }
  return sizes;
}

// qpdf's check of the whole structure: every object, the cross-reference sections, the tree.
bool WholePdf(const std::string& path) {
  return std::system(("qpdf --check " + Quoted(path) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string PlotFile() {
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/src/hpgl/testdata/ctl25_calculated_shown.plt",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// MEANONE's keys for a report of the three readings a, a + 1 and a + 2 (their mean a + 1).
std::string MeanOneReport(int a) {
  std::string keys = "{F3}10.5{Enter}1{Enter}2{F5}3{Enter}";
  for (int k = 0; k < 3; ++k) keys += std::to_string(a + k) + "{Enter}";
  return keys + "{F7}{F10}{Snap}";
}

TEST(PdfPrinter, ABatchATableAReportAndAPlotInOneFile) {
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  ws.CopyData("EXPT.CNF");
  ws.CopyData("Z-TABLE");
  const std::map<std::string, std::string> env = {{"SUITE_PRINTER", "REPORT.PDF"},
                                                  {"SUITE_PAPER", "A4"}};
  RunResult batch = ws.Run("CHARTMGR", "8{Enter}{Enter}", env, {"STUDY12.CSV", "1"});
  ASSERT_FALSE(batch.screens.empty()) << batch.errors;
  EXPECT_NE(batch.Last().Text().find("BATCH REPORTING COMPLETE"), std::string::npos);
  const std::string pdf = ws.PathOf("REPORT.PDF");
  ASSERT_EQ(PdfPages(pdf), 10);
  EXPECT_FALSE(ws.Exists("REPORT.PDF.d"));  // no folder of pages beside it
  // One image a picture page, the line ends and form feeds after them no page of their own.
  EXPECT_EQ(ImagePages(pdf), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The screens' text lies over their pictures: the chart's and the capability report's words
  // and figures are found.
  const std::string chart = PageText(pdf, 1);
  for (const char* words : {"A-1047, REV C", "X BAR CHART", "UCL =25.019", "BORE DIAMETER"})
    EXPECT_NE(chart.find(words), std::string::npos) << words << "\n" << chart;
  const std::string capability = PageText(pdf, 3);
  for (const char* words : {"A-1047, REV C", "CP. INDEX", "BORE AND DEPTH OF THE BEARING HOUSING"})
    EXPECT_NE(capability.find(words), std::string::npos) << words << "\n" << capability;
  EXPECT_TRUE(std::regex_search(capability, std::regex("Cpk +: 1\\.368"))) << capability;
  // Named after the study, part and characteristic of its first page, made by the suite.
  const std::string info = CommandOutput("pdfinfo " + Quoted(pdf));
  EXPECT_TRUE(std::regex_search(
      info, std::regex("Title: +STUDY 12, PART A-1047, REV C, CHARACTERISTIC 1 BORE DIAMETER")))
      << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Creator: +Statistics suite"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("CreationDate: +[A-Z][a-z]{2} ")));

  // A data table (condensed text), a test report and a plot go on after them.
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
  RunResult report = ws.Run("MEANONE", MeanOneReport(1), env);
  ASSERT_FALSE(report.screens.empty()) << report.errors;
  EXPECT_NE(report.screens.back().Text().find("Report printed to REPORT.PDF, PAGE " +
                                              std::to_string(afterTable + 1)),
            std::string::npos);
  ws.Write("PLOT.PLT", PlotFile());
  RunResult plot = ws.Run("GX", "", env, {"PLOT.PLT"});
  ASSERT_EQ(plot.status, 0) << plot.errors;
  const int pages = afterTable + 2;
  EXPECT_EQ(PdfPages(pdf), pages);
  EXPECT_EQ(ImagePages(pdf).size(), 10u);  // text pages and drawings hold no images
  EXPECT_TRUE(WholePdf(pdf));

  // The text is text: the table's remarks and numbers, the report's words.
  const std::string tableText = PageText(pdf, 11);
  EXPECT_NE(tableText.find("TOOL CHANGE 3"), std::string::npos) << tableText;
  EXPECT_NE(tableText.find("4471-A"), std::string::npos);
  const std::string reportText = PageText(pdf, afterTable + 1);
  EXPECT_NE(reportText.find("TEST ON MEANS - SINGLE MEAN"), std::string::npos) << reportText;
  EXPECT_NE(reportText.find("SAMPLE MEAN:     2.000000"), std::string::npos) << reportText;

  // Every page, pictures, text and drawing, on the one paper.
  const std::vector<std::string> sizes = PageSizes(pdf, pages);
  ASSERT_EQ(sizes.size(), static_cast<size_t>(pages));
  for (const std::string& size : sizes) EXPECT_EQ(size, "595.276 x 841.89 pts (A4)");

  // The picture in the PDF is the page the printer file would have got, dot for dot.
  ws.Write("block.txt", WriteChartBlock(hpgl::test::Ctl25Calculated()));
  for (const char* printer : {"", "REPORT.PDF"}) {
    RunResult r = ws.Run("SPCVIEW", "2{Enter}{Enter}N{Snap}", {{"SUITE_PRINTER", printer}},
                         {"--block", "block.txt"});
    ASSERT_FALSE(r.screens.empty()) << r.errors;
  }
  ASSERT_EQ(PdfPages(pdf), pages + 1);
  const std::string last = std::to_string(pages + 1);
  ASSERT_EQ(std::system(("pdfimages -f " + last + " -l " + last + " -png " + Quoted(pdf) + " " +
                         Quoted(ws.PathOf("image")))
                            .c_str()),
            0);
  Bitmap printed, embedded;
  ASSERT_TRUE(DecodePng(ws.Read("LPT1-0001.png"), printed));
  ASSERT_TRUE(DecodePng(ws.Read("image-000.png"), embedded));
  EXPECT_EQ(embedded.width, printed.width);
  EXPECT_EQ(embedded.height, printed.height);
  EXPECT_EQ(embedded.pixels, printed.pixels);
}

// The paper: SUITE_PAPER, else the locale's territory; screens fit it at their 4:3 shape.
// What the PDF writer says about a failure reaches the program's error line in its words and
// never the screen the program draws; the PDF is left as it was.
TEST(PdfPrinter, TheWritersWordsAboutAFailureReachTheErrorLine) {
  Workspace ws;
  ws.CaptureProgram("CHARTMGR");
  ws.RemovePrograms({"PDFPRINT"});
  const std::string writer = ws.ProgramDir() + "/PDFPRINT";
  std::ofstream(writer) << "#!/bin/sh\necho 'PDFPRINT: no room for the page' >&2\nexit 57\n";
  std::filesystem::permissions(writer, std::filesystem::perms::owner_all);
  ChartDataSet table = hpgl::test::Ctl25Calculated();
  table.DisplayFlags = "TN";
  ws.Write("block.txt", WriteChartBlock(table));
  RunResult t = ws.Run("SPCVIEW", "1{Enter}P{Snap}{F2}{Snap}", {{"SUITE_PRINTER", "REPORT.PDF"}},
                       {"--block", "block.txt"});
  ASSERT_GE(t.screens.size(), 2u) << t.errors;
  EXPECT_NE(t.screens[0].Row(25).find("PDFPRINT: no room for the page, CORRECT AND PRESS"),
            std::string::npos)
      << t.screens[0].Row(25);
  for (int r = 1; r < 25; ++r)
    EXPECT_EQ(t.screens[0].Row(r).find("no room"), std::string::npos) << r;
  EXPECT_EQ(t.errors.find("no room"), std::string::npos) << t.errors;
  EXPECT_NE(t.screens[1].Row(25).find("NOT PRINTED"), std::string::npos) << t.screens[1].Row(25);
  EXPECT_FALSE(ws.Exists("REPORT.PDF"));
}

TEST(PdfPrinter, OnePaperForEveryPage) {
  const struct {
    std::map<std::string, std::string> env;
    std::string size;
  } cases[] = {
      {{{"SUITE_PAPER", "letter"}}, "612 x 792 pts (letter)"},
      {{{"SUITE_PAPER", ""}, {"LC_ALL", ""}, {"LC_PAPER", "en_US.UTF-8"}},
       "612 x 792 pts (letter)"},
      {{{"SUITE_PAPER", ""}, {"LC_ALL", ""}, {"LC_PAPER", ""}, {"LANG", "de_DE.UTF-8"}},
       "595.276 x 841.89 pts (A4)"},
      {{{"SUITE_PAPER", ""}, {"LC_ALL", ""}, {"LC_PAPER", ""}, {"LANG", ""}},
       "595.276 x 841.89 pts (A4)"},
  };
  for (const auto& c : cases) {
    Workspace ws;
    std::map<std::string, std::string> env = c.env;
    env["SUITE_PRINTER"] = "P.pdf";
    ChartDataSet block = hpgl::test::Ctl25Calculated();
    ws.Write("block.txt", WriteChartBlock(block));
    RunResult r = ws.Run("SPCVIEW", "2{Enter}{Enter}N{Snap}", env, {"--block", "block.txt"});
    ASSERT_FALSE(r.screens.empty()) << r.errors;
    SCOPED_TRACE(c.size);
    const std::vector<std::string> sizes = PageSizes(ws.PathOf("P.pdf"), 1);
    ASSERT_EQ(sizes.size(), 1u) << r.errors;
    EXPECT_EQ(sizes[0], c.size);
  }
}

// A plot printed through GX is a vector page: no image on it, its words as text.
TEST(PdfPrinter, APlotIsADrawing) {
  Workspace ws;
  ws.Write("PLOT.PLT", PlotFile());
  RunResult r = ws.Run("GX", "", {{"SUITE_PRINTER", "plots.pdf"}}, {"PLOT.PLT"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string pdf = ws.PathOf("plots.pdf");
  EXPECT_EQ(PdfPages(pdf), 1);
  EXPECT_TRUE(ImagePages(pdf).empty());
  EXPECT_FALSE(ws.Exists("plots.pdf.d"));
}

// The box around the ink of a page as pdftoppm renders it at 72 dots an inch (a dot a point), and
// the page's size; all -1 when it cannot be rendered.
struct InkBox {
  int left = -1, top = -1, right = -1, bottom = -1, width = -1, height = -1;
};
InkBox PageInk(const std::string& pdf) {
  InkBox box;
  std::system(("pdftoppm -r 72 -gray -singlefile " + Quoted(pdf) + " " + Quoted(pdf)).c_str());
  std::ifstream file(pdf + ".pgm", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::string pgm = bytes.str();
  std::istringstream in(pgm);
  std::string magic;
  int w = 0, h = 0, max = 0;
  if (!(in >> magic >> w >> h >> max) || magic != "P5" || max != 255) return box;
  in.get();
  const size_t at = static_cast<size_t>(in.tellg());
  if (pgm.size() < at + static_cast<size_t>(w) * static_cast<size_t>(h)) return box;
  box.width = w;
  box.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (static_cast<unsigned char>(pgm[at + static_cast<size_t>(y) * w + x]) >= 200) continue;
      if (box.left < 0 || x < box.left) box.left = x;
      if (box.top < 0 || y < box.top) box.top = y;
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The plot's page is drawn by GX itself, with no PDFPRINT to run: no image on it, its ink inside
// the margins and its frame where the SVG drawing's page (drawn by PDFPRINT) has it.
TEST(PdfPrinter, APlotPageNeedsNoPdfPrint) {
  Workspace ws;
  ws.Write("PLOT.PLT", PlotFile());
  const std::map<std::string, std::string> env = {{"SUITE_PRINTER", "plots.pdf"},
                                                  {"SUITE_PAPER", "a4"}};
  // The SVG drawing's page as PDFPRINT draws it, for the comparison.
  RunResult svg = ws.Run("GX", "", {{"SUITE_PRINTER", "LPT1.PRN"}}, {"PLOT.PLT", "PLOT.GX"});
  ASSERT_EQ(svg.status, 0) << svg.errors;
  const std::string drawing = ws.Read("PLOT.GX");
  ws.Write("svg.in", std::to_string(drawing.size()) + "\n" + drawing);
  ASSERT_EQ(std::system(("SUITE_PAPER=a4 " + Quoted(ws.ProgramDir() + "/PDFPRINT") + " svg < " +
                         Quoted(ws.PathOf("svg.in")) + " > " + Quoted(ws.PathOf("svg.pdf")))
                            .c_str()),
            0);

  ws.RemovePrograms({"PDFPRINT"});
  RunResult r = ws.Run("GX", "", env, {"PLOT.PLT"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string pdf = ws.PathOf("plots.pdf");
  EXPECT_EQ(PdfPages(pdf), 1);
  EXPECT_TRUE(ImagePages(pdf).empty());
  EXPECT_TRUE(WholePdf(pdf));

  const InkBox page = PageInk(pdf), reference = PageInk(ws.PathOf("svg.pdf"));
  ASSERT_GE(page.left, 0);
  ASSERT_GE(reference.left, 0);
  EXPECT_EQ(page.width, reference.width);
  EXPECT_EQ(page.height, reference.height);
  constexpr int kMargin = 36;  // half an inch, in dots
  EXPECT_GE(page.left, kMargin - 1);
  EXPECT_GE(page.top, kMargin - 1);
  EXPECT_LE(page.right, page.width - kMargin);
  EXPECT_LE(page.bottom, page.height - kMargin);
  EXPECT_NEAR(page.left, reference.left, 2);
  EXPECT_NEAR(page.top, reference.top, 2);
  EXPECT_NEAR(page.right, reference.right, 2);
  EXPECT_NEAR(page.bottom, reference.bottom, 2);
}

// Two sessions printing reports into one PDF at once, 30 rounds each: every printout completes,
// every page is there once, and each note names the page its report got.
TEST(PdfPrinter, TwoSessionsTakeTurns) {
  // Each session in a working folder of its own, the PDF in a third.
  constexpr int kSessions = 2, kRounds = 30;
  Workspace shared, sessions[kSessions];
  for (Workspace& ws : sessions) {
    ws.CopyData("EXPT.CNF");
    ws.CopyData("Z-TABLE");
  }
  const std::string pdf = shared.PathOf("SHARED.pdf");
  const std::regex printed("Report printed to " + pdf + ", PAGE ([0-9]+)");
  const int failed = test_support::FailuresSideBySide(kSessions, kRounds, [&](int session) {
    static int round = 0;
    const int a = 100 * (session + 1) + round++;
    const Workspace& ws = sessions[session];
    RunResult r = ws.Run("MEANONE", MeanOneReport(a), {{"SUITE_PRINTER", pdf}});
    std::smatch m;
    const std::string text = r.screens.empty() ? "" : r.screens.back().Text();
    if (!std::regex_search(text, m, printed)) {
      std::fprintf(stderr, "session %d: %s%s\n", session, text.c_str(), r.errors.c_str());
      return false;
    }
    std::ofstream(shared.PathOf("notes-" + std::to_string(session)), std::ios::app)
        << m[1] << " " << a + 1 << "\n";
    return true;
  });
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(PdfPages(pdf), kSessions * kRounds);
  EXPECT_TRUE(WholePdf(pdf));
  std::map<int, int> meanOfPage;
  for (int s = 0; s < kSessions; ++s) {
    std::istringstream notes(shared.Read("notes-" + std::to_string(s)));
    for (int page, mean; notes >> page >> mean;) EXPECT_TRUE(meanOfPage.emplace(page, mean).second);
  }
  ASSERT_EQ(meanOfPage.size(), static_cast<size_t>(kSessions * kRounds));
  for (const auto& [page, mean] : meanOfPage) {
    const std::string text = PageText(pdf, page);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("SAMPLE MEAN: +([0-9]+)\\.0+"))) << page;
    EXPECT_EQ(std::stoi(m[1]), mean) << "page " << page;
  }
}

// Where the PDF printer looks, nothing another user could have planted is followed or read:
// their link or their file under the name in a shared folder is refused as the printer file is,
// a pipe under the name is refused at once, never opened, and a folder of pages beside the PDF
// (as an older suite kept) is left alone.
TEST(PdfPrinter, NothingOfAnotherUserIsReadOrFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user need the superuser to make";
  constexpr uid_t kNobody = 65534;
  Workspace ws;
  ws.CopyData("EXPT.CNF");
  ws.CopyData("Z-TABLE");
  namespace fs = std::filesystem;
  fs::create_directory(ws.PathOf("SHARED"));
  ::chmod(ws.PathOf("SHARED").c_str(), 01777);
  ws.Write("MINE.PDF", "private\n");
  ::chmod(ws.PathOf("MINE.PDF").c_str(), 0600);
  fs::create_symlink(ws.PathOf("MINE.PDF"), ws.PathOf("SHARED/LINK.PDF"));
  ASSERT_EQ(::lchown(ws.PathOf("SHARED/LINK.PDF").c_str(), kNobody, kNobody), 0);
  ws.Write("SHARED/THEIRS.PDF", "theirs\n");
  ::chmod(ws.PathOf("SHARED/THEIRS.PDF").c_str(), 0666);
  ASSERT_EQ(::chown(ws.PathOf("SHARED/THEIRS.PDF").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::mkfifo(ws.PathOf("PIPE.PDF").c_str(), 0600), 0);
  // An older folder of pages, another user's, with a pipe and a link to the private file.
  fs::create_directory(ws.PathOf("REPORT.PDF.d"));
  ASSERT_EQ(::mkfifo(ws.PathOf("REPORT.PDF.d/000001.png").c_str(), 0666), 0);
  fs::create_symlink(ws.PathOf("MINE.PDF"), ws.PathOf("REPORT.PDF.d/000002.txt"));
  ASSERT_EQ(::lchown(ws.PathOf("REPORT.PDF.d").c_str(), kNobody, kNobody), 0);
  const struct {
    std::string printer, note;
  } cases[] = {
      {"SHARED/LINK.PDF", "Permission denied: SHARED/LINK.PDF"},
      {"SHARED/THEIRS.PDF", "Permission denied: SHARED/THEIRS.PDF"},
      {"PIPE.PDF", ""},
      {"REPORT.PDF", "Report printed to REPORT.PDF, PAGE 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer);
    const auto start = std::chrono::steady_clock::now();
    RunResult r = ws.Run("MEANONE", MeanOneReport(1),
                         {{"SUITE_PRINTER", c.printer}, {"SUITE_PRINT_TIMEOUT", "30"}});
    ASSERT_FALSE(r.screens.empty()) << r.errors;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const std::string note = NoteOf(r.screens.back());
    if (c.note.empty()) {
      EXPECT_EQ(note.find("Report printed"), std::string::npos) << note;
    } else {
      EXPECT_EQ(note, c.note);
    }
  }
  EXPECT_EQ(ws.Read("MINE.PDF"), "private\n");
  EXPECT_EQ(ws.Read("SHARED/THEIRS.PDF"), "theirs\n");
  EXPECT_TRUE(fs::is_symlink(ws.PathOf("SHARED/LINK.PDF")));
  EXPECT_TRUE(fs::is_fifo(ws.PathOf("PIPE.PDF")));
  EXPECT_EQ(PdfPages(ws.PathOf("REPORT.PDF")), 1);
}

}  // namespace
}  // namespace suite::test
