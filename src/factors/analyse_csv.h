// FACTORS --analyse: a CSV file of one experiment (a column per factor, the last column the
// response, the first row the column names) analysed by the design its rows make, and the
// analysis table written as CSV.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "factors/anova.h"

namespace suite::factors {

struct CsvExperiment {
  std::vector<std::string> names;                // the columns' names, the response's last
  std::vector<std::vector<std::string>> levels;  // per row, the factors' texts
  std::vector<double> response;                  // per row
};

// Reads the CSV text (commas, double quotes around a cell that holds them, blank lines skipped).
// False with the reason ("line 4: the response is not a number") when it is not such a table.
bool ParseExperimentCsv(const std::string& text, CsvExperiment& experiment, std::string& reason);

// The design the rows make, and its analysis; the table's problem says why there is none. One
// factor: one-way. Two factors with the same number (two or more) of readings in every cell:
// two-way. Two to five factors of two levels each, every combination the same number of times:
// a two-level factorial; the low level is the smaller of two numbers, "-" before "+", "low" (or
// "lo") before "high" ("hi") in any case, else the text met first.
// An unreplicated factorial pools its highest-order interaction as error; its sources are named by
// the columns, interactions joined with "*" ("temp*time").
AnovaTable AnalyseExperiment(const CsvExperiment& experiment);

// The table as CSV: "source,df,ss,ms,f,p", one line per row (error and total included; cells
// that do not apply are empty). With a level choice (1 to 5) two more columns, the critical value
// from F-TABLE and the decision.
void WriteAnovaCsv(std::ostream& out, const AnovaTable& table, int levelChoice);

// The whole command: returns the exit status (0, or 2 with the reason on `errors`).
int AnalyseCommand(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& errors);

}  // namespace suite::factors
