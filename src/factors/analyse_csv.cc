/*
 * Turns the CSV text of an experiment into an analysis of variance and writes the result as CSV.
 * AnalyseCommand checks the arguments, reads the file, has it parsed into names, level texts and
 * readings, and passes these on to AnalyseExperiment, which picks the design from the number of
 * factors, their levels and how the readings fill the combinations. Refusals travel as a reason
 * string from the parser and as the table's problem from the analysis, and the command turns both
 * into status 2. The table is written after all steps have succeeded, so a failed run puts nothing
 * on the output stream.
 */
#include "factors/analyse_csv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "factors/anova_tables.h"
#include "platform/core/error.h"

namespace suite::factors {
namespace {

// Strips blanks and tabs only. A text of nothing else gives an empty string, which the parser
// relies on to skip blank lines.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// One line of CSV split into cells; false for a quote left open.
bool SplitCsvLine(const std::string& line, std::vector<std::string>& cells) {
  // The caller reuses one vector for all lines, so the cells of the line before must go first.
  cells.clear();
  std::string cell;
  // quoted says that the scan is inside quotes now; wasQuoted stays set until the comma, so that a
  // quoted cell keeps its blanks while a plain one is trimmed.
  bool quoted = false, wasQuoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A doubled quote stands for one: "a""b" in quotes gives a"b. This must be tested before the
      // closing quote, and the extra step of i skips the second quote of the pair.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = wasQuoted = true;
    } else if (c == ',') {
      cells.push_back(wasQuoted ? cell : Trim(cell));
      cell.clear();
      wasQuoted = false;
    } else {
      cell += c;
    }
  }
  // The text arrives line by line, so a quoted cell cannot run on into the next line.
  if (quoted) return false;
  // The last cell has no comma behind it to store it. A line ending in a comma therefore gives a
  // final empty cell.
  cells.push_back(wasQuoted ? cell : Trim(cell));
  return true;
}

// The whole text must be a finite number: "12x" fails because strtod stops early, and "inf", "nan"
// and "1e999" fail the finite test. value may be overwritten even when the result is false.
bool ReadDouble(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// The distinct texts of column c in the order met, with the smaller number first when the column
// holds exactly two numbers.
std::vector<std::string> LevelsOf(const CsvExperiment& e, size_t c) {
  // Levels are compared as texts, so "1" and "1.0" are two different levels.
  std::vector<std::string> levels;
  for (const auto& row : e.levels)
    if (std::find(levels.begin(), levels.end(), row[c]) == levels.end()) levels.push_back(row[c]);
  // With any other count the order met is kept; low and high matter to the two-level factorial
  // alone.
  if (levels.size() != 2) return levels;
  double x = 0, y = 0;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Lower case serves the comparison only; the levels returned keep their spelling.
  const std::string first = lower(levels[0]), second = lower(levels[1]);
  const bool numbers = ReadDouble(levels[0], x) && ReadDouble(levels[1], y);
  // A column that meets 5 first and then -5 is swapped to -5, 5, so that index 0 is the low level.
  // "+" and "-" need their own test because neither reads as a number.
  if ((numbers && y < x) || (first == "+" && second == "-") ||
      (first == "high" && second == "low") || (first == "hi" && second == "lo"))
    std::swap(levels[0], levels[1]);
  return levels;
}

// Gives levels.size() for a text not found. The callers look up texts of the same column the
// levels came from, so the index is valid there.
size_t IndexOf(const std::vector<std::string>& levels, const std::string& text) {
  return static_cast<size_t>(std::find(levels.begin(), levels.end(), text) - levels.begin());
}

AnovaTable Refusal(std::string reason) {
  AnovaTable t;
  t.problem = std::move(reason);
  return t;
}

// Ten significant digits, without trailing zeros: 3 is written as "3" and 109/3 as "36.33333333".
std::string Number(double x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10g", x);
  return buffer;
}

}  // namespace

bool ParseExperimentCsv(const std::string& text, CsvExperiment& e, std::string& reason) {
  // Clears what an earlier call left. After a refusal the experiment may still hold the rows read
  // before the bad line.
  e = CsvExperiment{};
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> cells;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines are skipped, so the number in a message is the line's place in
    // the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trim(line).empty()) continue;
    if (!SplitCsvLine(line, cells)) {
      reason = "line " + std::to_string(number) + ": a quote is not closed";
      return false;
    }
    // The first line that is not blank gives the names. It has at least two cells, so names is not
    // empty afterwards and later lines are taken as readings.
    if (e.names.empty()) {
      if (cells.size() < 2) {
        reason = "line " + std::to_string(number) +
                 ": the first row names at least one factor and the response";
        return false;
      }
      e.names = cells;
      continue;
    }
    if (cells.size() != e.names.size()) {
      reason = "line " + std::to_string(number) + ": " + std::to_string(cells.size()) +
               " cells, the first row names " + std::to_string(e.names.size());
      return false;
    }
    double value = 0;
    if (!ReadDouble(cells.back(), value)) {
      reason = "line " + std::to_string(number) + ": the response \"" + cells.back() +
               "\" is not a number";
      return false;
    }
    // The response is taken off once its value is known, which leaves the factor cells for the
    // check below.
    cells.pop_back();
    for (const auto& c : cells)
      if (c.empty()) {
        reason = "line " + std::to_string(number) + ": a factor's level is empty";
        return false;
      }
    // Both vectors grow together and only after all checks, so row i of levels belongs to response
    // i.
    e.levels.push_back(cells);
    e.response.push_back(value);
  }
  if (e.names.empty()) {
    reason = "the file holds no table";
    return false;
  }
  if (e.response.empty()) {
    reason = "the file holds no readings";
    return false;
  }
  return true;
}

AnovaTable AnalyseExperiment(const CsvExperiment& e) {
  // Needs an experiment that ParseExperimentCsv accepted: with no names this would wrap round, and
  // with no readings cells.begin() below would have nothing to point at.
  const size_t factors = e.names.size() - 1;
  std::vector<std::vector<std::string>> levels;
  for (size_t c = 0; c < factors; ++c) levels.push_back(LevelsOf(e, c));
  if (factors == 1) {
    std::vector<std::vector<double>> groups(levels[0].size());
    for (size_t i = 0; i < e.response.size(); ++i)
      groups[IndexOf(levels[0], e.levels[i][0])].push_back(e.response[i]);
    return OneWayAnova(e.names[0], groups, levels[0]);
  }
  // Tested before the combinations are counted, so at most five level counts are multiplied.
  if (factors > kMaxFactorialFactors)
    return Refusal(std::to_string(factors) + " factors: at most 5 (a two-level factorial)");
  // Readings per combination of levels.
  std::map<std::vector<size_t>, std::vector<double>> cells;
  for (size_t i = 0; i < e.response.size(); ++i) {
    std::vector<size_t> key;
    for (size_t c = 0; c < factors; ++c) key.push_back(IndexOf(levels[c], e.levels[i][c]));
    cells[key].push_back(e.response[i]);
  }
  size_t combinations = 1;
  for (const auto& l : levels) combinations *= l.size();
  size_t replicates = cells.begin()->second.size();
  // The map holds only combinations that occur. Two factors with 2 and 3 levels need 6 entries,
  // and 5 mean that one has no readings.
  bool balanced = cells.size() == combinations;
  for (const auto& [key, readings] : cells) balanced = balanced && readings.size() == replicates;
  bool twoLevels = true;
  for (const auto& l : levels) twoLevels = twoLevels && l.size() == 2;

  // Two factors of two levels each go on to the factorial, even when replicated.
  if (factors == 2 && balanced && replicates >= 2 && !twoLevels) {
    std::vector<std::vector<double>> table;
    // The second factor runs fastest, as TwoWayAnova expects: cell (i, j) is at i times the second
    // factor's level count, plus j.
    for (size_t i = 0; i < levels[0].size(); ++i)
      for (size_t j = 0; j < levels[1].size(); ++j) table.push_back(cells[{i, j}]);
    return TwoWayAnova(e.names[0], e.names[1], static_cast<int>(levels[0].size()),
                       static_cast<int>(levels[1].size()), table, levels[0], levels[1]);
  }
  if (!twoLevels) {
    if (factors == 2) {
      if (!balanced)
        return Refusal(
            "two factors: every combination of levels needs the same number of "
            "readings, two or more");
      // The cells are balanced here, so the branch above was missed for having one reading per
      // cell.
      return Refusal("two factors: a two-way analysis needs two or more readings in every cell");
    }
    // At least one factor does not have two levels, so this loop returns with the first of them.
    for (size_t c = 0; c < factors; ++c)
      if (levels[c].size() != 2)
        return Refusal(std::to_string(factors) + " factors: \"" + e.names[c] + "\" has " +
                       std::to_string(levels[c].size()) +
                       " levels; a two-level factorial needs two each");
  }
  if (!balanced) {
    if (cells.size() != combinations)
      return Refusal("a two-level factorial of " + std::to_string(factors) + " factors needs " +
                     std::to_string(combinations) + " runs, the file has " +
                     std::to_string(cells.size()));
    return Refusal("a two-level factorial needs the same number of readings in every run");
  }
  // Standard order: factor j at its high level when bit j of the run is set.
  const int k = static_cast<int>(factors);
  std::vector<std::vector<double>> runs(static_cast<size_t>(1) << k);
  for (const auto& [key, readings] : cells) {
    size_t run = 0;
    // Level indexes are 0 or 1 here. The key {1, 0, 1} gives 1 + 4 = run 5, the first and third
    // factors high.
    for (int j = 0; j < k; ++j) run |= key[j] << j;
    runs[run] = readings;
  }
  // Replicates supply the error term themselves. Without them pooling starts at order k, which
  // takes in the one interaction of all factors: for three factors, one degree of freedom.
  AnovaTable t = FactorialAnova(k, runs, replicates >= 2 ? 0 : k);
  // The sources by the columns' names: "temp", "temp*time", ... (the effects keep their letters).
  for (AnovaRow& r : t.rows) {
    // Only effect rows have sources made of factor letters; "AC" becomes the first and third names
    // joined by "*". ERROR and TOTAL must stay out, as their letters would index past the names.
    if (r.kind != RowKind::kSource) continue;
    std::string named;
    for (char letter : r.source) named += (named.empty() ? "" : "*") + e.names[letter - 'A'];
    r.source = named;
  }
  return t;
}

void WriteAnovaCsv(std::ostream& out, const AnovaTable& table, int levelChoice) {
  out << "source,df,ss,ms,f,p" << (levelChoice != 0 ? ",f_table,decision" : "") << "\n";
  for (const AnovaRow& r : table.rows) {
    std::string source = r.source;
    // A name with a comma or a quote is put in quotes with inner quotes doubled, so that the
    // columns after it stay in place.
    if (source.find_first_of(",\"") != std::string::npos) {
      std::string quoted = "\"";
      for (char c : source) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      source = quoted + "\"";
    }
    out << source << "," << r.df << "," << Number(r.ss) << ",";
    if (r.kind != RowKind::kTotal) out << Number(r.ms);
    out << ",";
    // An untested row still writes the comma between f and p, which keeps the number of columns
    // the same in all rows.
    if (r.tested)
      out << Number(r.f) << "," << Number(r.p);
    else
      out << ",";
    if (levelChoice != 0) {
      out << ",";
      if (r.tested)
        out << Number(r.fTable) << "," << DecisionText(r);
      else
        out << ",";
    }
    out << "\n";
  }
}

int AnalyseCommand(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& errors) {
  std::string path;
  int levelChoice = 0;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // An option at the very end has no value, so it falls through to the refusal below, as does a
    // second --analyse.
    if (a == "--analyse" && path.empty() && i + 1 < arguments.size()) {
      path = arguments[++i];
    } else if (a == "--level" && levelChoice == 0 && i + 1 < arguments.size()) {
      levelChoice = LevelChoiceOf(arguments[++i]);
      if (levelChoice == 0) {
        errors << "FACTORS: --level takes 0.1, 1, 5, 10 or 25, not " << arguments[i] << "\n";
        return 2;
      }
    } else {
      errors << "FACTORS: unknown or repeated argument " << a
             << " (FACTORS --analyse FILE.CSV [--level 5])\n";
      return 2;
    }
  }
  if (path.empty()) {
    errors << "FACTORS: --level goes with --analyse FILE.CSV\n";
    return 2;
  }
  // Binary mode leaves carriage returns in the text; the parser drops them at the line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors << "FACTORS: cannot read " << path << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  CsvExperiment experiment;
  std::string reason;
  if (!ParseExperimentCsv(text.str(), experiment, reason)) {
    errors << "FACTORS: " << path << ": " << reason << "\n";
    return 2;
  }
  AnovaTable table = AnalyseExperiment(experiment);
  if (!table.problem.empty()) {
    errors << "FACTORS: " << path << ": " << table.problem << "\n";
    return 2;
  }
  // The critical values are looked up only when a level was asked for, so a plain analysis does
  // not depend on F-TABLE.
  if (levelChoice != 0) {
    int err = Trap([&] { AddCriticalValues(table, levelChoice); });
    if (err != 0) {
      errors << "FACTORS: " << FileErrorNote(err, "F-TABLE") << "\n";
      return 2;
    }
  }
  WriteAnovaCsv(out, table, levelChoice);
  return 0;
}

}  // namespace suite::factors
