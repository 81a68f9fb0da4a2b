#include "platform/files/pdf_pages.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/test_support.h"
#include "platform/files/pdf_pages_file.h"

namespace suite {
namespace {

// The pages as lines of text, a condensed line marked with a leading '~'.
std::vector<std::vector<std::string>> Pages(std::string_view text) {
  std::vector<std::vector<std::string>> pages;
  for (const PdfTextPage& page : LayOutPrinterText(text)) {
    pages.emplace_back();
    for (const PdfTextLine& line : page)
      pages.back().push_back((line.condensed ? "~" : "") + line.text);
  }
  return pages;
}

TEST(PdfLayoutTest, LinesPagesAndCondensedPrint) {
  using P = std::vector<std::vector<std::string>>;
  const struct {
    const char* name;
    std::string text;
    P pages;
  } cases[] = {
      {"line ends and form feeds alone", "\r\n\r\n\f\r\n\f", P{}},
      {"two lines", "AB\r\nC\r\n", P{{"AB", "C"}}},
      {"a form feed starts a page", "A\r\n\fB", P{{"A"}, {"B"}}},
      {"blank pages between are left out", "A\f\f\r\n\fB\f", P{{"A"}, {"B"}}},
      {"condensed from 15 to 18",
       "\x0F"
       "A\r\n\x12"
       "B",
       P{{"~A", "B"}}},
      {"a carriage return overprints", "AB\rC\r\n", P{{"CB"}}},
      {"other controls print nothing",
       "A\x1B\x07"
       "B",
       P{{"AB"}}},
      {"code page 437 kept", "\xC9\xCD\xBB", P{{"\xC9\xCD\xBB"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pages(c.text), c.pages);
  }
}

TEST(PdfLayoutTest, LongLinesAndLongReportsRunOn) {
  // 81 characters: the 81st goes on on the next line; 130 fit a condensed line.
  auto pages = Pages(std::string(81, 'x') + "\r\n\x0F" + std::string(131, 'y'));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], (std::vector<std::string>{std::string(80, 'x'), "x",
                                                "~" + std::string(130, 'y'), "~y"}));
  // 70 lines: 66 on the first page, 4 on the next.
  std::string report;
  for (int i = 1; i <= 70; ++i) report += "LINE " + std::to_string(i) + "\r\n";
  pages = Pages(report);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), static_cast<size_t>(kPdfLinesPerPage));
  EXPECT_EQ(pages[1].front(), "LINE 67");
  EXPECT_EQ(pages[1].size(), 4u);
}

TEST(PdfLayoutTest, PdfPrinterNames) {
  for (const char* name : {"REPORT.PDF", "out/report.pdf", "a.Pdf"})
    EXPECT_TRUE(IsPdfPrinter(name)) << name;
  for (const char* name : {"LPT1.PRN", "|lp x.pdf", ".pd", "pdf"})
    EXPECT_FALSE(IsPdfPrinter(name)) << name;
}

// A small PDF as cairo writes one: catalog, tree and information, each page with a content
// stream whose length is an object of its own; the streams hold bytes that look like references.
std::string SmallPdf(int pages, const std::string& mark) {
  std::string out = "%PDF-1.5\n%\xB5\xED\xAE\xFB\n";
  std::vector<long> offsets(4 + 3 * static_cast<size_t>(pages), 0);
  auto object = [&](int num, const std::string& text) {
    offsets[static_cast<size_t>(num)] = static_cast<long>(out.size());
    out += std::to_string(num) + " 0 obj\n" + text + "\nendobj\n";
  };
  std::string kids;
  for (int p = 0; p < pages; ++p) kids += std::to_string(4 + 3 * p) + " 0 R ";
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  object(2, "<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages) +
                " /MediaBox [0 0 612 792] >>");
  object(3, "<< /Creator (cairo) >>");
  for (int p = 0; p < pages; ++p) {
    const int page = 4 + 3 * p;
    const std::string data = "BT (" + mark + " " + std::to_string(p) + ") Tj ET 9 0 R >>";
    object(page, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R >>");
    object(page + 1,
           "<< /Length " + std::to_string(page + 2) + " 0 R >>\nstream\n" + data + "\nendstream");
    object(page + 2, std::to_string(data.size()));
  }
  const long xref = static_cast<long>(out.size());
  out += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
  for (size_t i = 1; i < offsets.size(); ++i) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offsets[i]);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(offsets.size()) +
         " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// Pages added one printout at a time: the old bytes stay as they are, every page is counted in
// order, and the stream data are copied untouched (their reference-like bytes too).
TEST(PdfPagesFileTest, PrintoutsAreAddedAfterTheFile) {
  const PdfInfo info{"STUDY 12", "suite", "D:20260105093000Z"};
  PdfAddition a;
  std::string problem;
  ASSERT_EQ(AddPdfPages(nullptr, SmallPdf(2, "first"), info, a, problem), 0) << problem;
  EXPECT_EQ(a.firstPage, 1);
  EXPECT_EQ(a.lastPage, 2);
  std::string file = a.bytes;
  int pages = 2;
  // Past the size of one node of the tree, with printouts of one and of three pages.
  for (int round = 0; round < 40; ++round) {
    const int more = round % 5 == 0 ? 3 : 1;
    PdfBytes old(file);
    ASSERT_EQ(AddPdfPages(&old, SmallPdf(more, "r" + std::to_string(round)), info, a, problem), 0)
        << round << ": " << problem;
    EXPECT_EQ(a.firstPage, pages + 1);
    EXPECT_EQ(a.lastPage, pages + more);
    // What one page adds does not grow with the pages already there.
    EXPECT_LT(a.bytes.size(), 3000u * static_cast<size_t>(more));
    file += a.bytes;
    pages += more;
    ASSERT_EQ(PdfFilePageCount(PdfBytes(file)), pages);
  }
  EXPECT_NE(file.find("BT (r39 0) Tj ET 9 0 R >>"), std::string::npos);
  EXPECT_NE(file.find("/Title (STUDY 12)"), std::string::npos);
}

TEST(PdfPagesFileTest, WhatCannotBeExtendedIsRefused) {
  const PdfInfo info{"", "suite", "D:20260105093000Z"};
  PdfAddition a;
  std::string problem;
  const std::string good = SmallPdf(1, "x");
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"not a PDF", "hello\n"},
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"a cross-reference stream", good.substr(0, good.rfind("\nxref\n") + 1) +
                                       "7 0 obj\n<< /Type /XRef >>\nstream\nendstream\n"
                                       "endobj\nstartxref\n" +
                                       std::to_string(good.rfind("\nxref\n") + 1) + "\n%%EOF\n"},
      {"encrypted", good.substr(0, good.rfind("trailer")) +
                        "trailer\n<< /Size 7 /Root 1 0 R /Encrypt 3 0 R >>\nstartxref\n" +
                        std::to_string(good.rfind("\nxref\n") + 1) + "\n%%EOF\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBytes old(c.file);
    EXPECT_EQ(AddPdfPages(&old, SmallPdf(1, "y"), info, a, problem), kErrPathFileAccess);
    EXPECT_FALSE(problem.empty());
  }
}

// A 1-bit grey PNG of w x h with a line across the middle, its rows in stored (uncompressed)
// deflate blocks: what a screen page's PNG holds, without a compressor.
std::string LinePng(uint32_t w, uint32_t h) {
  auto be = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  std::string rows;
  const uint32_t rowBytes = (w + 7) / 8;
  for (uint32_t y = 0; y < h; ++y) {
    rows += '\0';  // no filter
    rows += std::string(rowBytes, y == h / 2 ? '\0' : '\xFF');
  }
  std::string z = "\x78\x01";
  for (size_t at = 0; at < rows.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, rows.size() - at);
    z += at + n == rows.size() ? '\x01' : '\x00';
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z += rows.substr(at, n);
  }
  uint32_t a = 1, b = 0;
  for (unsigned char c : rows) a = (a + c) % 65521, b = (b + a) % 65521;
  z += be((b << 16) | a);
  auto chunk = [&](const std::string& type, const std::string& body) {
    return be(static_cast<uint32_t>(body.size())) + type + body + be(0);
  };
  return std::string("\x89PNG\r\n\x1A\n", 8) +
         chunk("IHDR", be(w) + be(h) + std::string("\x01\x00\x00\x00\x00", 5)) + chunk("IDAT", z) +
         chunk("IEND", "");
}

// The screen page goes in without being drawn: the PNG's data stand in the PDF as they are, and
// the screen's words as text; a PNG that would need decoding is left to the drawing program.
TEST(PdfPagesFileTest, AScreenPageIsItsPictureAndItsText) {
  const std::string png = LinePng(640, 480);
  const PdfPaper a4{595.276, 841.890};
  const std::string pdf = ScreenPagePdf(png, "\xC9\xCD CPK = 1.33 \xBB\nPART 4471-A\n", a4);
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(PdfFilePageCount(PdfBytes(pdf)), 1);
  EXPECT_NE(pdf.find(png.substr(41, 200)), std::string::npos);  // the compressed rows
  EXPECT_NE(pdf.find("(CPK = 1.33) Tj"), std::string::npos);
  EXPECT_NE(pdf.find("(PART 4471-A) Tj"), std::string::npos);
  EXPECT_NE(pdf.find("3 Tr"), std::string::npos);  // drawn invisibly
  // Fitted onto the paper at its 4:3 shape inside the margins, centred.
  const PdfBox box = FitOnPaper(a4, 640, 480);
  EXPECT_NEAR(box.width, 595.276 - 72, 1e-9);
  EXPECT_NEAR(box.height, box.width * 3 / 4, 1e-9);
  EXPECT_NEAR(box.y * 2 + box.height, 841.890, 1e-9);
  std::string interlaced = png;
  interlaced[28] = 1;
  EXPECT_TRUE(ScreenPagePdf(interlaced, "", a4).empty());
  EXPECT_TRUE(ScreenPagePdf("not a picture", "", a4).empty());
}

// A drawn page: the content deflated, in pieces cut at line ends that make it whole again, and no
// image, font or other resource.
TEST(PdfPagesFileTest, AVectorPageIsItsContentDeflated) {
  std::string content = "q 0.05 0 0 0.05 36 200 cm 12 w 1 J 1 j\n0 0 0 RG\n";
  for (int i = 0; i < 20000; ++i)
    content +=
        std::to_string(i % 10250) + " " + std::to_string(i * 7 % 7796) + (i ? " l\n" : " m\n");
  content += "S\nQ\n";
  const std::string pdf = VectorPagePdf(content, PdfPaper{612, 792});
  EXPECT_EQ(PdfFilePageCount(PdfBytes(pdf)), 1);
  EXPECT_NE(pdf.find("/MediaBox [0 0 612.000 792.000]"), std::string::npos);
  EXPECT_EQ(pdf.find("/XObject"), std::string::npos);
  EXPECT_EQ(pdf.find("/Font"), std::string::npos);
  EXPECT_LT(pdf.size(), content.size() / 2);
  std::string whole;
  int streams = 0;
  for (size_t at = 0; (at = pdf.find("/FlateDecode /Length ", at)) != std::string::npos;
       ++streams) {
    at += 21;
    const size_t length = std::stoul(pdf.substr(at));
    const size_t begin = pdf.find("stream\n", at) + 7;
    std::string out(content.size(), '\0');
    uLongf size = out.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(pdf.data() + begin), length),
              Z_OK);
    out.resize(size);
    EXPECT_EQ(out.back(), '\n');
    whole += out;
  }
  EXPECT_GT(streams, 1);
  EXPECT_EQ(whole, content);
}

// A program killed at any moment while it adds a page leaves a whole PDF with the page or
// without it, and the next printout clears the temporary file it left.
TEST(PdfPagesTest, AKillWhileAddingLeavesAWholeFile) {
  test_support::TempFolder folder("pdf-kill");
  const std::string pdf = folder.path() + "/CUT.pdf";
  const std::string png = LinePng(1280, 960);
  ASSERT_EQ(PrintPdfPage(pdf, "png", png, "FIRST"), pdf + ", PAGE 1");
  int pages = 1;
  for (int delayUs : {0, 300, 1000, 2000, 4000, 8000, 15000}) {
    SCOPED_TRACE(delayUs);
    const pid_t child = ::fork();
    if (child == 0) {
      for (;;) Trap([&] { PrintPdfPage(pdf, "png", png, "AGAIN"); });
    }
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const int now = PdfFilePageCount(PdfBytes(bytes));
    EXPECT_GE(now, pages);
    pages = now;
  }
  EXPECT_EQ(PrintPdfPage(pdf, "png", png, "LAST"), pdf + ", PAGE " + std::to_string(pages + 1));
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(e.path().filename(), "CUT.pdf");
}

// A page added to a PDF of a thousand pages costs about what it costs alone: far less than
// drawing the thousand again (the bench holds the goal itself, 50 ms).
TEST(PdfPagesTest, APageAddedToAThousand) {
  test_support::TempFolder folder("pdf-thousand");
  const std::string png = LinePng(1280, 960);
  // The thousand small, so that the file stays small for a test.
  const std::string page = ScreenPagePdf(LinePng(160, 120), "PAGE", PdfPaper{612, 792});
  const PdfInfo info{"", "suite", "D:20260105093000Z"};
  PdfAddition a;
  std::string problem;
  ASSERT_EQ(AddPdfPages(nullptr, page, info, a, problem), 0) << problem;
  std::string file = a.bytes;
  for (int p = 2; p <= 1000; ++p) {
    PdfBytes old(file);
    ASSERT_EQ(AddPdfPages(&old, page, info, a, problem), 0) << problem;
    file += a.bytes;
  }
  const std::string pdf = folder.path() + "/BIG.pdf";
  std::ofstream(pdf, std::ios::binary) << file;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PrintPdfPage(pdf, "png", png, "ONE MORE"), pdf + ", PAGE 1001");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace suite
