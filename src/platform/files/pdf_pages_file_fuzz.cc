// Adding pages to a PDF under libFuzzer: any bytes as the old file, or as the new pages, are
// refused with a reason or extended, never a crash; a file that is extended reads back with the
// pages it was given.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files/pdf_pages_file.h"

namespace {

// One page of a screen, as the printer makes it (a PNG of 8 x 1 dots, stored rows).
const std::string& OnePage() {
  static const std::string page = [] {
    const std::string png(
        "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x08\0\0\0\x01\x01\0\0\0\0\0\0\0\0"
        "\0\0\0\x0DIDAT\x78\x01\x01\x02\0\xFD\xFF\0\xAA\0\xAC\0\xAB\0\0\0\0"
        "\0\0\0\0IEND\0\0\0\0",
        70);
    return suite::ScreenPagePdf(png, "A PAGE\n", suite::PdfPaper{612, 792});
  }();
  return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const suite::PdfInfo info{"T", "fuzz", "D:20260105093000Z"};
  suite::PdfAddition a;
  std::string problem;
  if (OnePage().empty()) std::abort();
  // The bytes as the file the page is added to.
  const suite::PdfBytes old(bytes);
  if (suite::AddPdfPages(&old, OnePage(), info, a, problem) == 0) {
    const std::string file = bytes + a.bytes;
    if (suite::PdfFilePageCount(suite::PdfBytes(file)) != a.lastPage) std::abort();
  } else if (problem.empty()) {
    std::abort();
  }
  // The bytes as the pages added to a new file.
  problem.clear();
  if (suite::AddPdfPages(nullptr, bytes, info, a, problem) == 0) {
    if (suite::PdfFilePageCount(suite::PdfBytes(a.bytes)) != a.lastPage) std::abort();
  } else if (problem.empty()) {
    std::abort();
  }
  return 0;
}
