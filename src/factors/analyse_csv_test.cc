/*
 * Checks the path from CSV text to analysis table, the command's argument handling and the CSV
 * output. Most cases go through a helper that parses and analyses in one step and puts a parser
 * refusal into the table's problem, so accepted and refused inputs are judged by the same fields.
 * Designs are recognised by their kind and list of sources, and a few effects are compared with
 * values worked by hand to show that runs given in any order end up in the right places.
 */
#include "factors/analyse_csv.h"

#include <gtest/gtest.h>

#include <sstream>

namespace suite::factors {
namespace {

// The "parse: " prefix lets the expected reasons show whether the parser or the analysis refused
// the text.
AnovaTable Analyse(const std::string& csv) {
  CsvExperiment e;
  std::string reason;
  if (!ParseExperimentCsv(csv, e, reason)) {
    AnovaTable t;
    t.problem = "parse: " + reason;
    return t;
  }
  return AnalyseExperiment(e);
}

// Joins the sources in row order, so one comparison covers the names, the number of rows and their
// order.
std::string Sources(const AnovaTable& t) {
  std::string s;
  for (const auto& r : t.rows) s += r.source + ";";
  return s;
}

// The design is found from the columns: one factor; two factors with replicated cells; two-level
// factors, in whatever order the runs come, put into the standard order.
TEST(AnalyseExperiment, DetectsTheDesign) {
  // In the three-factor case the sources follow the standard order, in which T*P comes before C,
  // and T*P*C is missing because it serves as the error.
  struct Case {
    const char* name;
    std::string csv;
    std::string sources;
    DesignKind kind;
  } cases[] = {
      {"one factor of text levels, unequal groups",
       "oven,hardness\nOLD,1\nNEW,3\nOLD,2\nNEW,5\nNEW,4\nMID,7\nMID,8\n", "oven;ERROR;TOTAL;",
       DesignKind::kOneWay},
      {"two factors replicated, quoted names",
       "\"temp, C\",time,y\n1,a,1\n1,a,3\n1,b,4\n1,b,6\n1,c,5\n1,c,5\n2,a,2\n2,a,4\n2,b,8\n2,b,10\n"
       "2,c,9\n2,c,11\n",
       "temp, C;time;INTERACTION;ERROR;TOTAL;", DesignKind::kTwoWay},
      {"2^2 replicated, runs in any order",
       "A,B,y\n+,+,10\n-,-,1\n+,-,5\n-,+,2\n-,-,3\n+,-,7\n-,+,4\n+,+,12\n", "A;B;A*B;ERROR;TOTAL;",
       DesignKind::kFactorial},
      {"2^3 unreplicated: the three-factor interaction pooled",
       "T,P,C,y\n10,1,a,5\n20,1,a,8\n10,2,a,6\n20,2,a,11\n10,1,b,4\n20,1,b,9\n10,2,b,7\n20,2,b,"
       "13\n",
       "T;P;T*P;C;T*C;P*C;ERROR;TOTAL;", DesignKind::kFactorial},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AnovaTable t = Analyse(c.csv);
    // Stops at an unexpected refusal and prints its reason, since a refused table has no rows
    // worth comparing.
    ASSERT_TRUE(t.problem.empty()) << t.problem;
    EXPECT_EQ(Sources(t), c.sources);
    EXPECT_EQ(t.kind, c.kind);
  }
  // The 2^2 case is the hand-worked example of the factorial: A = 6, B = 3, AB = 2 once the runs
  // are in standard order with "-" low.
  const AnovaTable f = Analyse(cases[2].csv);
  // The run means are (1) 2, a 6, b 3 and ab 11, so A = (6 + 11 - 2 - 3) / 2 = 6. The effects
  // stand in the order A, B, AB.
  EXPECT_DOUBLE_EQ(f.effects[0].estimate, 6);
  EXPECT_DOUBLE_EQ(f.effects[1].estimate, 3);
  EXPECT_DOUBLE_EQ(f.effects[2].estimate, 2);
  // Numbers: the smaller is the low level, whichever comes first. Run means (1) 0, a 10, b 2,
  // ab 11: A = (10 + 11 - 0 - 2) / 2 = 9.5.
  const AnovaTable n = Analyse("x,z,y\n5,1,10\n-5,1,0\n5,2,11\n-5,2,2\n");
  ASSERT_TRUE(n.problem.empty()) << n.problem;
  EXPECT_DOUBLE_EQ(n.effects[0].estimate, 9.5);
  // AB = (0 + 11 - 10 - 2) / 2 = -0.5. The interaction is pooled as error in this unreplicated
  // design but is still listed among the effects.
  EXPECT_DOUBLE_EQ(n.effects[2].estimate, -0.5);
  // Texts named low and high, in any case, are low and high whichever comes first.
  const AnovaTable w = Analyse("x,z,y\nHigh,low,10\nLow,low,0\nHigh,high,11\nLow,high,2\n");
  ASSERT_TRUE(w.problem.empty()) << w.problem;
  EXPECT_DOUBLE_EQ(w.effects[0].estimate, 9.5);
}

TEST(AnalyseExperiment, RefusesWithTheReason) {
  // The reasons are compared whole, so a change of wording in the parser, the design choice or the
  // analysis functions shows up here. The six-factor case has one level per column and must still
  // be refused for its number of factors, which is tested first.
  struct Case {
    const char* name;
    std::string csv;
    std::string reason;
  } cases[] = {
      {"no response column", "a\n1\n",
       "parse: line 1: the first row names at least one factor and the response"},
      {"a response that is no number", "a,y\n1,2\n1,x\n",
       "parse: line 3: the response \"x\" is not a number"},
      {"a short row", "a,y\n1,2\n3\n", "parse: line 3: 1 cells, the first row names 2"},
      {"no readings", "a,y\n", "parse: the file holds no readings"},
      {"an open quote", "a,y\n\"1,2\n", "parse: line 2: a quote is not closed"},
      {"a one-reading level", "a,y\n1,2\n1,3\n2,4\n", "Level 2 has fewer than two readings"},
      {"eleven levels",
       "a,y\n1,1\n1,2\n2,1\n2,2\n3,1\n3,2\n4,1\n4,2\n5,1\n5,2\n6,1\n6,2\n7,1\n7,2\n"
       "8,1\n8,2\n9,1\n9,2\n10,1\n10,2\n11,1\n11,2\n",
       "One factor needs 2 to 10 levels, not 11"},
      {"unbalanced two factors",
       "a,b,y\n1,1,1\n1,1,2\n1,2,3\n1,2,4\n1,3,5\n2,1,6\n2,1,7\n2,2,8\n2,2,9\n2,3,1\n2,3,3\n",
       "two factors: every combination of levels needs the same number of readings, two or more"},
      {"unreplicated two factors of three levels",
       "a,b,y\n1,1,1\n1,2,2\n1,3,3\n2,1,4\n2,2,5\n2,3,7\n",
       "two factors: a two-way analysis needs two or more readings in every cell"},
      {"a missing run", "a,b,c,y\n-,-,-,1\n+,-,-,2\n-,+,-,3\n+,+,-,4\n-,-,+,5\n+,-,+,6\n-,+,+,8\n",
       "a two-level factorial of 3 factors needs 8 runs, the file has 7"},
      {"a three-level factor among three", "a,b,c,y\n1,1,1,1\n2,1,1,2\n3,1,1,3\n1,2,2,4\n",
       "3 factors: \"a\" has 3 levels; a two-level factorial needs two each"},
      {"six factors", "a,b,c,d,e,f,y\n1,1,1,1,1,1,1\n",
       "6 factors: at most 5 (a two-level factorial)"},
      {"all equal", "a,y\n1,4\n1,4\n2,4\n2,4\n",
       "All readings are equal: there is no variation to analyse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Analyse(c.csv).problem, c.reason);
  }
}

TEST(AnalyseCommand, ArgumentsAndStatus) {
  // Both streams are shared by all calls below, so errors collects the messages and is searched
  // for a part, and out must still be empty after the last refusal.
  std::ostringstream out, errors;
  EXPECT_EQ(AnalyseCommand({"--frobnicate"}, out, errors), 2);
  EXPECT_NE(errors.str().find("unknown or repeated argument --frobnicate"), std::string::npos);
  // The level is refused while the arguments are read, before the file is opened, so X.CSV need
  // not exist.
  EXPECT_EQ(AnalyseCommand({"--analyse", "X.CSV", "--level", "7"}, out, errors), 2);
  EXPECT_NE(errors.str().find("--level takes 0.1, 1, 5, 10 or 25, not 7"), std::string::npos);
  EXPECT_EQ(AnalyseCommand({"--level", "5"}, out, errors), 2);
  EXPECT_EQ(AnalyseCommand({"--analyse"}, out, errors), 2);
  EXPECT_EQ(AnalyseCommand({"--analyse", "/nonexistent/X.CSV"}, out, errors), 2);
  EXPECT_NE(errors.str().find("cannot read /nonexistent/X.CSV"), std::string::npos);
  EXPECT_TRUE(out.str().empty());
}

TEST(WriteAnovaCsv, RowsAndEmptyCells) {
  // The group means are 1.5, 4 and 7.5 about a grand mean of 26/6. Within the groups the squares
  // are 0.5 + 2 + 0.5 = 3 on 3 degrees of freedom, so the error mean square is 1 and F equals the
  // mean square of the factor.
  AnovaTable t = OneWayAnova("a,b", {{1, 2}, {3, 5}, {7, 8}});
  std::ostringstream out;
  WriteAnovaCsv(out, t, 0);
  // The comma in the name forces quotes. ERROR leaves f and p empty, and TOTAL leaves ms empty as
  // well.
  EXPECT_EQ(out.str(),
            "source,df,ss,ms,f,p\n"
            "\"a,b\",2,36.33333333,18.16666667,18.16666667,0.02106399549\n"
            "ERROR,3,3,1,,\n"
            "TOTAL,5,39.33333333,,,\n");
}

}  // namespace
}  // namespace suite::factors
