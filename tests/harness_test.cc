// The harness itself: a sanitizer report on standard error fails the test that ran the program.
#include "tests/harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace suite::test {
namespace {

// Checks the harness's detection of sanitizer reports in two steps: first the text search on fixed
// strings, then a whole run of a shell script that prints such a report. The second test captures
// the failure the run records, so that it can be examined without failing the test itself.
TEST(Harness, FindsSanitizerReports) {
  const struct {
    std::string errors;
    std::string report;  // "" for none
  } cases[] = {
      {"", ""},
      {"MEANTWO: internal error: x\n", ""},
      {"noise\n==41==ERROR: AddressSanitizer: heap-use-after-free on address\n#0 0x1\n",
       "==41==ERROR: AddressSanitizer: heap-use-after-free on address\n#0 0x1\n"},
      {"==7==ERROR: LeakSanitizer: detected memory leaks\n",
       "==7==ERROR: LeakSanitizer: detected memory leaks\n"},
      {"a\nsrc/x.cc:3:5: runtime error: signed integer overflow\n",
       "src/x.cc:3:5: runtime error: signed integer overflow\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SanitizerReport(c.errors), c.report) << c.errors;
}

TEST(Harness, AReportOfAProgramFailsTheTest) {
  Workspace ws;
  ws.Write("FAULTY", "#!/bin/sh\necho '==9==ERROR: AddressSanitizer: stack-buffer-overflow' >&2\n");
  // Run starts the script directly by its absolute path, so it needs the execute bit.
  std::filesystem::permissions(ws.PathOf("FAULTY"), std::filesystem::perms::owner_all);
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    RunResult r = ws.Run(ws.PathOf("FAULTY"), "");
    // The script exits 0, so only its standard error can cause the failure. This check is
    // intercepted too: a wrong status would add a second entry to failures.
    EXPECT_EQ(r.status, 0);
  }
  // Stops here on an empty array, before entry 0 is read.
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("stack-buffer-overflow"),
            std::string::npos);
}

}  // namespace
}  // namespace suite::test
