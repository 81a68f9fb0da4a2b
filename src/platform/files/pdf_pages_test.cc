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

// Programs printing into one PDF at the same moment each keep every page they printed, whole
// and under a number of its own; nothing of the pages' temporary files is left.
TEST(PdfPagesTest, PagesAddedAtOnceAreAllKept) {
  test_support::TempFolder folder("pdf-pages");
  const std::string pdf = folder.path() + "/SHARED.pdf";
  constexpr int kPrinters = 4, kPages = 25;
  int page = 0;
  EXPECT_EQ(test_support::FailuresSideBySide(
                kPrinters, kPages,
                [&](int printer) {
                  const std::string text =
                      "page " + std::to_string(printer) + "-" + std::to_string(page++) + "\n";
                  return Trap([&] { AddPdfPage(pdf, "txt", text); }) == 0;
                }),
            0);
  std::set<std::string> pages;
  for (const std::string& file : PdfPageFiles(PdfPageFolder(pdf))) {
    std::ifstream in(file, std::ios::binary);
    pages.insert(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  EXPECT_EQ(pages.size(), static_cast<size_t>(kPrinters * kPages));
  EXPECT_EQ(PdfPageFiles(PdfPageFolder(pdf)).size(), static_cast<size_t>(kPrinters * kPages));
  for (const auto& e : std::filesystem::directory_iterator(PdfPageFolder(pdf)))
    EXPECT_NE(e.path().filename().string().substr(0, 1), ".") << e.path();
}

}  // namespace
}  // namespace suite
