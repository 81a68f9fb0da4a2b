/*
 * Checks the experiment file from both sides: the exact text that is written and its way back
 * through a real file, the refusal of a text with a double quote, and the error raised for each
 * kind of bad file. The tests share one small factorial, and the bad files are mostly made by
 * changing its text in one place.
 */
#include "factors/experiment_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/error.h"
#include "platform/core/test_support.h"

namespace suite::factors {
namespace {

// A factorial of 2 factors, so four groups are written, of which the first and the last have
// readings. The levels of A and B and the level of significance keep their defaults 3, 2 and 3,
// which therefore show up in the expected text.
FactorsExperiment Example() {
  FactorsExperiment e;
  ResetFactorsExperiment(e);
  e.info.process = "OVEN";
  e.info.userFields[2].value = "SHIFT 2";
  e.design.kind = 3;
  e.design.factorialFactors = 2;
  e.design.poolFromOrder = 2;
  e.design.names = {"TEMP", "", "", "", "TIME"};
  e.groups[0].count = 2;
  e.groups[0].readings[0] = "1.5";
  e.groups[0].readings[1] = "";  // an empty reading stays empty
  e.groups[3].count = 1;
  e.groups[3].readings[0] = "-2E3";
  return e;
}

TEST(ExperimentFile, WritesTheFormAndReadsItBack) {
  const FactorsExperiment e = Example();
  const std::string text = ExperimentFileText(e);
  EXPECT_EQ(text.find("\"EXPERIMENT\"\r\n1\r\n\"OVEN\"\r\n\"\"\r\n\"\"\r\n"), 0u);
  // The six design numbers in file order: kind 3, levels 3 and 2, two factors, pooling from order
  // 2, significance level 3.
  EXPECT_NE(text.find("\r\n3\r\n3\r\n2\r\n2\r\n2\r\n3\r\n\"TEMP\"\r\n"), std::string::npos);
  // Four groups with the counts 2, 0, 0 and 1, each followed by its readings.
  EXPECT_NE(text.find("\r\n4\r\n2\r\n\"1.5\"\r\n\"\"\r\n0\r\n0\r\n1\r\n\"-2E3\"\r\n"),
            std::string::npos);

  test_support::TempFolder dir;
  const std::string path = dir.path() + "/E1.EXP";
  WriteExperimentFile(path, e);
  const FactorsExperiment back = ReadExperimentFile(path);
  // Comparing the two texts compares every item that is written.
  EXPECT_EQ(ExperimentFileText(back), text);
  EXPECT_EQ(back.info.userFields[2].value, "SHIFT 2");
  EXPECT_EQ(back.groups[3].readings[0], "-2E3");
  EXPECT_EQ(back.design.names[4], "TIME");
}

// A double quote in a text would end it early in the file: such an experiment is not written.
TEST(ExperimentFile, ATextWithAQuoteIsNotWritten) {
  test_support::TempFolder dir;
  FactorsExperiment e = Example();
  e.groups[3].readings[0] = "2\"5";
  EXPECT_EQ(TextWithQuote(e), "2\"5");
  const std::string path = dir.path() + "/Q.EXP";
  EXPECT_EQ(Trap([&] { WriteExperimentFile(path, e); }), kErrIllegalFunctionCall);
  EXPECT_FALSE(std::filesystem::exists(path));
  e.groups[3].count = 0;  // a reading beyond the count is not written
  EXPECT_EQ(TextWithQuote(e), "");
}

TEST(ExperimentFile, RefusesWhatIsNotOne) {
  test_support::TempFolder dir;
  const std::string good = ExperimentFileText(Example());
  // The cut of 10 characters takes away the last reading and the line end before it, so the file
  // stops after a count of 1 with its reading missing. The two replacements hit the kind (3 to 4)
  // and the first group's count (2 to 51).
  struct Case {
    const char* name;
    std::string text;
    int error;
  } cases[] = {
      {"a sample file", "\"SAMPLE\"\r\n3\r\n", kErrTypeMismatch},
      {"another version", "\"EXPERIMENT\"\r\n2\r\n", kErrIllegalFunctionCall},
      {"cut short", good.substr(0, good.size() - 10), kErrInputPastEnd},
      {"a kind out of range",
       [&] {
         std::string t = good;
         t.replace(t.find("\r\n3\r\n3\r\n"), 8, "\r\n4\r\n3\r\n");
         return t;
       }(),
       kErrIllegalFunctionCall},
      {"a count beyond 50",
       [&] {
         std::string t = good;
         t.replace(t.find("\r\n4\r\n2\r\n"), 8, "\r\n4\r\n51\r\n");
         return t;
       }(),
       kErrIllegalFunctionCall},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/BAD.EXP";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read.
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(Trap([&] { ReadExperimentFile(path); }), c.error);
  }
  EXPECT_EQ(Trap([&] { ReadExperimentFile(dir.path() + "/NONE.EXP"); }), 53);
}

}  // namespace
}  // namespace suite::factors
