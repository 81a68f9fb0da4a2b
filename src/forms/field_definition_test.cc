/*
 * Checks the parser of definition lines from both sides: good lines must give exactly the expected
 * field, and bad lines must throw a logic_error that quotes them. Each test runs through a table
 * of lines, so a new case is one more entry.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/form_engine.h"

namespace suite {
namespace {

TEST(ParseFieldDefinition, ReadsTheTenItemsWithEmptyNumbersAsZero) {
  struct Case {
    const char* line;
    FieldDefinition expected;
  };
  const Case cases[] = {
      {R"(16,6,10,"C","XXXXXXXXXX",,,15,3,0)", {16, 6, 10, 'C', "XXXXXXXXXX", 0, 0, 15, 3, 0}},
      {R"(30,4,2,"N","##",3,50,15,3,0)", {30, 4, 2, 'N', "##", 3, 50, 15, 3, 0}},
      {R"(7,5,7,"C","#######",,,15,3,0)", {7, 5, 7, 'C', "#######", 0, 0, 15, 3, 0}},
      {R"(23,5,1,"N","#",1,4,15,1,0)", {23, 5, 1, 'N', "#", 1, 4, 15, 1, 0}},
      {R"(20,9,8,"D","99/99/99",900101,991231,15,3,2)",
       {20, 9, 8, 'D', "99/99/99", 900101, 991231, 15, 3, 2}},
      {R"(10,8,6,"N","###.##",-1.5,99.25,15,3,0)",
       {10, 8, 6, 'N', "###.##", -1.5f, 99.25f, 15, 3, 0}},
      {R"~(10,8,3,"C","(X)",,,15,3,2)~", {10, 8, 3, 'C', "(X)", 0, 0, 15, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseFieldDefinition(c.line), c.expected);
  }
}

// The empty line fails on the item count. Its search in the message always succeeds, so for that
// entry only the exception itself is tested.
TEST(ParseFieldDefinition, MalformedLinesFailLoudlyNamingTheLine) {
  const char* bad[] = {
      R"(16,6,10,"C","XXXXXXXXXX",,,15,3)",      // nine items
      R"(16,6,10,"C","XXXXXXXXXX",,,15,3,0,0)",  // eleven items
      R"(16,6,10,C,"XXXXXXXXXX",,,15,3,0)",      // kind not quoted
      R"(16,6,10,"Z","XXXXXXXXXX",,,15,3,0)",    // no such kind
      R"(16,6,10,"C","XXXXXXXXX",,,15,3,0)",     // picture shorter than the length
      R"(16,6,10,"C","XXXXXXXXXX,,,15,3,0)",     // unclosed quote
      R"(16,6x,10,"C","XXXXXXXXXX",,,15,3,0)",   // not a number
      R"(16,6,10,"C",XXXXXXXXXX,,,15,3,0)",      // picture not quoted
      R"(0,6,1,"C","X",,,15,3,0)",               // column 0
      R"(80,6,2,"C","XX",,,15,3,0)",             // runs past column 80
      R"~(10,8,3,"C","(X)",,,15,3,3)~",          // more literals counted than there are
      R"~(10,8,3,"C","(-)",,,15,3,3)~",          // nothing to type into
      "",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    try {
      ParseFieldDefinition(line);
      // Reached only when nothing was thrown; the failure is recorded and the remaining lines are
      // still tried.
      ADD_FAILURE() << "accepted";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(line), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace suite
