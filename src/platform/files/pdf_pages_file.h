// Adding pages to a PDF file without rewriting what it holds: the new pages come as a small PDF
// of their own (what cairo writes for them), and their objects are renumbered after the file's
// and written after its end as an incremental update (a new cross-reference section whose
// trailer points back to the one before). Only the catalog, the root of the page tree, the last
// node of the tree and the document information are written again, so the cost of a page does
// not grow with the pages already in the file.
//
// The page tree stays two levels deep: the root holds nodes of at most kPdfNodePages pages each
// (a file that another writer made with pages straight under its root is extended the same way).
// Classic cross-reference tables only: a file with cross-reference streams or encryption is not
// extended (75).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace suite {

inline constexpr int kPdfNodePages = 32;

// Where an existing PDF is read from (a file, or bytes in memory for tests).
class PdfSource {
 public:
  virtual ~PdfSource() = default;
  virtual long Size() const = 0;
  // Up to `length` bytes from `offset` (fewer at the end of the file).
  virtual std::string Read(long offset, size_t length) const = 0;
};

class PdfBytes : public PdfSource {
 public:
  explicit PdfBytes(std::string_view bytes) : bytes_(bytes) {}
  long Size() const override { return static_cast<long>(bytes_.size()); }
  std::string Read(long offset, size_t length) const override;

 private:
  std::string_view bytes_;
};

class PdfFile : public PdfSource {
 public:
  PdfFile(int fd, long size) : fd_(fd), size_(size) {}
  long Size() const override { return size_; }
  std::string Read(long offset, size_t length) const override;

 private:
  int fd_;
  long size_;
};

// What the document information says of the file.
struct PdfInfo {
  std::string title;    // kept from the file when it has one already
  std::string creator;  // the program that made the pages
  std::string date;     // now, as a PDF date ("D:20260105093000Z")
};

struct PdfAddition {
  std::string bytes;  // a whole new file (no old one), or what goes after the old file's end
  int firstPage = 0;  // the numbers (from 1) the new pages got in the file
  int lastPage = 0;
};

// Builds the file, or the update of `old` (nullptr: no file yet), that adds every page of
// `pages` (a whole PDF). Returns 0, or the run-time's error number (75) with `problem` saying
// what cannot be read.
int AddPdfPages(const PdfSource* old, std::string_view pages, const PdfInfo& info, PdfAddition& out,
                std::string& problem);

// The page count of a PDF as its page tree's root says, -1 when it cannot be read.
int PdfFilePageCount(const PdfSource& file);

// The paper every page is printed on, in points: SUITE_PAPER (A4 or LETTER, in any case); else
// the locale's paper (LC_PAPER as the locale settings give it, when that locale is installed);
// else by the locale's territory (the part after "_" of LC_ALL, LC_PAPER or LANG, the first one
// set): Letter for the countries of the Americas that use it and the Philippines, A4 for all
// others and when none is set.
struct PdfPaper {
  double width, height;
};
PdfPaper PdfPaperSize();
inline constexpr double kPdfMargin = 36;  // half an inch all round

// A box of w x h at its own shape, as large as the margins allow, centred on the paper.
struct PdfBox {
  double x, y, width, height;  // from the bottom left corner, in points
};
PdfBox FitOnPaper(const PdfPaper& paper, double w, double h);

// A screen page as a PDF of its own, without drawing anything: the PNG's compressed rows go in
// as they stand (the PNG predictors are PDF's too), fitted onto the paper, and the screen's
// characters (code page 437, up to 25 lines of 80) lie over it as invisible text in the cells
// they fill (as over a scanned page), so that the page can be searched and its words selected.
// Empty for a PNG that cannot go in so (interlaced, with transparency, or damaged).
std::string ScreenPagePdf(std::string_view png, std::string_view screen, const PdfPaper& paper);

// A drawn page as a PDF of its own: `content` (PDF path operators, in points from the paper's
// bottom left corner) as the page's content, deflated (in a few streams, on threads of their
// own), on the paper.
std::string VectorPagePdf(std::string_view content, const PdfPaper& paper);

// A text as a PDF string literal, with its parentheses and backslashes escaped.
std::string PdfString(std::string_view text);

}  // namespace suite
