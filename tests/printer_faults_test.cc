// Printer faults in the control-chart programs: every failure to print is a printer or disk error
// with the retry line (F10 tries again, F2 gives the printout up), a printer command that hangs is
// stopped by Esc or its time limit, and the note after a printout says where it went.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charts/chart_block_text.h"
#include "tests/harness.h"
#include "tests/support/chart_blocks_for_test.h"

namespace suite::test {
namespace {

namespace fs = std::filesystem;

// A chart program on a page with a printout key.
struct Program {
  std::string name;
  std::string keys;      // from the start to the printout
  std::string pageText;  // what shows on the page the printout leaves
  bool plot;             // PENCHART: its own error line, F2 back to the report program
};

const Program kPrograms[] = {
    {"SPCVIEW", "2{Enter}{Enter}N", "", false},
    {"MRVIEW", "2{Enter}N", "", false},
    {"CPKVIEW", "P", "<P> PRINT SCREEN   <F2> EXIT", false},
    {"PENCHART", "", "", true},
};

ChartDataSet BlockFor(const std::string& program) {
  if (program == "MRVIEW") return hpgl::test::MvgDeletedSkipped();
  ChartDataSet d = hpgl::test::Ctl25Calculated();
  if (program == "CPKVIEW") {
    d.ReportCode = "NORM";
    d.CellOptions = " 1/ 0/ 0/ 0/ 0/ 0/";
    SetDefaultCells(d);
  }
  if (program == "PENCHART") d.HandOffCode = 201;  // the Xbar and R charts to the printer
  return d;
}

RunResult RunChartProgram(Workspace& ws, const std::string& program, const std::string& keys,
                          std::map<std::string, std::string> env) {
  for (const char* p : {"CHARTMGR", "QUALDESK", "SPCVIEW", "MRVIEW", "CPKVIEW", "PENCHART"})
    if (program != p) ws.CaptureProgram(p);
  if (program == "PENCHART") {
    env["SUITE_SHARED"] = ws.PutSharedBlock(WriteChartBlock(BlockFor(program)));
    return ws.Run(program, keys, env);
  }
  ws.Write("block.txt", WriteChartBlock(BlockFor(program)));
  return ws.Run(program, keys, env, {"--block", "block.txt"});
}

std::string Path() {
  return std::string(std::getenv("PATH"));
}

// A PDF of one empty page.
std::string OnePagePdf() {
  std::string pdf = "%PDF-1.5\n";
  std::vector<size_t> at;
  for (const char* object :
       {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"}) {
    at.push_back(pdf.size());
    pdf += std::to_string(at.size()) + " 0 obj\n" + object + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (size_t offset : at) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  return pdf + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
}

// The PDF printer REPORT.PDF held by another session that never ends its printout (the lock on
// the file taken and kept), so that PDFPRINT waits. The lock goes with the object.
class StuckPdf {
 public:
  explicit StuckPdf(const Workspace& ws) {
    const std::string pdf = ws.PathOf("REPORT.PDF");
    ws.Write("REPORT.PDF", OnePagePdf());
    fd_ = ::open(pdf.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) fd_ = -1;
    bytes_ = ws.Read("REPORT.PDF");
  }
  ~StuckPdf() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Held() const { return fd_ >= 0; }
  const std::string& bytes() const { return bytes_; }  // the file as it was

 private:
  int fd_ = -1;
  std::string bytes_;
};

const std::string kReportLine = " CORRECT AND PRESS <F10> RETRY  <F2> NOT PRINTED  ";
const std::string kPlotLine = " CORRECT AND PRESS <F10> RETRY  OR <F2> EXIT ";

// Each fault, each program: the error line, F10 shows it again while the fault stands, F2 gives
// the printout up. The report programs stay on the page with "NOT PRINTED"; PENCHART goes back to
// the report program with the block.
TEST(PrinterFaults, EveryFaultOffersRetryAndGivingUp) {
  struct Fault {
    std::string name, printer, text;
    long fileLimit;
    bool stuckPage = false;  // the PDF held by a session that never ends: PDFPRINT waits
  } faults[] = {
      {"missing folder", "NOFOLDER/LPT1.PRN", "DISK ERROR,", -1},
      {"a folder", "AFOLDER", "DISK ERROR,", -1},
      {"full disk", "LPT1.PRN", "DISK ERROR,", 200},
      {"full disk, PDF printer", "REPORT.PDF", "DISK ERROR,", 200},
      {"failing command", "|false", "DEVICE ERROR,", -1},
      {"hanging command", "|sleep 600", "DEVICE ERROR,", -1},
      {"hanging PDF writer", "REPORT.PDF", "DEVICE ERROR,", -1, true},
  };
  for (const Program& p : kPrograms) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(p.name + ", " + f.name);
      Workspace ws;
      fs::create_directory(ws.PathOf("AFOLDER"));
      std::unique_ptr<StuckPdf> stuck;
      if (f.stuckPage) {
        stuck = std::make_unique<StuckPdf>(ws);
        ASSERT_TRUE(stuck->Held());
      }
      if (f.fileLimit > 0) ws.LimitFileSize(f.fileLimit);
      RunResult r = RunChartProgram(ws, p.name, p.keys + "{Snap}{F10}{Snap}{F2}{Snap}",
                                    {{"SUITE_PRINTER", f.printer}, {"SUITE_PRINT_TIMEOUT", "1"}});
      const std::string line = f.text + (p.plot ? kPlotLine : kReportLine);
      const int column = p.plot ? 3 : 1;
      ASSERT_GE(r.screens.size(), 2u) << r.errors;
      for (int k : {0, 1}) {
        EXPECT_EQ(r.screens[k].Cells(25, column, static_cast<int>(line.size())), line) << k;
      }
      EXPECT_EQ(r.errors.find("SYSTEM ERROR"), std::string::npos);
      if (p.plot) {
        // On a full disk the way back cannot keep the block either.
        if (f.fileLimit > 0) continue;
        ASSERT_FALSE(r.trace.empty());
        EXPECT_EQ(r.trace.back(), "SPCVIEW kept");
        EXPECT_EQ(CapturedBlock(ws, "SPCVIEW").ActiveCount, BlockFor(p.name).ActiveCount);
        continue;
      }
      ASSERT_GE(r.screens.size(), 3u);
      EXPECT_NE(r.screens[2].Row(25).find("NOT PRINTED"), std::string::npos)
          << r.screens[2].Row(25);
      EXPECT_EQ(r.trace.size(), 1u);  // still in the program
      EXPECT_FALSE(ws.Exists("LPT1-0001.png"));
      if (f.stuckPage) {  // the page given up never reaches the PDF
        EXPECT_EQ(ws.Read("REPORT.PDF"), stuck->bytes());
      } else {
        EXPECT_FALSE(ws.Exists("REPORT.PDF"));
      }
    }
  }
}

// Sessions printing into one printer file take turns: a page printed while another session's job
// holds the file waits for it, and lands after it, whole.
TEST(PrinterFaults, APrintoutWaitsForAnotherSessionsJob) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ws.Write("block.txt", WriteChartBlock(BlockFor("CPKVIEW")));
  RunResult r = ws.Run("/bin/sh", "P{Snap}", {},
                       {"-c",
                        "flock LPT1.PRN sh -c 'sleep 1; printf OTHER >> LPT1.PRN' & sleep 0.3; "
                        "\"$0\" --block block.txt; wait",
                        ws.ProgramDir() + "/CPKVIEW"});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_NE(r.screens[0].Row(25).find("PRINTED: LPT1-0001.png"), std::string::npos)
      << r.screens[0].Row(25);
  EXPECT_EQ(ws.Read("LPT1.PRN"), "OTHER\r\n\f");
}

// A printer file the programs may not use is named on the error line as the test programs name it:
// another user's link in a shared folder ("Permission denied", the file it points to untouched),
// a printer file on a read-only file system ("Read-only file system"). PENCHART hears it from GX.
TEST(PrinterFaults, ARefusedPrinterFileIsNamed) {
  constexpr uid_t kNobody = 65534;
  for (const bool readOnly : {false, true}) {
    for (const Program& p : kPrograms) {
      SCOPED_TRACE(p.name + (readOnly ? ", read-only" : ", another user's link"));
      Workspace ws;
      std::string printer = "LPT1.PRN";
      if (readOnly) {
        fs::create_directory(ws.PathOf("RO"));
        if (!MakeReadOnlyFileSystem(ws.PathOf("RO"))) GTEST_SKIP() << "no read-only mount here";
        printer = "RO/P.PRN";
      } else {
        if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser";
        ::chmod(ws.dir().c_str(), 01777);
        ws.Write("MINE", "private\r\n");
        ::chmod(ws.PathOf("MINE").c_str(), 0600);
        fs::create_symlink(ws.PathOf("MINE"), ws.PathOf("LPT1.PRN"));
        ASSERT_EQ(::lchown(ws.PathOf("LPT1.PRN").c_str(), kNobody, kNobody), 0);
      }
      RunResult r =
          RunChartProgram(ws, p.name, p.keys + "{Snap}{F2}{Snap}", {{"SUITE_PRINTER", printer}});
      ::chmod(ws.dir().c_str(), 0700);
      ASSERT_FALSE(r.screens.empty()) << r.errors;
      const std::string fault =
          readOnly ? "Read-only file system: RO/P.PRN" : "Permission denied: LPT1.PRN";
      const std::string line = fault + " CORRECT AND PRESS <F10> RETRY";
      const int column = p.plot ? 3 : 1;
      EXPECT_EQ(r.screens[0].Cells(25, column, static_cast<int>(line.size())), line);
      if (readOnly) {
        ::umount2(ws.PathOf("RO").c_str(), MNT_DETACH);
        EXPECT_TRUE(fs::is_empty(ws.PathOf("RO")));
      } else {
        EXPECT_EQ(ws.Read("MINE"), "private\r\n");
      }
      EXPECT_FALSE(ws.Exists("LPT1-0001.png"));
    }
  }
}

// The note after a printout given up is written over the keys on row 25: the words it lands on go
// with it, so no piece of them shows beside it.
TEST(PrinterFaults, TheNoteClearsTheTextItIsWrittenOver) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ChartDataSet d = hpgl::test::Ctl25Calculated();
  d.ReportCode = "CAP";
  d.CellOptions = " 1/ 0/ 0/ 0/ 0/ 0/";
  SetDefaultCells(d);
  ws.Write("block.txt", WriteChartBlock(d));
  RunResult r = ws.Run("CPKVIEW", "{Snap}P{F2}{Snap}x{Snap}", {{"SUITE_PRINTER", "NOFOLDER/P"}},
                       {"--block", "block.txt"});
  ASSERT_GE(r.screens.size(), 3u) << r.errors;
  const std::string keys = r.screens[0].Row(25);
  ASSERT_NE(keys.find("<F3> PAGE 2"), std::string::npos) << keys;
  const std::string noted = r.screens[1].Row(25);
  EXPECT_EQ(NoteOf(r.screens[1]).substr(0, 11), "NOT PRINTED");
  EXPECT_EQ(noted.find("<F3>"), std::string::npos) << noted;
  EXPECT_EQ(noted.find("SCREEN"), std::string::npos) << noted;
  EXPECT_NE(noted.find("<F2> EXIT"), std::string::npos) << noted;
  EXPECT_EQ(r.screens[2].Row(25), keys);  // the next key puts the keys back
}

// While PENCHART waits for another session's plot in the folder, Esc gives the plot up as F2
// does: back to the report program with the block, nothing printed, no plot file left.
TEST(PrinterFaults, EscGivesUpTheWaitForAnotherSessionsPlot) {
  Workspace ws;
  const int folder = ::open(ws.dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);  // the other session's turn
  RunResult r = RunChartProgram(ws, "PENCHART", "{Esc}", {});
  ::close(folder);
  ASSERT_FALSE(r.trace.empty()) << r.errors;
  EXPECT_EQ(r.trace.back(), "SPCVIEW kept");
  EXPECT_EQ(CapturedBlock(ws, "SPCVIEW").HandOffCode, 2);
  EXPECT_FALSE(ws.Exists("PLOT.PLT"));
  EXPECT_FALSE(ws.Exists("LPT1-0001.png"));
}

// A drawing GX cannot keep under PLOT.GX (here a folder stands there) is said so on row 25 in
// GX's words, not as a plot that could not be drawn.
TEST(PrinterFaults, ADrawingGxCannotKeepIsSaidSo) {
  Workspace ws;
  fs::create_directory(ws.PathOf("PLOT.GX"));
  RunResult r = RunChartProgram(ws, "PENCHART", "{Snap}x", {});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  const std::string text = "PLOT.GX: Path/File access error";
  EXPECT_EQ(r.screens[0].Cells(25, 3, static_cast<int>(text.size())), text);
  EXPECT_FALSE(ws.Exists("LPT1-0001.png"));
}

// Esc while the command (or the PDF writer) runs ends it: nothing printed, the page as it was,
// no error line; PENCHART gives the plot up as F2 does, back to the report program.
TEST(PrinterFaults, EscStopsAHangingCommand) {
  for (const Program& p : kPrograms) {
    for (const std::string printer : {"|sleep 600", "REPORT.PDF"}) {
      SCOPED_TRACE(p.name + ", " + printer);
      Workspace ws;
      std::unique_ptr<StuckPdf> stuck;
      if (printer == "REPORT.PDF") {  // PDFPRINT waits
        stuck = std::make_unique<StuckPdf>(ws);
        ASSERT_TRUE(stuck->Held());
      }
      RunResult r = RunChartProgram(ws, p.name, p.keys + "{Esc}{Snap}",
                                    {{"SUITE_PRINTER", printer}, {"SUITE_PRINT_TIMEOUT", "100"}});
      if (p.plot) {
        ASSERT_FALSE(r.trace.empty()) << r.errors;
        EXPECT_EQ(r.trace.back(), "SPCVIEW kept");
        EXPECT_EQ(CapturedBlock(ws, "SPCVIEW").HandOffCode, 2);
        continue;
      }
      ASSERT_GE(r.screens.size(), 1u) << r.errors;
      EXPECT_NE(r.screens[0].Row(25).find("NOT PRINTED"), std::string::npos)
          << r.screens[0].Row(25);
      EXPECT_EQ(r.trace.size(), 1u);
    }
  }
}

// A printer that fails once: F10 prints, and the note says where the page went.
TEST(PrinterFaults, F10PrintsOnceThePrinterIsBack) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Workspace ws;
    WriteFlakyPrinter(ws, "printed.png");
    RunResult r =
        RunChartProgram(ws, p.name, p.keys + "{Snap}{F10}{Snap}",
                        {{"SUITE_PRINTER", "|flakyprinter"}, {"PATH", ws.dir() + ":" + Path()}});
    ASSERT_GE(r.screens.size(), 1u) << r.errors;
    EXPECT_EQ(ws.Read("printed.png").substr(1, 3), "PNG");
    if (p.plot) continue;
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_NE(r.screens[1].Row(25).find("PRINTED: |flakyprinter"), std::string::npos);
  }
}

// After each kind of printout row 25 says where it went, until the next key: text (data tables,
// the reading table, the FINDINGS page) into the printer file, screens as numbered pictures, a
// command or a PDF by its name; the enhanced printout, which the plotting program makes, on the
// menu it comes back to (or that it was not printed, after F2 on its error line).
TEST(PrinterFaults, TheNoteSaysWhereEachPrintoutWent) {
  const struct {
    std::string study, keys, printer, note, file;  // file: what the printout left
  } cases[] = {
      {"STUDY12.CSV", "1{Enter}P{Snap}", "", "PRINTED: LPT1.PRN", "LPT1.PRN"},
      {"STUDY12.CSV", "2{Enter}{Enter}N{Snap}", "", "PRINTED: LPT1-0001.png", "LPT1-0001.png"},
      {"STUDY12.CSV", "2{Enter}{Enter}PN{Snap}", "", "PRINTED: LPT1-0001.png", "LPT1-0001.png"},
      {"STUDY12.CSV", "2{Enter}{Enter}PE{Snap}", "", "PRINTED: LPT1-0001.png", "LPT1-0001.png"},
      {"STUDY12.CSV", "2{Enter}{Enter}PE{F2}{Snap}", "NOFOLDER/LPT1.PRN", "NOT PRINTED", ""},
      {"STUDY12.CSV", "2{Enter}{Enter}FP{Snap}", "", "PRINTED: LPT1.PRN", "LPT1.PRN"},
      {"STUDY12.CSV", "3{Enter}N{Snap}", "|cat", "PRINTED: |cat", ""},
      {"STUDY12.CSV", "3{Enter}FP{Snap}", "R.PDF", "PRINTED: R.PDF, PAGE 1", "R.PDF"},
      {"CAPSTUDY.CSV", "1{Enter}{F1}P{Snap}", "", "PRINTED: LPT1.PRN", "LPT1.PRN"},
      {"MVGSTUDY.CSV", "1{Enter}P{Snap}", "", "PRINTED: LPT1.PRN", "LPT1.PRN"},
      {"MVGSTUDY.CSV", "2{Enter}N{Snap}", "R.PDF", "PRINTED: R.PDF, PAGE 1", "R.PDF"},
      {"MVGSTUDY.CSV", "2{Enter}FP{Snap}", "", "PRINTED: LPT1.PRN", "LPT1.PRN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.study + " " + c.keys + " " + c.printer);
    Workspace ws;
    ws.CopyData(c.study);
    std::map<std::string, std::string> env;
    if (!c.printer.empty()) env["SUITE_PRINTER"] = c.printer;
    RunResult r = ws.Run("CHARTMGR", c.keys + "x{Snap}", env, {c.study, "1"});
    ASSERT_GE(r.screens.size(), 2u) << r.errors;
    EXPECT_NE(r.screens[0].Row(25).find(c.note), std::string::npos) << r.screens[0].Row(25);
    EXPECT_EQ(r.screens[1].Row(25).find(c.note), std::string::npos) << r.screens[1].Row(25);
    if (!c.file.empty()) {
      EXPECT_TRUE(ws.Exists(c.file));
    }
  }
}

// The pages of a printer file are numbered on from the highest number there, past 9999. Names
// the numbering cannot go on from (anyone may plant them in a shared folder) are skipped with
// their range: the pages go on after the highest number that leaves room, none is lost.
TEST(PrinterFaults, PageNumbersGoOnPast9999) {
  const std::vector<std::string> strays[] = {
      {},
      {"LPT1-999999999999999999.png"},
      {"LPT1-999999999999999998.png", "LPT1-999999999999999999.png"},
      {"LPT1-1000000000000000000.png", "LPT1-99999999999999999999999.png", "LPT1-x.png"},
  };
  for (const auto& names : strays) {
    SCOPED_TRACE(names.empty() ? "none" : names.back());
    Workspace ws;
    ws.Write("LPT1-0007.png", "");
    ws.Write("LPT1-9999.png", "");
    for (const std::string& name : names) ws.Write(name, "stray");
    RunResult r = RunChartProgram(ws, "CPKVIEW", "P{Snap}P{Snap}", {});
    ASSERT_GE(r.screens.size(), 2u) << r.errors;
    EXPECT_NE(r.screens[0].Row(25).find("PRINTED: LPT1-10000.png"), std::string::npos)
        << r.screens[0].Row(25);
    EXPECT_NE(r.screens[1].Row(25).find("PRINTED: LPT1-10001.png"), std::string::npos)
        << r.screens[1].Row(25);
    EXPECT_EQ(ws.Read("LPT1-10001.png").substr(1, 3), "PNG");
    for (const std::string& name : names) EXPECT_EQ(ws.Read(name), "stray");
  }
}

}  // namespace
}  // namespace suite::test
