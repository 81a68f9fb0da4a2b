/*
 * Puts the rule findings of a block's charts on a screen page, on paper and into CSV. The page and
 * the print both read s.findings and s.findingsNote, so a chart must have filled them before
 * ShowFindingsPage is called, and both build their lines with FindingLine. The CSV needs no screen
 * state: a function handed in works the findings out of the block, inside a wrapper that turns a
 * division by zero into a refusal.
 */
#include "spcview/findings.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "charts/chart_errors.h"
#include "charts/data_kind.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "platform/terminal/keys.h"
#include "spcview/attribute_screen.h"
#include "spcview/screen_charts.h"
#include "spcview/spcview.h"

namespace suite {
namespace {

// Findings take rows 5 to 22, between the column heads on row 3 and the key line on row 24; a
// larger count would run into the key line.
constexpr int kLinesPerPage = 18;
constexpr int kFirstLineRow = 5;

const char* SetName(RuleSet set) {
  switch (set) {
    case RuleSet::kWeco:
      return "WECO";
    case RuleSet::kNelson:
      return "NELSON";
    case RuleSet::kSuite:
      break;
  }
  return "SUITE";
}

// Adds blanks but cuts nothing: a longer text stays whole and moves the columns after it to the
// right.
std::string Padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// 12 in a width of 7 gets five blanks. A number wider than its column gets none; without the max a
// negative count would become a huge size_t.
std::string RightAligned(int value, int width) {
  std::string text = std::to_string(value);
  return std::string(static_cast<size_t>(std::max<int>(0, width - int(text.size()))), ' ') + text;
}

std::string Heading(const SpcviewState& s) {
  return std::string("FINDINGS  -  RULE SET: ") + SetName(RuleSetOf(s.block));
}

// The column heads over the lines of FindingLine.
const std::string kColumns =
    "CHART " + std::string("RULE") + std::string(28, ' ') + "  FIRST" + "    LAST" + "   VALUE";

// Rounds up: 18 findings give 35 / 18 = 1 page, 19 give 36 / 18 = 2. No findings still make one
// page, which carries the note.
int PageCount(const SpcviewState& s) {
  const int n = static_cast<int>(s.findings.size());
  return std::max(1, (n + kLinesPerPage - 1) / kLinesPerPage);
}

// `page` counts from 0, so page 1 starts at finding 18 and is headed PAGE 2.
void DrawPage(Terminal& t, const SpcviewState& s, int page) {
  t.Cls();
  t.PrintAt(1, 2, Heading(s));
  t.PrintAt(1, 66, "PAGE " + std::to_string(page + 1) + " OF " + std::to_string(PageCount(s)));
  t.PrintAt(3, 2, kColumns);
  if (s.findings.empty()) {
    t.PrintAt(kFirstLineRow, 2, s.findingsNote.empty() ? "NO FINDINGS" : s.findingsNote);
  }
  const size_t first = static_cast<size_t>(page) * kLinesPerPage;
  for (size_t k = first; k < s.findings.size() && k < first + kLinesPerPage; ++k)
    t.PrintAt(kFirstLineRow + static_cast<int>(k - first), 2, FindingLine(s, s.findings[k]));
  t.PrintAt(24, 2, "<PGDN> NEXT PAGE  <PGUP> PREVIOUS PAGE  <P> PRINT  <F2> BACK TO THE CHART");
  t.Present();
}

}  // namespace

// DrawPairedCharts makes the same PairedFindings call for the screen, so a change to how the two
// charts are judged belongs in both.
std::vector<RuleFinding> XbarRFindings(const ChartDataSet& block, const XbarRLimits& limits) {
  const RuleChart upper = UpperRuleChart(block, limits), lower = LowerRuleChart(block, limits);
  return PairedFindings(RuleSetOf(block), limits, upper, &lower);
}

std::vector<RuleFinding> IndividualsFindings(const ChartDataSet& block,
                                             const IndividualLimits& limits) {
  return ChartFindings(RuleSetOf(block), IndividualsRuleChart(block, limits));
}

std::vector<RuleFinding> ReportFindings(const ChartDataSet& block) {
  if (InfoOf(block).attribute) return AttributeBlockFindings(block);
  const XbarRLimits limits = ComputeXbarRLimits(block);
  // Scales without height, as when every plotted average and both limits are one value, are raised
  // here as a division by zero, which RefusingDivisionByZero turns into a refusal.
  if (!AutomaticScalesHaveHeight(block, limits)) RaiseError(kErrDivisionByZero, "chart scale");
  std::vector<RuleFinding> all = XbarRFindings(block, limits);
  std::vector<RuleFinding> individuals = IndividualsFindings(block, ComputeIndividualLimits(block));
  all.insert(all.end(), individuals.begin(), individuals.end());
  return all;
}

// The widths 6, 32, 7 and 8 and the three blanks match kColumns; change them together. A finding
// holds places within the block, which StudySampleNumber turns into the study's numbers.
std::string FindingLine(const SpcviewState& s, const RuleFinding& f) {
  return Padded(f.chart, 6) + Padded(f.text, 32) +
         RightAligned(StudySampleNumber(s.block, f.first), 7) +
         RightAligned(StudySampleNumber(s.block, f.last), 8) + "   " +
         FormatUsing(s.valueTemplate, f.value);
}

// The list is not cut at kLinesPerPage: all findings follow one heading, and the one form feed
// comes after the last.
std::string FindingsText(const SpcviewState& s) {
  const ChartDataSet& b = s.block;
  std::string out = Heading(s) + "\r\n";
  if (!b.ReportTitle.empty()) out += b.ReportTitle + "\r\n";
  // What the findings are of, so that a printed page can be filed on its own.
  out += "STUDY NO.:" + PrintedNumber(b.StudyNo) + "  PART #: " + b.PartNo +
         "  CHAR.MEASURED: " + b.CharMeasured + "\r\n";
  out += "SAMPLES: NO." + PrintedNumber(b.FirstSampleNo) + " TO NO." +
         PrintedNumber(b.LastSampleNo) + "  DATE: " + DateText() + "\r\n";
  out += "\r\n" + kColumns + "\r\n";
  if (s.findings.empty()) out += (s.findingsNote.empty() ? "NO FINDINGS" : s.findingsNote) + "\r\n";
  for (const RuleFinding& f : s.findings) out += FindingLine(s, f) + "\r\n";
  return out + "\f";
}

void ShowFindingsPage(Terminal& t, SpcviewState& s) {
  // The chart as it shows, text and pixels, to put back on F2.
  const TextScreen savedText = t.screen();
  // Stays empty on a terminal without graphics, where only the text is put back. Both saves must
  // come before DrawPage, which clears the screen.
  std::optional<GraphicsScreen::SavedRect> savedPixels;
  if (GraphicsScreen* g = t.graphics())
    savedPixels = g->Save(0, 0, g->Width() - 1, g->Height() - 1);
  int page = 0;
  const int pages = PageCount(s);
  DrawPage(t, s, page);
  for (;;) {
    Key k = t.WaitKey();
    // Folds one-character keys so that p prints too. Extended keys are left alone, as their second
    // character is a scan code. The cast keeps negative values out of toupper, where they are
    // undefined.
    if (k.size() == 1) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
    if (k == "P") {
      PrintText(t, s, FindingsText(s));
      DrawPage(t, s, page);
    } else if (IsExtended(k) && k[1] == scan::kPgDn && page + 1 < pages) {
      DrawPage(t, s, ++page);
    } else if (IsExtended(k) && k[1] == scan::kPgUp && page > 0) {
      DrawPage(t, s, --page);
    } else if (IsExtended(k) && k[1] == scan::kF2) {
      break;
    }
  }
  // Clearing comes first, since it would wipe what the next lines put back.
  t.Cls();
  t.screen() = savedText;
  if (savedPixels) t.graphics()->Restore(*savedPixels);
  t.Present();
}

namespace {

// A point of a finding in the CSV: the study-wide sample number, and on the
// individual-measurements chart the reading's place in its sample after a point ("12.3").
std::string PointName(const ChartDataSet& block, int sample, int reading) {
  // A reading of 0 means the point is a whole sample, and the name is then the sample number
  // alone.
  std::string name = std::to_string(StudySampleNumber(block, sample));
  return reading > 0 ? name + "." + std::to_string(reading) : name;
}

// "  1.25 " gives "1.25"; a text that is empty or all blanks gives an empty one.
std::string Trimmed(const std::string& text) {
  const size_t a = text.find_first_not_of(' ');
  return a == std::string::npos ? std::string()
                                : text.substr(a, text.find_last_not_of(' ') + 1 - a);
}

}  // namespace

std::string FindingsCsvText(const ChartDataSet& block, const std::vector<RuleFinding>& findings) {
  const RuleSet set = RuleSetOf(block);
  const std::string valueTemplate = ValueTemplate(block);
  std::string out = "chart,rule,first,last,value\n";
  // Holds whole lines, so two findings count as the same when their values differ only in digits
  // the template does not show. The first one keeps its place.
  std::set<std::string> written;
  for (const RuleFinding& f : findings) {
    std::string line = f.chart + "," + RuleName(set, f) + "," +
                       PointName(block, f.first, f.firstReading) + "," +
                       PointName(block, f.last, f.lastReading) + "," +
                       Trimmed(FormatUsing(valueTemplate, f.value)) + "\n";
    if (written.insert(line).second) out += line;
  }
  return out;
}

ScriptOutput RefusingDivisionByZero(std::function<std::string(const ChartDataSet& block)> text) {
  // `text` is captured by value because the returned function outlives this call.
  return [text](const ChartDataSet& block, std::string& out, std::string& why) {
    try {
      out = text(block);
    } catch (const RunError& e) {
      // Other run errors are passed on unchanged; only a division by zero becomes a reason in
      // `why`.
      if (!IsDivisionError(e.code())) throw;
      why = std::string(kDivisionByZeroText);
      return false;
    }
    return true;
  };
}

std::optional<int> WriteFindingsIfAsked(int argc, char** argv, ChartBlockCheck problem,
                                        FindingsOf findings) {
  // The findings are worked out inside the wrapped function, so that an error raised by the limits
  // or by ReportFindings is caught there.
  return RunScriptOption(argc, argv, "--findings", problem,
                         RefusingDivisionByZero([findings](const ChartDataSet& block) {
                           return FindingsCsvText(block, findings(block));
                         }));
}

}  // namespace suite
