#include "platform/files/pdf_pages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace suite
