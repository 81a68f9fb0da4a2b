/*
 * Shows and prints a chart block's data as tables, one kind for samples and one for single
 * readings. ShowSampleTable and ShowReadingTable run the screen: they draw a page, wait for a key,
 * and either turn the page, call the caller's print function or leave. SampleTableText and
 * ReadingTableText build the paper version as one string in a ReportPrinter. For samples, both the
 * screen and the paper path branch on whether the block holds attribute data. The block and the
 * action codes come in through a DataTableContext and are not changed here.
 */
#include "spcview/data_table.h"

#include <algorithm>
#include <string>

#include "charts/attribute_chart.h"
#include "charts/data_kind.h"
#include "charts/display_flags.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "platform/files/report_printer.h"
#include "platform/terminal/keys.h"

namespace suite {
namespace {

// A sample takes two screen rows from row 7 on, so seven fill rows 7 to 20 and stay clear of the
// key hints from row 23. The page loops find their first sample with a literal 6, which is this
// number less one and must change with it.
constexpr int kSamplesPerPage = 7;
// At six readings a row, 100 of them reach from row 3 to row 19 of the screen.
constexpr int kReadingsPerPage = 100;
constexpr int kPrintWidth = 130;

std::string Value(const DataTableContext& c, float v) {
  return FormatUsing(c.valueTemplate, v);
}

// A measurement as the tables show it: the value, or "SKIP" for the not-given marker.
std::string Measurement(const DataTableContext& c, float v) {
  return IsNotGiven(v) ? std::string("SKIP") : Value(c, v);
}

// Either code is enough, as the measurement tables print the average's and the range's code
// together. The attribute tables test the average's code alone.
bool HasCodes(const DataTableContext& c, int i) {
  return !IsBlankField(c.codes.AvgActionCode[i]) || !IsBlankField(c.codes.RngActionCode[i]);
}

// Keeps the reading loops inside the Reading array whatever count the block carries: a negative
// count gives 0, one that is too large gives kMaxReadings.
int ReadingLimit(const ChartDataSet& block) {
  return std::clamp<int>(block.ActiveCount, 0, kMaxReadings);
}

// Lets callers mix texts and numbers in a braced list; FormatUsing is given a vector built from
// it.
std::string Fields(std::string_view tmpl, std::initializer_list<TemplateValue> values) {
  std::vector<TemplateValue> v(values);
  return FormatUsing(tmpl, v);
}

// The heading and part lines both printed tables begin with, up to the free header items.
void PrintHeading(ReportPrinter& out, const DataTableContext& c, std::string_view date) {
  const ChartDataSet& block = c.block;
  out.Control("\x0F");
  out.SetLineWidth(kPrintWidth);
  // Centres the title on 128 columns: 28 characters start at column 50. For a title of 130 the
  // formula gives -1, which the next line raises to column 1.
  int titleColumn = RoundToInt((128.0f - static_cast<float>(block.ReportTitle.size())) / 2.0f);
  out.Line(std::max(titleColumn, 1), block.ReportTitle);
  out.EmptyLines(3);
  out.Write(std::string(59, ' ') + "DATA TABLE");
  out.Write(110, "DATE: " + std::string(date));
  out.EndLine();
  out.EmptyLines(2);

  // With a nominal value the two limits are labelled as tolerances around it, without one as
  // specification limits. A limit that is not given is left out, but its line is still ended, so
  // the left-hand texts keep their places.
  const bool nominal = !IsNotGiven(block.Nominal);
  out.Write(5, "PART #: " + block.PartNo);
  if (nominal) out.Write(80, "SPECIFIED VALUE: " + Value(c, block.Nominal));
  out.EndLine();
  out.Write(5, "ID: " + block.Identification);
  if (!IsNotGiven(block.UpperTolerance))
    out.Write(80, (nominal ? "TOLERANCE +: " : "UPPER SPEC.: ") + Value(c, block.UpperTolerance));
  out.EndLine();
  out.Write(5, "CHAR.MEASURED: " + block.CharMeasured);
  if (!IsNotGiven(block.LowerTolerance))
    out.Write(80, (nominal ? "TOLERANCE -: " : "LOWER SPEC.: ") + Value(c, block.LowerTolerance));
  out.EndLine();
  out.Line(80, "UNITS OF MEAS.: " + block.Units);
  out.Write(5, "SAMPLES: ");
  out.Write(Fields("NO. #####  TO NO. #####", {static_cast<float>(block.FirstSampleNo),
                                               static_cast<float>(block.LastSampleNo)}));
  out.EndLine();
}

// The pointers avoid copying the strings. A blank label drops the item even when it has a value,
// and the fixed-width template fields keep the colons in line.
void PrintHeaderItems(ReportPrinter& out, const ChartDataSet& block) {
  const std::string* items[][2] = {{&block.HeaderLabel1, &block.HeaderValue1},
                                   {&block.HeaderLabel2, &block.HeaderValue2},
                                   {&block.HeaderLabel3, &block.HeaderValue3}};
  for (const auto& item : items) {
    if (IsBlankField(*item[0])) continue;
    out.Line(5, Fields("\\        \\: \\        \\", {*item[0], *item[1]}));
  }
}

// Ends the last row if it is still open; the table loops can leave it so. Every table that starts
// with PrintHeading must finish here, where the closing control code is sent after the form feed.
void PrintEnd(ReportPrinter& out) {
  if (out.Column() > 1) out.EndLine();
  out.FormFeed();
  out.Control("\x12");
}

// Attribute data: a count or a size as a whole number, a size with decimals (units of area or
// length, U data) with two.
std::string Amount(float v) {
  // A number is whole when it survives the trip through an integer: 12 prints with no decimals,
  // 2.5 as 2.50. Both templates are seven characters wide, so the columns stay aligned.
  const bool whole = v == static_cast<float>(static_cast<long long>(v));
  return FormatUsing(whole ? "#######" : "####.##", v);
}

// The size the samples share, or "VARIES".
std::string SharedSizeText(const ChartDataSet& block) {
  // The -1 means that no size has been seen yet. Skipped samples do not take part: sizes 50, 50
  // and 60 give VARIES, 50 and 50 give the number, and a block with nothing but skipped samples
  // gives an empty text.
  float size = -1;
  for (int i = 1; i <= SampleCountOf(block); ++i) {
    if (IsSkippedStatus(block.SampleStatus[i])) continue;
    const float n = block.Measurement[i][kAttributeSizeSlot];
    if (size >= 0 && n != size) return "VARIES";
    size = n;
  }
  return size < 0 ? std::string() : PrintedNumber(size);
}

// The printed table of attribute data: for each sample its number, date and time, COUNT, SIZE
// and the statistic the chart plots (or DELETED), the comment and the code below.
std::string AttributeTableText(const DataTableContext& c, std::string_view date) {
  const ChartDataSet& block = c.block;
  const std::string chart(DataKindText(DataKindOf(block)));
  ReportPrinter out;
  PrintHeading(out, c, date);
  out.Line(5, "SAMPLE SIZE: " + SharedSizeText(block));
  // A standard of zero or less counts as none and prints no line.
  if (block.CentreStandard > 0)
    out.Line(5, "STANDARD: " + FormatUsing(FineTemplate(block), block.CentreStandard));
  PrintHeaderItems(out, block);
  out.Line(80, block.PeriodFrom + " TO " + block.PeriodTo);
  out.EmptyLines(1);

  const std::string rule(kPrintWidth, '-');
  out.Line(1, rule);
  out.Write(1, "NO.  DATE         TIME");
  out.Write(40, "COUNT");
  out.Write(55, "SIZE");
  out.Write(100, chart);
  out.EndLine();
  out.Line(1, rule);
  // A sample's row is not ended explicitly unless a code follows it; the loop relies on the next
  // Write at a column further left to begin a new line.
  for (int i = 1; i <= SampleCountOf(block); ++i) {
    out.Write(1, Fields("###  \\         \\  \\   \\",
                        {static_cast<float>(i), block.SampleDate[i], block.SampleTime[i]}));
    const std::string& status = block.SampleStatus[i];
    if (!IsSkippedStatus(status)) {
      out.Write(38, Amount(block.Measurement[i][kAttributeCountSlot]));
      out.Write(52, Amount(block.Measurement[i][kAttributeSizeSlot]));
    }
    // DELETED replaces the statistic when the block shows deleted samples. When it does not, the
    // skipped test below decides between the value and a blank.
    if (IsDeletedStatus(status) && ShowsDeletedSamples(block)) {
      out.Write(100, "DELETED");
    } else if (!IsSkippedStatus(status)) {
      out.Write(100, Value(c, block.SampleAverage[i]));
    } else {
      // The blank brings the row out to column 100 like the others, so that the comment and the
      // code do not continue it.
      out.Write(100, " ");
    }
    if (!IsBlankField(block.SampleComment[i])) out.Write(5, block.SampleComment[i]);
    if (!IsBlankField(c.codes.AvgActionCode[i])) {
      out.Write(30, "Corrective Action Code: " + c.codes.AvgActionCode[i]);
      out.EndLine();
    }
  }
  PrintEnd(out);
  return out.Text();
}

// One screen page of attribute data, in the places of the sample table: the sample's line as
// there, the code after "COR. CODE:", COUNT and SIZE below it and the statistic (or DELETED) in
// the highlighted column headed with the chart's name.
void DrawAttributePage(Terminal& t, const DataTableContext& c, int page,
                       const std::function<void(int, int, std::string_view)>& highlighted) {
  const ChartDataSet& block = c.block;
  t.PrintAt(5, 5, "SAMPLE DATA");
  t.PrintAt(5, 30, "COUNT      SIZE");
  highlighted(5, 63, std::string(DataKindText(DataKindOf(block))));
  const int last = std::min(kSamplesPerPage * page, SampleCountOf(block));
  int row = 7;
  // Page 2 starts at 7 * 2 - 6 = 8 and ends at sample 14, or earlier if the samples run out.
  for (int i = kSamplesPerPage * page - 6; i <= last; ++i, row += 2) {
    t.PrintAt(row, 1, FormatUsing("###", static_cast<float>(i)));
    t.PrintAt(row, 5, block.SampleDate[i] + "/" + block.SampleTime[i]);
    t.PrintAt(row, 28, block.SampleComment[i]);
    if (!IsBlankField(c.codes.AvgActionCode[i]))
      t.PrintAt(row, 54, "COR. CODE: " + c.codes.AvgActionCode[i]);
    const std::string& status = block.SampleStatus[i];
    // The identifying line above is drawn for skipped samples too; only their count, size and
    // statistic are left out.
    if (IsSkippedStatus(status)) continue;
    t.PrintAt(row + 1, 28, Amount(block.Measurement[i][kAttributeCountSlot]));
    t.PrintAt(row + 1, 39, Amount(block.Measurement[i][kAttributeSizeSlot]));
    if (ShowsDeletedSamples(block) && IsDeletedStatus(status)) {
      highlighted(row, 63, "DELETED");
    } else {
      highlighted(row + 1, 63, Value(c, block.SampleAverage[i]));
    }
  }
}

// The rows of a page of measurement samples (below DrawSamplePage).
void DrawMeasurementRows(Terminal& t, const DataTableContext& c, int page,
                         const std::function<void(int, int, std::string_view)>& highlighted);

}  // namespace

std::string SampleTableText(const DataTableContext& c, std::string_view date) {
  const ChartDataSet& block = c.block;
  // Attribute blocks keep a count and a size in their measurement slots, not a subgroup of
  // readings, so they need a table of their own.
  if (InfoOf(block).attribute) return AttributeTableText(c, date);
  ReportPrinter out;
  PrintHeading(out, c, date);
  out.Line(5, "SAMPLE SIZE: " + PrintedNumber(block.SubgroupSize));
  PrintHeaderItems(out, block);
  out.Line(80, block.PeriodFrom + " TO " + block.PeriodTo);
  out.EmptyLines(1);

  const std::string rule(kPrintWidth, '-');
  out.Line(1, rule);
  out.Write(1, "NO.  DATE         TIME");
  out.Write(40, "MEASUREMENTS");
  out.Write(100, "AVERAGE");
  out.Write(118, "RANGE");
  out.EndLine();
  out.Write(30, "");
  for (int j = 1; j <= block.SubgroupSize; ++j)
    out.Write("X" + PrintedNumber(static_cast<int16_t>(j)) + std::string(6, ' '));
  out.EndLine();
  out.Line(1, rule);

  for (int i = 1; i <= SampleCountOf(block); ++i) {
    out.Write(1, Fields("###  \\         \\  \\   \\",
                        {static_cast<float>(i), block.SampleDate[i], block.SampleTime[i]}));
    // Readings stand ten columns apart, the first at column 30 and the fifth at column 70.
    for (int j = 1; j <= block.SubgroupSize; ++j)
      out.Write(10 * j + 20, Measurement(c, block.Measurement[i][j]));
    const std::string& status = block.SampleStatus[i];
    // The readings above are printed whatever the status; it affects the average and range columns
    // alone.
    if (IsDeletedStatus(status) && ShowsDeletedSamples(block)) {
      out.Write(100, "DELETED");
    } else if (!IsSkippedStatus(status)) {
      out.Write(100, Value(c, block.SampleAverage[i]));
      out.Write(118, Value(c, block.SampleRange[i]));
    } else {
      out.Write(100, " ");
    }
    if (!IsBlankField(block.SampleComment[i])) out.Write(5, block.SampleComment[i]);
    if (HasCodes(c, i)) {
      out.Write(30, "Corrective Action Code: AVG: " + c.codes.AvgActionCode[i] +
                        " RNG: " + c.codes.RngActionCode[i]);
      out.EndLine();
    }
  }
  PrintEnd(out);
  return out.Text();
}

// The single-reading table takes its study date and comment from sample slot 1 and has no
// statistics columns.
std::string ReadingTableText(const DataTableContext& c, std::string_view date) {
  const ChartDataSet& block = c.block;
  ReportPrinter out;
  PrintHeading(out, c, date);
  PrintHeaderItems(out, block);
  out.Write(5, "STUDY DATE: " + block.SampleDate[1]);
  out.Write(5, "COMMENT: " + block.SampleComment[1]);
  out.EndLine();
  out.Line(5, std::string(125, '-'));

  const int n = ReadingLimit(block);
  // Ten readings make a line. The label is written before the first of them and stops at the last
  // reading: with 25 readings the third line is headed 21 - 25. A short last line is left open for
  // PrintEnd to close.
  for (int m = 1; m <= n; ++m) {
    const int q = (m - 1) % 10;
    if (q == 0)
      out.Write(8, Fields("#### - ####:",
                          {static_cast<float>(m), static_cast<float>(std::min(m + 9, n))}));
    out.Write(10 * q + 23, Value(c, block.Reading[m]));
    if (q == 9) out.EndLine();
  }
  PrintEnd(out);
  return out.Text();
}

// Rounds up, with at least one page: 14 samples give 2 pages, 15 give 3, and an empty block still
// gives 1.
int SamplePageCount(const ChartDataSet& block) {
  return std::max(1, (SampleCountOf(block) + kSamplesPerPage - 1) / kSamplesPerPage);
}

// Counts from the last reading, so 100 readings fit one page and 101 need two. No readings count
// as one, which gives a single empty page.
int ReadingPageCount(const ChartDataSet& block) {
  return (std::max(ReadingLimit(block), 1) - 1) / kReadingsPerPage + 1;
}

// Draws the frame common to both kinds of sample data and hands the rows to the page function of
// the block's kind. Page numbers start at 1.
void DrawSamplePage(Terminal& t, const DataTableContext& c, int page) {
  const ChartDataSet& block = c.block;
  const bool highlight = c.colours.colourAdapter && c.colours.highlight;
  // Sets the highlight colours for one text and returns to the normal ones at once, so callers
  // need not restore anything. Without a colour adapter or with highlighting off it is a plain
  // PrintAt.
  auto highlighted = [&](int row, int col, std::string_view text) {
    if (highlight) t.Colour(colour::kCyan, colour::kBlue);
    t.PrintAt(row, col, text);
    if (highlight) UseNormalColours(t, c.colours);
  };
  t.Cls();
  t.PrintAt(1, 35, "DATA TABLE");
  t.PrintAt(3, 1, "P/N: " + block.PartNo);
  t.PrintAt(3, 31, "ID: " + block.Identification);
  t.PrintAt(3, 51, "C/M: " + block.CharMeasured);
  if (InfoOf(block).attribute) {
    DrawAttributePage(t, c, page, highlighted);
  } else {
    DrawMeasurementRows(t, c, page, highlighted);
  }
  t.PrintAt(25, 40, "F2 TO EXIT");
  t.PrintAt(23, 9,
            page < SamplePageCount(block) ? "F3 TO SEE REST OF SAMPLES"
                                          : "ALL SAMPLES SHOWN            ");
  t.PrintAt(25, 9, "P  TO PRINT ON PAPER");
}

namespace {

void DrawMeasurementRows(Terminal& t, const DataTableContext& c, int page,
                         const std::function<void(int, int, std::string_view)>& highlighted) {
  const ChartDataSet& block = c.block;
  t.PrintAt(5, 5, "SAMPLE DATA");
  highlighted(5, 63, "AVERAGE   RANGE");

  const int last = std::min(kSamplesPerPage * page, SampleCountOf(block));
  int row = 7;
  for (int i = kSamplesPerPage * page - 6; i <= last; ++i, row += 2) {
    t.PrintAt(row, 1, FormatUsing("###", static_cast<float>(i)));
    t.PrintAt(row, 5, block.SampleDate[i] + "/" + block.SampleTime[i]);
    t.PrintAt(row, 28, block.SampleComment[i]);
    if (HasCodes(c, i))
      t.PrintAt(
          row, 54,
          "COR. CODE: AVG: " + c.codes.AvgActionCode[i] + " RNG: " + c.codes.RngActionCode[i]);
    // Readings go on the sample's second row, nine columns apart: the first at column 5, the
    // second at 14. The average and range share that row from column 63.
    for (int j = 1; j <= block.SubgroupSize; ++j)
      t.PrintAt(row + 1, 9 * j - 4, Measurement(c, block.Measurement[i][j]));
    const std::string& status = block.SampleStatus[i];
    if (ShowsDeletedSamples(block) && IsDeletedStatus(status)) {
      highlighted(row, 63, "DELETED");
    } else if (!IsSkippedStatus(status)) {
      highlighted(row + 1, 63, Value(c, block.SampleAverage[i]));
      highlighted(row + 1, 72, Value(c, block.SampleRange[i]));
    }
  }
}

}  // namespace

void DrawReadingPage(Terminal& t, const DataTableContext& c, int page) {
  const ChartDataSet& block = c.block;
  const int n = ReadingLimit(block);
  t.Cls();
  t.PrintAt(1, 35, "DATA TABLE");
  const int first = kReadingsPerPage * (page - 1);
  // The last page takes what is left: with 230 readings page 3 starts after 200 and shows 30. With
  // none the loop does not run.
  const int count = page < ReadingPageCount(block) ? kReadingsPerPage : n - first;
  for (int k = 1; k <= count; ++k) {
    const int m = first + k;
    // Fills the page row by row, six cells of 13 columns each: the eighth reading of a page lands
    // on row 4, column 16.
    t.PrintAt((k - 1) / 6 + 3, 13 * ((k - 1) % 6) + 3,
              Fields("####)", {static_cast<float>(m)}) + Value(c, block.Reading[m]));
  }
  t.PrintAt(25, 3,
            "<F1> TO CONTINUE" + std::string(16, ' ') + "<F2> EXIT" + std::string(16, ' ') +
                "P TO PRINT");
}

namespace {

enum class TableKey { kPrint, kExit, kNext };

// The keys of a table page: P or p prints, F2 leaves, the page key (F3 or F1) goes on; others
// are ignored.
TableKey WaitTableKey(Terminal& t, char pageKey) {
  for (;;) {
    Key k = t.WaitKey();
    if (k == "P" || k == "p") return TableKey::kPrint;
    // IsExtended has to come first, since the second character is read only for a key that has
    // one.
    if (IsExtended(k) && k[1] == scan::kF2) return TableKey::kExit;
    if (IsExtended(k) && k[1] == pageKey) return TableKey::kNext;
  }
}

}  // namespace

// Page keys go round: F3 on the last page returns to page 1. Printing ends the table as F2 does,
// with the same return value, so the caller cannot tell the two apart from it. The print function
// must be set, as calling an empty one throws.
int ShowSampleTable(Terminal& t, const DataTableContext& c, const std::function<void()>& print) {
  for (int page = 1;; page = page < SamplePageCount(c.block) ? page + 1 : 1) {
    DrawSamplePage(t, c, page);
    TableKey k = WaitTableKey(t, scan::kF3);
    if (k == TableKey::kPrint) print();
    if (k != TableKey::kNext) return scan::kF2;
  }
}

// Unlike the sample table this one does not go round: F1 on the last page returns the F1 code,
// which lets the caller tell going on from leaving. F2 and printing both return the F2 code.
int ShowReadingTable(Terminal& t, const DataTableContext& c, const std::function<void()>& print) {
  for (int page = 1;; ++page) {
    DrawReadingPage(t, c, page);
    TableKey k = WaitTableKey(t, scan::kF1);
    if (k == TableKey::kPrint) print();
    if (k != TableKey::kNext) return scan::kF2;
    if (page >= ReadingPageCount(c.block)) return scan::kF1;
  }
}

}  // namespace suite
