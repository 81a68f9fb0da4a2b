// Batch reporting from end to end: from the data manager's example study of two characteristics,
// the report program's item 8 prints the Xbar and R charts (and their FINDINGS page when the rule
// set finds anything), the capability module prints its three reports (the capability report's
// second page of figures too, when it has one) and hands back to the data manager, which goes on
// with the second characteristic and ends with "BATCH REPORTING COMPLETE". The printer is a file:
// the pages that reach it are counted, and each is recognised by texts of its screen read back from
// the printed dots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/graphics_screen.h"
#include "platform/graphics/png_image.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

// The screen of 640 x 200 pixels a printed page was made from: the page has two dots across and
// 4.8 dots down for each pixel, ink black on white.
struct PrintedScreen {
  Bitmap page;
  bool Lit(int x, int y) const {
    const int row = (y * page.height + 199) / 200;
    return !page.At(2 * x, row);
  }
  // True when the cells of `text` at (row, col) hold exactly the glyphs the graphics screen
  // draws for it.
  bool Shows(int row, int col, const std::string& text) const {
    GraphicsScreen want(GraphicsMode::k640x200);
    want.PrintAt(row, col, text);
    for (int y = (row - 1) * 8; y < row * 8; ++y)
      for (int x = (col - 1) * 8; x < (col - 1 + static_cast<int>(text.size())) * 8; ++x)
        if (Lit(x, y) != want.Pixel(x, y)) return false;
    return true;
  }
};

TEST(BatchRoad, TwoCharacteristicsPrintTenPagesInOrder) {
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  RunResult r = ws.Run("CHARTMGR", "8{Enter}{Enter}", {}, {"STUDY12.CSV", "1"});
  EXPECT_EQ(r.trace, (std::vector<std::string>{"CHARTMGR fresh", "SPCVIEW kept", "CPKVIEW kept",
                                               "CHARTMGR kept", "SPCVIEW kept", "CPKVIEW kept",
                                               "CHARTMGR kept"}))
      << r.errors;
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(r.Last().Text().find("BATCH REPORTING COMPLETE"), std::string::npos);

  // Each characteristic: the charts with ten empty lines after them, then four pages each
  // followed by a line end and a form feed (no findings under the suite's rule set).
  std::string one;
  for (int i = 0; i < 10; ++i) one += "\r\n";
  for (int i = 0; i < 4; ++i) one += "\r\n\f";
  EXPECT_TRUE(ws.Read("LPT1.PRN") == one + one);

  struct Page {
    int row, col;
    std::string text;      // what tells the page apart
    std::string measured;  // the characteristic's line, at (measuredRow, measuredCol)
    int measuredRow, measuredCol;
  };
  const std::string c1 = "C/M: BORE DIAMETER", c2 = "C/M: BORE DEPTH";
  const Page pages[] = {
      {3, 19, "X BAR CHART", c1, 6, 59},
      {2, 9, "HISTOGRAM", c1, 5, 43},
      {2, 9, "CAPABILITY", c1, 5, 43},
      {7, 43, "Cpk 95%", c1, 5, 43},
      {2, 9, "NORMAL PROBABILITY CHART", c1, 5, 43},
      {3, 19, "X BAR CHART", c2, 6, 59},
      {2, 9, "HISTOGRAM", c2, 5, 43},
      {2, 9, "CAPABILITY", c2, 5, 43},
      {7, 43, "Cpk 95%", c2, 5, 43},
      {2, 9, "NORMAL PROBABILITY CHART", c2, 5, 43},
  };
  for (int i = 0; i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "LPT1-%04d.png", i + 1);
    SCOPED_TRACE(name);
    PrintedScreen s;
    ASSERT_TRUE(DecodePng(ws.Read(name), s.page));
    ASSERT_EQ(s.page.width, 1280);
    EXPECT_TRUE(s.Shows(pages[i].row, pages[i].col, pages[i].text));
    EXPECT_TRUE(s.Shows(pages[i].measuredRow, pages[i].measuredCol, pages[i].measured));
  }
  EXPECT_FALSE(ws.Exists("LPT1-0011.png"));
  EXPECT_NE(r.Last().Text().find("BATCH REPORTING COMPLETE: 10 PAGES, LPT1-0001.png TO"),
            std::string::npos)
      << r.Last().Text();
}

// A characteristic whose run tests find something gets its FINDINGS page after its charts, as P
// prints it, headed with what it is of; the other characteristic, with no findings, none.
TEST(BatchRoad, FindingsPageFollowsTheChartsThatHaveFindings) {
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  // The first eight subgroups of the second characteristic far above the rest.
  std::string study = ws.Read("STUDY12.CSV");
  size_t at = study.find("CHARACTERISTIC,BORE DEPTH");
  ASSERT_NE(at, std::string::npos);
  for (int k = 0; k < 8; ++k) {
    at = study.find("\n01-", at) + 1;
    const size_t values = [&] {
      size_t p = at;
      for (int comma = 0; comma < 6; ++comma) p = study.find(',', p) + 1;
      return p;
    }();
    study.replace(values, study.find('\r', values) - values, "12.15,12.15,12.15,12.15,12.15");
  }
  ws.Write("STUDY12.CSV", study);
  RunResult r = ws.Run("CHARTMGR", "8{Enter}{Enter}", {}, {"STUDY12.CSV", "1"});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_NE(r.Last().Text().find("BATCH REPORTING COMPLETE: 11 PAGES"), std::string::npos)
      << r.Last().Text();
  std::string lines, pages;
  for (int i = 0; i < 10; ++i) lines += "\r\n";
  for (int i = 0; i < 4; ++i) pages += "\r\n\f";
  const std::string printed = ws.Read("LPT1.PRN");
  const std::string findings = printed.substr(0, printed.size() - pages.size());
  EXPECT_EQ(printed.substr(0, lines.size() + pages.size() + lines.size()), lines + pages + lines);
  EXPECT_EQ(printed.substr(printed.size() - pages.size()), pages);
  const std::string head =
      "FINDINGS  -  RULE SET: SUITE\r\n"
      "BORE AND DEPTH OF THE BEARING HOUSING\r\n"
      "STUDY NO.: 12   PART #: A-1047, REV C  CHAR.MEASURED: BORE DEPTH\r\n";
  EXPECT_EQ(findings.substr(lines.size() + pages.size() + lines.size(), head.size()), head);
  EXPECT_NE(findings.find("SAMPLES: NO. 1  TO NO. 25   DATE: "), std::string::npos);
  EXPECT_NE(findings.find("XBAR  XBAR BEYOND CONTROL LIMIT             1       1   12.15"),
            std::string::npos);
  EXPECT_EQ(findings.back(), '\f');
  EXPECT_TRUE(ws.Exists("LPT1-0010.png"));
  EXPECT_FALSE(ws.Exists("LPT1-0011.png"));
}

// A printer command gets one job a page: ten pictures, no jobs of line ends and form feeds.
// Into a PDF the batch goes as ten picture pages.
TEST(BatchRoad, OneJobAPage) {
  struct Case {
    std::string printer, complete;
  } cases[] = {
      {"|logprinter", "BATCH REPORTING COMPLETE: 10 PAGES, |logprinter"},
      {"BATCH.PDF", "BATCH REPORTING COMPLETE: 10 PAGES, BATCH.PDF, PAGES 1-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    Workspace ws;
    ws.CopyData("STUDY12.CSV");
    // Each job into a file of its own: job-1, job-2, ...
    ws.Write("logprinter", "#!/bin/sh\nn=$(ls jobs | wc -l)\ncat > jobs/job-$((n + 1))\n");
    std::filesystem::permissions(ws.PathOf("logprinter"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directory(ws.PathOf("jobs"));
    RunResult r = ws.Run(
        "CHARTMGR", "8{Enter}{Enter}",
        {{"SUITE_PRINTER", c.printer}, {"PATH", ws.dir() + ":" + std::string(std::getenv("PATH"))}},
        {"STUDY12.CSV", "1"});
    ASSERT_FALSE(r.screens.empty()) << r.errors;
    EXPECT_NE(r.Last().Text().find(c.complete), std::string::npos) << r.Last().Text();
    if (c.printer[0] != '|') continue;
    for (int i = 1; i <= 10; ++i) {
      SCOPED_TRACE(i);
      Bitmap page;
      ASSERT_TRUE(DecodePng(ws.Read("jobs/job-" + std::to_string(i)), page));
      EXPECT_EQ(page.width, 1280);
    }
    EXPECT_FALSE(ws.Exists("jobs/job-11"));
  }
}

// A page the printer fails is given up with F2 and the batch goes on with the next page; the
// count at the end holds only the pages printed.
TEST(BatchRoad, APageGivenUpIsSkippedAndTheBatchGoesOn) {
  struct Case {
    std::string printer, keys, complete;
    int jobs;
  } cases[] = {
      // A printer that fails its first job and takes the rest.
      {"|failfirst", "{F2}", "BATCH REPORTING COMPLETE: 9 PAGES, |failfirst", 9},
      {"NOFOLDER/LPT1.PRN", "{F2}{F2}{F2}{F2}{F2}{F2}{F2}{F2}{F2}{F2}",
       "BATCH REPORTING COMPLETE: NO PAGES PRINTED", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    Workspace ws;
    ws.CopyData("STUDY12.CSV");
    ws.Write("failfirst",
             "#!/bin/sh\nif [ ! -e failed ]; then : > failed; cat > /dev/null; exit 1; fi\n"
             "n=$(ls jobs | wc -l)\ncat > jobs/job-$((n + 1))\n");
    std::filesystem::permissions(ws.PathOf("failfirst"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directory(ws.PathOf("jobs"));
    RunResult r = ws.Run(
        "CHARTMGR", "8{Enter}{Enter}" + c.keys + "{Snap}",
        {{"SUITE_PRINTER", c.printer}, {"PATH", ws.dir() + ":" + std::string(std::getenv("PATH"))}},
        {"STUDY12.CSV", "1"});
    ASSERT_FALSE(r.screens.empty()) << r.errors;
    EXPECT_NE(r.Last().Text().find(c.complete), std::string::npos) << r.Last().Text();
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back(), "CHARTMGR kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ws.PathOf("jobs")),
                            std::filesystem::directory_iterator()),
              c.jobs);
  }
}

// CHARTMGR STUDY --batch: the same batch without a terminal and without keys (standard input
// closed, TERM unset, no headless backend asked for), run as a shell in cron would run it.
RunResult UnattendedBatch(const Workspace& ws, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {}) {
  std::vector<std::string> line = {"-c", "exec \"$0\" \"$@\" <&-", BinDir() + "/CHARTMGR"};
  line.insert(line.end(), args.begin(), args.end());
  std::map<std::string, std::string> vars = {{"SUITE_DISPLAY", ""}, {"TERM", ""}};
  vars.insert(env.begin(), env.end());
  return ws.Run("/bin/sh", "", vars, line);
}

// The files of a folder by name, with what they hold; the harness's own files left out.
std::map<std::string, std::string> FolderFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.' || !e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    files[name] = text.str();
  }
  return files;
}

// The end line of a batch begun from the menu, as the data manager's screen shows it last.
std::string CompleteLine(const RunResult& road) {
  const std::string text = road.Last().Text();
  const size_t at = text.find("BATCH REPORTING COMPLETE");
  if (at == std::string::npos) return "(no end line)";
  // The message row inside the frame: the line ends at the blanks before the frame.
  const std::string line = text.substr(at, text.find('\n', at) - at);
  return line.substr(0, line.find("   "));
}

// The lines of standard output of an unattended batch: "PAGE k: CHARACTERISTIC c, NAME" for as
// many pages as the end line of the interactive batch counts, in order, then that end line; the
// pages' characteristics are `characteristics`, in order.
void ExpectPageLines(const std::string& output, const std::string& complete,
                     const std::vector<int>& characteristics) {
  std::smatch count;
  ASSERT_TRUE(std::regex_search(complete, count, std::regex(": ([0-9]+) PAGE"))) << complete;
  const size_t pages = std::stoul(count[1]);
  std::istringstream in(output);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), pages + 1) << output;
  std::vector<int> seen;
  const std::regex page("PAGE ([0-9]+): CHARACTERISTIC ([0-9]+), [A-Z ,]+");
  for (size_t k = 0; k < pages; ++k) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[k], m, page)) << lines[k];
    EXPECT_EQ(std::stoul(m[1]), k + 1);
    const int c = std::stoi(m[2]);
    if (seen.empty() || seen.back() != c) seen.push_back(c);
  }
  EXPECT_EQ(seen, characteristics);
  EXPECT_EQ(lines.back(), complete);
}

// The files the batch makes (the pictures, the printer file) are byte for byte those of the
// batch begun from the menu, the programs run the same road, and standard output lists the pages
// and the end.
TEST(UnattendedBatch, PrintsThePagesOfTheInteractiveBatch) {
  Workspace interactive;
  interactive.CopyData("STUDY12.CSV");
  RunResult road = interactive.Run("CHARTMGR", "8{Enter}{Enter}", {}, {"STUDY12.CSV", "1"});
  ASSERT_FALSE(road.screens.empty());

  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  RunResult r = UnattendedBatch(ws, {"STUDY12.CSV", "--batch"});
  EXPECT_EQ(r.status, 0) << r.errors;
  ExpectPageLines(r.output, CompleteLine(road), {1, 2});
  EXPECT_NE(r.output.find("\nPAGE 3: CHARACTERISTIC 1, CAPABILITY\n"), std::string::npos);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.trace, road.trace);
  std::map<std::string, std::string> made = FolderFiles(ws.dir());
  const std::map<std::string, std::string> shown = FolderFiles(interactive.dir());
  EXPECT_TRUE(made.count("LPT1-0001.png"));
  EXPECT_EQ(made.size(), shown.size());
  for (const auto& [name, bytes] : shown) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(made.count(name));
    EXPECT_TRUE(made[name] == bytes);
  }
}

// Into a PDF: the same pages (pdfinfo's count, each page's text as pdftotext reads it) under the
// same title, with the printer given either way.
TEST(UnattendedBatch, APdfOfTheSamePages) {
  Workspace interactive;
  interactive.CopyData("STUDY12.CSV");
  RunResult road = interactive.Run("CHARTMGR", "8{Enter}{Enter}", {{"SUITE_PRINTER", "OUT.pdf"}},
                                   {"STUDY12.CSV", "1"});
  ASSERT_FALSE(road.screens.empty());
  const std::string want = interactive.PathOf("OUT.pdf");
  const int pages = PdfPageCount(want);
  ASSERT_GT(pages, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"STUDY12.CSV", "--batch", "OUT.pdf"},
        std::vector<std::string>{"STUDY12.CSV", "--batch", "--printer", "OUT.pdf"}}) {
    SCOPED_TRACE(args.back());
    Workspace ws;
    ws.CopyData("STUDY12.CSV");
    RunResult r = UnattendedBatch(ws, args);
    EXPECT_EQ(r.status, 0) << r.errors;
    ExpectPageLines(r.output, CompleteLine(road), {1, 2});
    const std::string got = ws.PathOf("OUT.pdf");
    EXPECT_EQ(PdfPageCount(got), pages);
    // Named as the interactive batch names it, though no menu showed the study's header.
    std::smatch title;
    const std::string info = CommandOutput("pdfinfo '" + got + "' 2>/dev/null");
    EXPECT_TRUE(std::regex_search(info, title, std::regex("Title: +(.*)\n")) &&
                title[1] == "STUDY 12, PART A-1047, REV C, CHARACTERISTIC 1 BORE DIAMETER")
        << info;
    for (int p = 1; p <= pages; ++p) {
      const std::string page = " -f " + std::to_string(p) + " -l " + std::to_string(p) + " ";
      EXPECT_EQ(CommandOutput("pdftotext" + page + "'" + got + "' -"),
                CommandOutput("pdftotext" + page + "'" + want + "' -"))
          << p;
    }
    // Nothing is kept beside the PDF: the pages are in it.
    EXPECT_FALSE(std::filesystem::exists(ws.PathOf("OUT.pdf.d")));
  }
}

// A batch that cannot run, or that would wait for a key, says why and ends with status 2; the
// pages printed before are listed.
TEST(UnattendedBatch, RefusalsAndStopsSayWhy) {
  struct Case {
    std::vector<std::string> args;
    bool pagesBefore;  // the first characteristic's pages are listed
    std::string error;
  } cases[] = {
      {{"BAD.CSV", "--batch"},
       false,
       "CHARTMGR: BAD.CSV: line 8: measurement 1 is not a number: x\n"},
      {{"NONE.CSV", "--batch"}, false, "CHARTMGR: NONE.CSV: File not found\n"},
      {{"sub/STUDY12.CSV", "--batch"},
       false,
       "CHARTMGR: sub/STUDY12.CSV: a batch reports on a study of the working folder\n"},
      {{"STUDY12.CSV", "--batch", "NOFOLDER/LPT1.PRN"},
       false,
       "CHARTMGR: STUDY12.CSV: the batch stopped: SPCVIEW waited for a key: DISK ERROR, CORRECT "
       "AND PRESS <F10> RETRY  <F2> NOT PRINTED\n"},
      // The second characteristic's samples all alike: its charts divide by zero.
      {{"FLAT.CSV", "--batch"},
       true,
       "CHARTMGR: FLAT.CSV: the batch stopped: SPCVIEW waited for a key: DIVISION BY ZERO.  CHECK "
       "DATA ENTERED.  <F10> TO RESTART PROGRAM.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Workspace ws;
    ws.CopyData("STUDY12.CSV");
    std::filesystem::create_directory(ws.PathOf("sub"));
    std::filesystem::copy_file(ws.PathOf("STUDY12.CSV"), ws.PathOf("sub/STUDY12.CSV"));
    ws.Write("BAD.CSV",
             "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,1\n"
             "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n,,,,,,x\n");
    std::string flat = ws.Read("STUDY12.CSV");
    flat = flat.substr(0, flat.find("CHARACTERISTIC,BORE DEPTH")) +
           "CHARACTERISTIC,FLAT\nKIND,CTL\nDIGITS,2,2\n"
           "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\n";
    for (int k = 0; k < 10; ++k) flat += "01-05-2026,08:00,,,,,5.00,5.00\n";
    ws.Write("FLAT.CSV", flat);
    RunResult r = UnattendedBatch(ws, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, c.error);
    if (c.pagesBefore) {
      EXPECT_EQ(r.output.rfind("PAGE 1: CHARACTERISTIC 1, X BAR AND R CHARTS\n", 0), 0u)
          << r.output;
      EXPECT_EQ(r.output.find("CHARACTERISTIC 2"), std::string::npos);
      EXPECT_EQ(r.output.find("COMPLETE"), std::string::npos);
    } else {
      EXPECT_EQ(r.output, "");
    }
  }
  // The first characteristic cannot start (a file stands where its codes' folder goes): the batch
  // ends on the data manager's own words.
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  ws.Write("CTLDATA", "not a folder");
  RunResult r = UnattendedBatch(ws, {"STUDY12.CSV", "--batch"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors,
            "CHARTMGR: STUDY12.CSV: the batch stopped: CTLDATA/VOL1/CTLX-3.12: Path not found\n");
  EXPECT_EQ(r.output, "");
}

// Moving-range data print nothing in a batch: it goes on past them, begun from the menu as
// unattended, to the end.
TEST(UnattendedBatch, GoesOnPastMovingRangeData) {
  std::string study;
  {
    Workspace data;
    data.CopyData("STUDY12.CSV");
    data.CopyData("MVGSTUDY.CSV");
    const std::string bores = data.Read("STUDY12.CSV"), mvg = data.Read("MVGSTUDY.CSV");
    const size_t depth = bores.find("CHARACTERISTIC,BORE DEPTH");
    study = bores.substr(0, depth) + mvg.substr(mvg.find("CHARACTERISTIC,")) + bores.substr(depth);
  }
  Workspace interactive;
  interactive.Write("MIXED.CSV", study);
  RunResult road = interactive.Run("CHARTMGR", "8{Enter}{Enter}", {}, {"MIXED.CSV", "1"});
  ASSERT_FALSE(road.screens.empty());
  EXPECT_EQ(ProgramsOf(road),
            "CHARTMGR; SPCVIEW; CPKVIEW; CHARTMGR; MRVIEW; CHARTMGR; SPCVIEW; CPKVIEW; CHARTMGR; ");

  Workspace ws;
  ws.Write("MIXED.CSV", study);
  RunResult r = UnattendedBatch(ws, {"MIXED.CSV", "--batch"});
  EXPECT_EQ(r.status, 0) << r.errors;
  ExpectPageLines(r.output, CompleteLine(road), {1, 3});
  EXPECT_EQ(r.trace, road.trace);
}

// Readings kept for the capability reports alone ("CAP") have no control charts: their batch
// pages are the capability module's, never a DIVISION BY ZERO that stops the batch.
TEST(UnattendedBatch, CapabilityDataPrintTheirCapabilityPages) {
  Workspace ws;
  ws.CopyData("CAPSTUDY.CSV");
  RunResult r = UnattendedBatch(ws, {"CAPSTUDY.CSV", "--batch", "OUT.pdf"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output,
            "PAGE 1: CHARACTERISTIC 1, HISTOGRAM\n"
            "PAGE 2: CHARACTERISTIC 1, CAPABILITY\n"
            "PAGE 3: CHARACTERISTIC 1, CAPABILITY, SECOND PAGE\n"
            "PAGE 4: CHARACTERISTIC 1, NORMAL PROBABILITY CHART\n"
            "BATCH REPORTING COMPLETE: 4 PAGES, OUT.pdf, PAGES 1-4\n");
}

// A second study file of the same volume, part file and study number (a sheet saved again under
// another name) is never taken for the one the batch began with.
TEST(UnattendedBatch, GoesOnInTheStudyFileItBeganWith) {
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  ws.CopyData("CAPSTUDY.CSV");
  const std::string bores = ws.Read("STUDY12.CSV"), cap = ws.Read("CAPSTUDY.CSV");
  // Characteristic 1 of STUDY12.CSV, then a characteristic 2 of other readings.
  ws.Write("MIX.CSV", bores.substr(0, bores.find("CHARACTERISTIC,BORE DEPTH")) +
                          cap.substr(cap.find("CHARACTERISTIC,")));
  RunResult r = UnattendedBatch(ws, {"STUDY12.CSV", "--batch", "OUT.pdf"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.output.find("PAGE 6: CHARACTERISTIC 2, X BAR AND R CHARTS\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("BATCH REPORTING COMPLETE: 10 PAGES"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace suite::test
