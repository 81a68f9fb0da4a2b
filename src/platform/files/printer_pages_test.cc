/*
 * Checks picture numbering against a real temporary folder, first empty, then seeded with matching
 * and misleading names.
 */
#include "platform/files/printer_pages.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace suite {
namespace {

TEST(PrinterPages, ImagesGoBesideThePrinterFileWithTheNextNumber) {
  std::string dir = ::testing::TempDir() + "printimgXXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  EXPECT_EQ(NextPrinterImagePath(dir + "/LPT1.PRN"), dir + "/LPT1-0001.png");
  // For LPT1 only 4 and 2 count, giving 0005: 00x9 is not all digits and OTHER is another stem.
  for (const char* name : {"LPT1-0004.png", "LPT1-0002.png", "LPT1-00x9.png", "OTHER-0007.png"}) {
    std::ofstream(dir + "/" + name) << "x";
  }
  // A leading dot starts no extension, so .hidden stays whole.
  struct Case {
    std::string printer, image;
  } cases[] = {{dir + "/LPT1.PRN", dir + "/LPT1-0005.png"},
               {dir + "/print.txt", dir + "/print-0001.png"},
               {dir + "/noext", dir + "/noext-0001.png"},
               {dir + "/.hidden", dir + "/.hidden-0001.png"}};
  for (const Case& c : cases) EXPECT_EQ(NextPrinterImagePath(c.printer), c.image);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace suite
