// Study files as spreadsheets write them, through the real binaries: separators and decimal
// commas, dates and times, rows without measurements, refused limits and texts, long texts, the
// faulty study in the list, and degenerate data on every report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "charts/chart_block_text.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

std::string ShippedStudy() {
  std::ifstream in(std::string(SUITE_DATA_DIR) + "/STUDY12.CSV", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A short study in the given separator, decimal mark and date form.
std::string SmallStudy(char sep, char point, const std::string& date, const std::string& time) {
  auto row = [&](std::initializer_list<std::string> cells) {
    std::string out;
    for (const auto& c : cells) out += (out.empty() ? "" : std::string(1, sep)) + c;
    return out + "\r\n";
  };
  auto num = [&](std::string n) {
    for (char& c : n)
      if (c == '.') c = point;
    return n;
  };
  return row({"STUDY", "5"}) + row({"VOLUME", "V"}) + row({"PART FILE", "2"}) +
         row({"PERIOD", date, date}) + row({"CHARACTERISTIC", "A"}) + row({"KIND", "CTL"}) +
         row({"DIGITS", "2", "3"}) + row({"NOMINAL", num("25.0"), num("0.05"), num("0.05")}) +
         row({"DATE", "TIME", "COMMENT", "STATUS", "AVG CODE", "RNG CODE", "X1", "X2"}) +
         row({date, time, "\"A, B\"", "", "", "", num("25.013"), num("24.5")}) +
         row({date, time, "", "", "", "", num("25.5"), num("-1.5E-3")});
}

ChartDataSet LoadVia(Workspace& ws, const std::string& file, const std::string& text) {
  ws.Write(file, text);
  RunResult r = ws.Run("CHARTMGR", "", {}, {file});
  EXPECT_EQ(ProgramsOf(r), "CHARTMGR; SPCVIEW; ") << file << " " << r.Last().Text();
  return CapturedBlock(ws, "SPCVIEW");
}

TEST(StudyFiles, SeparatorsDecimalCommasAndDateFormsGiveTheSameBlock) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  const ChartDataSet expected =
      LoadVia(ws, "PLAIN.CSV", SmallStudy(',', '.', "01-05-2026", "08:14"));
  EXPECT_FLOAT_EQ(expected.Measurement[1][1], 25.013f);
  EXPECT_FLOAT_EQ(expected.Measurement[2][2], -0.0015f);
  EXPECT_FLOAT_EQ(expected.UpperTolerance, 0.05f);
  EXPECT_EQ(expected.SampleComment[1], "A, B");
  struct Case {
    char sep, point;
    const char* date;
    const char* time;
  } cases[] = {
      {';', ',', "01-05-2026", "08:14"},    {'\t', ',', "01-05-2026", "08:14"},
      {';', '.', "01-05-2026", "08:14"},    {',', '.', "01/05/2026", "8:14 AM"},
      {',', '.', "1/5/26", "08:14:30"},     {',', '.', "2026-01-05", "8:14"},
      {',', '.', "2026/01/05", "08:14 am"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.sep) + c.point + " " + c.date + " " + c.time);
    ChartDataSet d = LoadVia(ws, "S.CSV", SmallStudy(c.sep, c.point, c.date, c.time));
    EXPECT_EQ(WriteChartBlock(d), WriteChartBlock(expected));
  }
  // Day-first sheets say so.
  std::string dmy = SmallStudy(',', '.', "05/01/2026", "08:14");
  dmy.insert(dmy.find("PART FILE"), "DATE ORDER,DMY\r\n");
  EXPECT_EQ(WriteChartBlock(LoadVia(ws, "D.CSV", dmy)), WriteChartBlock(expected));
}

// Rows with a date and time but no measurement are no samples; the list says how many it left.
TEST(StudyFiles, RowsWithoutMeasurementsTakeNoSampleNumber) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  std::string text = ShippedStudy();
  const std::string header = "X1,X2,X3,X4,X5\r\n";
  size_t at = text.find("CHARACTERISTIC,BORE DEPTH");
  ASSERT_NE(at, std::string::npos);
  text.insert(at, "01-18-2026,08:00,,,,,,,,,\r\n01-18-2026,12:00\r\n");
  ws.Write("STUDY12.CSV", text);
  RunResult list = ws.Run("CHARTMGR", "1{Enter}{Snap}1{Enter}");
  ASSERT_FALSE(list.screens.empty());
  EXPECT_EQ(list.screens[0].Cells(8, 8, 58),
            " 1. BORE DIAMETER  CTL  25 SAMPLES, 2 EMPTY ROWS LEFT OUT ");
  EXPECT_EQ(list.screens[0].Cells(9, 8, 28), " 2. BORE DEPTH  CTL  25 SAMP");
  ChartDataSet d = CapturedBlock(ws, "SPCVIEW");
  EXPECT_EQ(d.SampleCount, 25);
  EXPECT_EQ(d.ActiveCount, 23);
  EXPECT_EQ(d.LastSampleNo, 25);
  EXPECT_GT(d.GrandAverage, 24.99f);  // no sample of average 0 among them
  EXPECT_EQ(d.SampleDate[25], "01-17-2026");
}

// Refusals name the file and the line; the file stays, and a study that does not load stays in
// the list, marked, with the refusal shown when it is picked.
TEST(StudyFiles, RefusedStudiesStayInTheListMarkedFaulty) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  std::string bad = SmallStudy(',', '.', "01-05-2026", "08:14");
  bad.insert(bad.find("DATE,TIME"), "LIMITS,30,20,-1\r\n");
  ws.Write("BAD.CSV", bad);
  ws.Write("EURO.CSV", SmallStudy(';', ',', "05.01.2026", "08:14"));
  std::string title = SmallStudy(',', '.', "01-05-2026", "08:14");
  title.insert(title.find("VOLUME"), "TITLE,\"PLOT\x03PD;DF;\"\r\n");
  ws.Write("TITLE.CSV", title);
  RunResult r = ws.Run("CHARTMGR", "{Snap}1{Enter}{Snap}3{Enter}{Snap}");
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(r.screens[0].Cells(7, 6, 36), "  1. BAD.CSV FAULTY                 ");
  // EURO.CSV reads as semicolons but its day-first dates are not declared.
  EXPECT_EQ(r.screens[0].Cells(8, 6, 20), "  2. EURO.CSV FAULTY");
  EXPECT_EQ(r.screens[0].Cells(9, 6, 21), "  3. TITLE.CSV FAULTY");
  EXPECT_EQ(r.screens[1].Cells(20, 3, 60),
            "BAD.CSV: line 9: LIMITS: the Xbar LCL is not below the Xbar ");
  EXPECT_EQ(r.screens[2].Cells(20, 3, 51), "TITLE.CSV: line 2: cell 2 holds control character 3");
  EXPECT_EQ(r.screens[2].Cells(7, 6, 7), "  1. BA");
  EXPECT_TRUE(ws.Exists("BAD.CSV"));
}

// Texts longer than their room on the screens and the plot are cut when the block is filled.
TEST(StudyFiles, LongTextsAreCutToTheirRoom) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  std::string text = SmallStudy(',', '.', "01-05-2026", "08:14");
  const std::string longText(150, 'T');
  text.insert(text.find("VOLUME"), "TITLE," + longText + "\r\nPART NO," + longText + "\r\nHEADER," +
                                       longText + "," + longText + "\r\n");
  ChartDataSet d = LoadVia(ws, "S.CSV", text);
  EXPECT_EQ(d.ReportTitle, std::string(52, 'T'));
  EXPECT_EQ(d.PartNo, std::string(20, 'T'));
  EXPECT_EQ(d.HeaderLabel1, std::string(10, 'T'));
  EXPECT_EQ(d.HeaderValue1, std::string(10, 'T'));
}

// The counts of one characteristic on the individuals chart, the cell options and the histogram
// each say what they count: every reading place of the samples shown (deleted and skipped ones
// too), the counted samples times the subgroup size, and the readings actually given.
TEST(StudyFiles, EachCountSaysWhatItCounts) {
  Workspace ws;
  ws.CopyData("STUDY12.CSV");
  RunResult r = ws.Run("CHARTMGR", "3{Enter}{Enter}{Snap}{F2}4{Enter}{Snap}{Enter}{Enter}{Snap}",
                       {}, {"STUDY12.CSV", "1"});
  ASSERT_GE(r.screens.size(), 3u) << ProgramsOf(r);
  EXPECT_EQ(r.screens[0].Cells(6, 1, 20), "SAMPLES X SIZE:  125");
  EXPECT_EQ(r.screens[1].Cells(4, 5, 29), "COUNTED SAMPLES X SIZE =  115");
  EXPECT_EQ(r.screens[2].program, "CPKVIEW");
  EXPECT_NE(r.screens[2].Row(23).find(" 114 READINGS"), std::string::npos) << r.screens[2].Row(23);
}

// Tolerances of 0 load; no report ends the suite on the figures they give.
TEST(StudyFiles, ZeroTolerancesOnEveryReport) {
  std::string text = SmallStudy(',', '.', "01-05-2026", "08:14");
  text.replace(text.find("NOMINAL,25.0,0.05,0.05"), 22, "NOMINAL,25,0,0");
  for (int k = 0; k < 20; ++k)
    text += "01-06-2026,08:00,,,,," + std::to_string(25 + k % 7 * 0.01) + "," +
            std::to_string(25 - k % 3 * 0.02) + "\r\n";
  struct Case {
    const char* keys;
    const char* back;  // the programs after the report program, which the report returns to
  } cases[] = {
      {"1{Enter}{Snap}{F2}", ""},
      {"2{Enter}{Enter}{Snap}{F2}", ""},
      {"3{Enter}{Enter}{Snap}{F2}", ""},
      {"4{Enter}{Enter}{Enter}{Snap}{F2}", "CPKVIEW; SPCVIEW"},
      {"5{Enter}{Enter}{Enter}{Snap}{F2}", "CPKVIEW; SPCVIEW"},
      {"6{Enter}{Snap}{F2}", "CPKVIEW; SPCVIEW"},
      {"2{Enter}{Enter}E{Snap}", "PENCHART; SPCVIEW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Workspace ws;
    ws.Write("S.CSV", text);
    RunResult r = ws.Run("CHARTMGR", c.keys, {}, {"S.CSV"});
    std::string shown;
    for (const auto& s : r.screens) shown += s.Text();
    EXPECT_EQ(shown.find("SYSTEM ERROR"), std::string::npos) << shown;
    EXPECT_EQ(ProgramsOf(r), "CHARTMGR; SPCVIEW; " + (*c.back ? std::string(c.back) + "; " : ""));
  }
  // The plotted capability and normal probability charts say why they are not drawn.
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ChartDataSet d = LoadVia(ws, "S.CSV", text);
  for (int16_t code : {202, 203}) {
    SCOPED_TRACE(code);
    d.HandOffCode = code;
    std::string block = ws.PutSharedBlock(WriteChartBlock(d));
    RunResult r = ws.Run("PENCHART", "{Snap}x", {{"SUITE_SHARED", block}});
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(NoteOf(r.screens[0]), "FIGURES TOO LARGE TO COMPUTE: CHART NOT DRAWN");
    EXPECT_EQ(ProgramsOf(r), "PENCHART; SPCVIEW; ");
    EXPECT_EQ(CapturedBlock(ws, "SPCVIEW").HandOffCode, 2);
  }
}

// A study with the letters and signs European sheets hold, in UTF-8.
std::string EuropeanStudy() {
  return "STUDY,7\r\nVOLUME,V\r\nPART FILE,2\r\nTITLE,\u00D8 25 H7 W\u00E4lzlager\r\n"
         "PART NO,M\u00FCller \u00C9 \u00B5\r\nCHARACTERISTIC,L\u00E4nge\r\nKIND,CTL\r\n"
         "UNITS,\u00B5m\r\nDIGITS,2,3\r\nNOMINAL,25.0,0.05,0.05\r\n"
         "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\r\n"
         "01-05-2026,08:14,\u00B1 \u00B0C \u00F8 \u00DF "
         "\u00E9\u00E8\u00E0\u00E7\u00F1,,,,25.013,24.99\r\n"
         "01-05-2026,08:30,,,,,25.021,25.002\r\n01-05-2026,08:45,,,,,24.998,25.011\r\n";
}

// The same text in Windows-1252 (each character above is one byte there: its Latin-1 code).
std::string Windows1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b == 0xC2 || b == 0xC3) {
      out += static_cast<char>((static_cast<unsigned char>(utf8[++i]) & 0x3F) |
                               (b == 0xC3 ? 0xC0 : 0x80));
    } else {
      out += utf8[i];
    }
  }
  return out;
}

// UTF-8 with and without its byte-order mark and Windows-1252 give the same block, its texts in
// code page 437 (Ø and ø as the look-alikes Φ and φ); the screen shows them, a PDF text page
// keeps them and the plot spells them in the plotter's ASCII.
TEST(StudyFiles, TextsInTheEncodingsSpreadsheetsWrite) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  const std::string utf8 = EuropeanStudy();
  const ChartDataSet expected = LoadVia(ws, "U.CSV", utf8);
  EXPECT_EQ(expected.CharMeasured, "L\x84nge");
  EXPECT_EQ(expected.ReportTitle, "\xE8 25 H7 W\x84lzlager");
  EXPECT_EQ(expected.PartNo, "M\x81ller \x90 \xE6");
  EXPECT_EQ(expected.Units, "\xE6m");
  EXPECT_EQ(expected.SampleComment[1],
            "\xF1 \xF8"
            "C \xED \xE1 \x82\x8A\x85\x87\xA4");
  EXPECT_EQ(WriteChartBlock(LoadVia(ws, "B.CSV", "\xEF\xBB\xBF" + utf8)),
            WriteChartBlock(expected));
  ASSERT_NE(Windows1252(utf8), utf8);
  EXPECT_EQ(WriteChartBlock(LoadVia(ws, "W.CSV", Windows1252(utf8))), WriteChartBlock(expected));
  // None of them is marked in the study list.
  RunResult list = ws.Run("CHARTMGR", "{Snap}");
  ASSERT_FALSE(list.screens.empty());
  EXPECT_EQ(list.screens[0].Text().find("CANNOT SHOW"), std::string::npos);

  // On the screen: the report program's header block and the data table.
  Workspace real;
  real.Write("W.CSV", Windows1252(utf8));
  RunResult r = real.Run("CHARTMGR", "{Snap}1{Enter}{Snap}P{Snap}", {{"SUITE_PRINTER", "OUT.pdf"}},
                         {"W.CSV"});
  ASSERT_GE(r.screens.size(), 3u) << ProgramsOf(r);
  EXPECT_NE(r.screens[0].Text().find("CHAR. MEAS. : Länge"), std::string::npos)
      << r.screens[0].Text();
  EXPECT_NE(r.screens[1].Text().find("Länge"), std::string::npos) << r.screens[1].Text();
  EXPECT_NE(r.screens[0].Text().find("PART NO.: Müller É µ"), std::string::npos);
  // In the PDF's text page.
  FILE* pipe = ::popen(("pdftotext '" + real.PathOf("OUT.pdf") + "' -").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string pdf;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) pdf.append(buf, n);
  ::pclose(pipe);
  EXPECT_NE(pdf.find("CHAR.MEASURED: Länge"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Müller É µ"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Φ 25 H7 Wälzlager"), std::string::npos) << pdf;  // Ø as Φ, never ≠
  EXPECT_NE(pdf.find("± °C φ ß éèàçñ"), std::string::npos) << pdf;

  // On the plot, PENCHART's plot file: base letters and ASCII spellings.
  Workspace plot;
  plot.CaptureProgram("GXMONO");
  ChartDataSet d = expected;
  d.DisplayType = "H";
  d.HandOffCode = 201;
  d.SampleTime[1] = "08:1\xF8";  // a hand-edited block: every label goes in ASCII
  RunResult p =
      plot.Run("PENCHART", "", {{"SUITE_SHARED", plot.PutSharedBlock(WriteChartBlock(d))}});
  EXPECT_EQ(ProgramsOf(p), "PENCHART; GXMONO; ") << p.errors;
  const std::string hpgl = plot.Read("PLOT.PLT");
  EXPECT_NE(hpgl.find("CHAR. MEASURED: Lange\x03"), std::string::npos) << hpgl;
  EXPECT_NE(hpgl.find("PART NUMBER: Muller E u\x03"), std::string::npos) << hpgl;
  EXPECT_NE(hpgl.find("O 25 H7 Walzlager"), std::string::npos) << hpgl;
  for (unsigned char c : hpgl) EXPECT_LT(c, 128) << "a byte the 7-bit line cannot carry";

  // PENCHART's comments take the code page's letters and signs as every other field does.
  Workspace typed;
  typed.CaptureProgram("GXMONO");
  d.HandOffCode = 2;
  RunResult c =
      typed.Run("PENCHART", "wärme ±0,5 °C µm{Enter}{Snap}{Enter}1{Enter}2{Enter}1{Enter}",
                {{"SUITE_SHARED", typed.PutSharedBlock(WriteChartBlock(d))}});
  ASSERT_FALSE(c.screens.empty()) << c.errors;
  EXPECT_EQ(c.screens[0].Cells(7, 15, 16), "WÄRME ±0,5 °C µM");
  EXPECT_NE(typed.Read("PLOT.PLT").find("LBWARME +-0,5 degC uM\x03"), std::string::npos)
      << typed.Read("PLOT.PLT");
}

// Characters code page 437 lacks stand as "?", and the study list says so.
TEST(StudyFiles, CharactersTheScreenCannotShowAreNoted) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  std::string text = EuropeanStudy();
  text.replace(text.find("W\u00E4lzlager"), 11, "5 \u20AC \u2260 \u00C3");  // € ≠ Ã
  ws.Write("A.CSV", SmallStudy(',', '.', "01-05-2026", "08:14"));
  ChartDataSet d = LoadVia(ws, "E.CSV", text);
  EXPECT_EQ(d.ReportTitle, "\xE8 25 H7 5 ? ? ?");
  RunResult r = ws.Run("CHARTMGR", "{Snap}");
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(r.screens[0].Cells(7, 6, 36), "  1. A.CSV" + std::string(26, ' '));
  EXPECT_EQ(r.screens[0].Cells(8, 6, 36), "  2. E.CSV *" + std::string(24, ' '));
  EXPECT_EQ(r.screens[0].Cells(19, 6, 46), "* TEXTS WITH CHARACTERS THE SCREEN CANNOT SHOW");
}

// A date that reads only with the day first is refused with the row that makes it read.
TEST(StudyFiles, DayFirstDatesNameTheDateOrderRow) {
  Workspace ws;
  ws.Write("EURO.CSV", SmallStudy(';', ',', "31/01/2026", "08:14"));
  RunResult r = ws.Run("CHARTMGR", "1{Enter}{Snap}");
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(r.screens[0].Cells(20, 3, 76) + r.screens[0].Cells(21, 3, 76),
            "EURO.CSV: line 10: the date cannot be read: 31/01/2026 (day first: add the row D"
            "ATE ORDER,DMY)" +
                std::string(58, ' '));
}

// Control characters typed into a hand-edited block's texts come in as blanks: a form feed in the
// title does not split the printed table, and no escape or bell reaches the printer file.
TEST(StudyFiles, ControlCharactersInAnEditedBlockAreBlanks) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ChartDataSet d = LoadVia(ws, "S.CSV", SmallStudy(',', '.', "01-05-2026", "08:14"));
  d.ReportTitle =
      "LINE\x0C"
      "A\x1B[2J\x07";
  d.CharMeasured = "BORE\x0C";
  d.SampleComment[1] =
      "X\x1B"
      "E";
  Workspace real;
  real.Write("EDITED.BLK", WriteChartBlock(d));
  RunResult r = real.Run("SPCVIEW", "1{Enter}{Snap}P{F2}{F2}", {{"SUITE_PRINTER", "OUT.pdf"}},
                         {"--block", "EDITED.BLK"});
  ASSERT_FALSE(r.screens.empty()) << r.errors;
  EXPECT_EQ(r.screens[0].Cells(3, 51, 10), "C/M: BORE ");
  EXPECT_EQ(r.screens[0].Cells(7, 28, 4), "X E ");
  FILE* pipe = ::popen(("pdfinfo '" + real.PathOf("OUT.pdf") + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string info;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) info.append(buf, n);
  ::pclose(pipe);
  std::erase(info, ' ');
  EXPECT_NE(info.find("Pages:1\n"), std::string::npos) << info;
  real.Run("SPCVIEW", "1{Enter}P{F2}{F2}", {}, {"--block", "EDITED.BLK"});
  const std::string printed = real.Read("LPT1.PRN");
  EXPECT_NE(printed.find("LINE A [2J "), std::string::npos);
  EXPECT_EQ(printed.find('\x1B'), std::string::npos);
  EXPECT_EQ(printed.find('\x07'), std::string::npos);
  EXPECT_EQ(real.Read("EDITED.BLK"), WriteChartBlock(d));  // the file is left as it was
}

// A study larger than the reader takes is refused from its size, unread.
TEST(StudyFiles, AStudyTooLargeIsRefusedFromItsSize) {
  Workspace ws;
  ws.Write("BIG.CSV", SmallStudy(',', '.', "01-05-2026", "08:14"));
  ASSERT_EQ(::truncate(ws.PathOf("BIG.CSV").c_str(), 1L << 34), 0);  // 16 GiB, sparse
  RunResult r = ws.Run("CHARTMGR", "1{Enter}{Snap}");
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(r.screens[0].Cells(7, 6, 20), "  1. BIG.CSV FAULTY ");
  EXPECT_EQ(r.screens[0].Cells(20, 3, 41), "BIG.CSV: too long (more than 8388608 byte");
}

// The shipped attribute study through the data manager: each characteristic's counts and sizes,
// statistic, centre, code and opportunities reach the report program.
TEST(StudyFiles, TheShippedAttributeStudyLoadsBothKinds) {
  Workspace ws;
  ws.CaptureProgram("SPCVIEW");
  ws.CopyData("ATTSTUDY.CSV");
  struct Case {
    const char* number;
    const char* kind;
    float count22, size22, average22, grandAverage, opportunities;
  } cases[] = {
      {"1", "P", 14, 100, 0.14f, 120.0f / 2640.0f, 0},
      // Sample 14 is deleted: the mean count is over the other 24.
      {"2", "C", 5, 1, 5, 154.0f / 24.0f, 12},
  };
  for (const Case& c : cases) {
    RunResult r = ws.Run("CHARTMGR", "", {}, {"ATTSTUDY.CSV", c.number});
    ASSERT_EQ(ProgramsOf(r), "CHARTMGR; SPCVIEW; ") << r.Last().Text();
    const ChartDataSet b = CapturedBlock(ws, "SPCVIEW");
    EXPECT_EQ(b.DataKind, c.kind);
    EXPECT_EQ(b.SampleCount, 25);
    EXPECT_EQ(b.Measurement[22][1], c.count22);
    EXPECT_EQ(b.Measurement[22][2], c.size22);
    EXPECT_FLOAT_EQ(b.SampleAverage[22], c.average22);
    EXPECT_FLOAT_EQ(b.GrandAverage, c.grandAverage);
    EXPECT_EQ(b.Opportunities, c.opportunities);
  }
  EXPECT_EQ(ws.Read("PDATA/VOL3/PX-4.52").substr(21 * 45, 5), " A1  ");
}

}  // namespace
}  // namespace suite::test
