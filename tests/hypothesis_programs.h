// Shared by the end-to-end tests of the four test programs: sample files and key scripts for the
// sample pages, the report page's left box, the expected printed reports.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace suite::test {

// A sample file as the test programs write it.
inline std::string SampleFileText(const std::vector<std::string>& readings) {
  std::string text = "\"SAMPLE\"\r\n" + std::to_string(readings.size()) + "\r\n";
  for (const auto& r : readings) text += "\"" + r + "\"\r\n";
  return text;
}

// Keys that retrieve a sample file on the current sample page.
inline std::string RetrieveKeys(const std::string& fileName) {
  return "{F4}Y{Enter}" + fileName + "{Enter}";
}

// Keys that type a sample into the current sample page, the page's cursor on the count field:
// the count, then each reading followed by Enter (readings shorter than 7 characters).
inline std::string SampleKeys(const std::vector<std::string>& readings) {
  std::string keys = std::to_string(readings.size()) + "{Enter}";
  for (const auto& r : readings) keys += r + "{Enter}";
  return keys;
}

// Rows 4 to 23 of the report page's left box (columns 3 to 41), blanks at the end dropped.
inline std::vector<std::string> ResultPanel(const Snapshot& s) {
  std::vector<std::string> rows;
  for (int r = 4; r <= 23; ++r) {
    std::string row = s.Cells(r, 3, 39);
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

// An expected printed report from tests/fixtures/reports.
inline std::string ReportFixture(const std::string& name) {
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/reports/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in) << "no fixture " << name;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace suite::test
