/*
 * Turns an analysis into fixed-width text and wraps that text in the printed report. AnalysisLines
 * builds the lines from the design and the finished table, and FactorsReportText prints the
 * heading, process section and readings before passing those same lines to a local printer. The
 * statistics arrive already computed; here they are only rounded, padded and labelled. The small
 * helpers pad each cell to its column, so the widths in the heading lines and in the data rows
 * must be changed together.
 */
#include "factors/factors_report.h"

#include <cmath>
#include <cstdio>

#include "factors/anova_tables.h"
#include "platform/core/print_using.h"
#include "workbench/report.h"

namespace suite::factors {
namespace {

// Cuts as well as pads: a label longer than `width` loses its end, so the columns after it stay in
// place.
std::string Left(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Never cuts: text wider than the column is returned whole and pushes the rest of the line to the
// right.
std::string Right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Whole(int n, int width) {
  return Right(std::to_string(n), static_cast<size_t>(width));
}

// Anything below 0.0001 is shown as a bound, since four decimals could print it as 0.0000. The
// bound has 7 characters, so the table's 8-wide column keeps a blank before it.
std::string PValue(double p, int width) {
  if (p < 0.0001) return Right("<0.0001", static_cast<size_t>(width));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", p);
  return Right(buffer, static_cast<size_t>(width));
}

}  // namespace

// Drops significant digits until the text fits. With width 10, -0.000123456789 takes 13 characters
// at 7 digits and fits at 4, as -0.0001235. If one digit is still too wide, that text is returned
// overlong.
std::string FittedNumber(double x, int width) {
  char buffer[64];
  for (int digits = 7; digits >= 1; --digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
    if (static_cast<int>(std::string(buffer).size()) <= width) break;
  }
  return Right(buffer, static_cast<size_t>(width));
}

std::vector<std::string> AnalysisLines(const FactorsDesign& d, const AnovaTable& t) {
  std::vector<std::string> lines;
  std::string design = "DESIGN: " + DesignName(d);
  if (d.kind == static_cast<int16_t>(DesignKind::kOneWay))
    design += ", " + FactorName(d, 0) + " AT " + std::to_string(d.levelsA) + " LEVELS";
  if (d.kind == static_cast<int16_t>(DesignKind::kTwoWay))
    design += ", " + FactorName(d, 0) + " " + std::to_string(d.levelsA) + " x " + FactorName(d, 1) +
              " " + std::to_string(d.levelsB);
  lines.push_back(design);
  if (d.kind == static_cast<int16_t>(DesignKind::kFactorial)) {
    // The names given to the factors' letters, when any were.
    std::string factors;
    for (int j = 0; j < d.factorialFactors; ++j)
      if (!d.names[j].empty())
        factors += std::string(factors.empty() ? "FACTORS: " : ", ") + static_cast<char>('A' + j) +
                   " = " + d.names[j];
    if (!factors.empty()) lines.push_back(factors);
  }
  // The 12 only limits the grand mean's size here; its left padding is stripped so that the number
  // follows the equals sign directly.
  lines.push_back(
      "SIGNIFICANCE LEVEL = " + LevelText(d.level) +
      "    OBSERVATIONS:" + Whole(t.observations, 4) + "    GRAND MEAN = " +
      FittedNumber(t.grandMean, 12).substr(FittedNumber(t.grandMean, 12).find_first_not_of(' ')));
  lines.push_back("");
  // The widths 11, 5, 10, 10, 9, 8 and 8 are those of the row cells below.
  lines.push_back(Left("SOURCE", 11) + Right("DF", 5) + Right("SS", 10) + Right("MS", 10) +
                  Right("F", 9) + Right("F TABLE", 8) + Right("P-VALUE", 8) + " DECISION");
  for (const AnovaRow& r : t.rows) {
    std::string line = Left(r.source, 11) + Whole(r.df, 5) + FittedNumber(r.ss, 10);
    // The total has no mean square, so ten blanks hold its column.
    line += r.kind == RowKind::kTotal ? std::string(10, ' ') : FittedNumber(r.ms, 10);
    if (r.tested) {
      line += FittedNumber(r.f, 9);
      // A table value that is not positive is left blank; the eight blanks match one space plus
      // the seven places of the picture.
      line += r.fTable > 0 ? " " + FormatUsing("####.##", r.fTable) : std::string(8, ' ');
      line += PValue(r.p, 8) + " " + DecisionText(r);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  if (!t.hasError) {
    lines.push_back("");
    lines.push_back("NO ERROR TERM: ONE READING PER RUN AND NOTHING POOLED; THE EFFECTS");
    lines.push_back("ARE NOT TESTED (POOL HIGH-ORDER INTERACTIONS ON THE DESIGN PAGE)");
  }
  lines.push_back("");
  lines.push_back("MEANS             N       MEAN");
  for (const GroupMean& m : t.levelMeans)
    lines.push_back(Left(m.label, 14) + Whole(m.count, 5) + FittedNumber(m.mean, 11));
  if (!t.cellMeans.empty()) {
    lines.push_back("");
    lines.push_back(d.kind == static_cast<int16_t>(DesignKind::kFactorial)
                        ? "RUN   LABEL       N       MEAN"
                        : "CELL              N       MEAN");
    for (size_t i = 0; i < t.cellMeans.size(); ++i) {
      const GroupMean& m = t.cellMeans[i];
      // A factorial's run number takes 3 places and the gap 3 more, which leaves 8 of the 14 for
      // the run's label.
      const std::string label = d.kind == static_cast<int16_t>(DesignKind::kFactorial)
                                    ? Whole(static_cast<int>(i) + 1, 3) + "   " + m.label
                                    : m.label;
      lines.push_back(Left(label, 14) + Whole(m.count, 5) + FittedNumber(m.mean, 11));
    }
  }
  if (!t.effects.empty()) {
    lines.push_back("");
    lines.push_back("EFFECT      ESTIMATE         SS");
    for (const Effect& e : t.effects) {
      std::string line = Left(e.name, 8) + FittedNumber(e.estimate, 12) + FittedNumber(e.ss, 11);
      if (e.pooled) line += "  POOLED AS ERROR";
      lines.push_back(line);
    }
  }
  return lines;
}

std::string FactorsReportText(const std::string& heading, const FactorsExperiment& e,
                              const AnovaTable& t) {
  ReportPrinter out;
  out.EmptyLines(1);
  out.Line(ReportCentreColumn(static_cast<int>(heading.size())), heading);
  PrintTitleBox(out, kReportTitle, true);
  out.EmptyLines(2);
  PrintProcessSection(out, e.info);
  out.EmptyLines(2);
  out.Line(6, std::string(70, '-'));
  const FactorsDesign& d = e.design;
  const int groups = GroupCount(d);
  for (int g = 0; g < groups; ++g) {
    const Sample& s = e.groups[g];
    out.Write(6, GroupTitle(d, g));
    out.Line(24, "READINGS: " + std::to_string(s.count));
    // Five readings go on a line, at columns 6, 18, 30, 42 and 54. Reading 7 gives k = 2 and so
    // column 18 of the second line.
    for (int i = 1; i <= s.count && i <= kMaxReadings; ++i) {
      const int k = (i - 1) % 5 + 1;
      out.Write(12 * k - 6, FormatUsing("##)  ", static_cast<float>(i)));
      out.Write(s.readings[i - 1]);
      if (k == 5) out.EndLine();
    }
    // Ends a partly filled last line; a full line of five was already ended in the loop, and a
    // group without readings printed none.
    if (s.count % 5 != 0) out.EndLine();
  }
  out.EmptyLines(2);
  out.Line(6, std::string(70, '-'));
  for (const std::string& line : AnalysisLines(d, t)) {
    if (line.empty())
      out.EndLine();
    else
      out.Line(2, line);
  }
  // Untested rows are left out, whatever their significant flag holds.
  std::string significant;
  for (const AnovaRow& r : t.rows)
    if (r.tested && r.significant) significant += (significant.empty() ? "" : ", ") + r.source;
  out.EmptyLines(1);
  // A box as wide as the page allows; many sources are counted instead of named.
  if (significant.size() > 56) {
    int count = 0;
    for (const AnovaRow& r : t.rows) count += r.tested && r.significant;
    significant = std::to_string(count) + " SOURCES (SEE THE TABLE)";
  }
  // Without an error term no box is printed, since "no source significant" would suggest that
  // tests had been made.
  if (t.hasError)
    PrintTitleBox(
        out, significant.empty() ? "NO SOURCE SIGNIFICANT" : "SIGNIFICANT: " + significant, false);
  out.FormFeed();
  return out.Text();
}

}  // namespace suite::factors
