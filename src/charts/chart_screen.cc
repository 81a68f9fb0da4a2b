/*
 * Draws the two-pane text screen, its header block and the messages of the control-chart programs.
 * ChartColoursFor derives a colour set from the block, and the drawing calls receive it and select
 * from it through UseNormalColours and UseFrameColours. DrawChartScreen must draw the frame before
 * the header, because the frame clears the screen and leaves selected the normal colours the
 * header is printed in. Drawing the header also renames the PDF.
 */
#include "charts/chart_screen.h"

#include <string>

#include "charts/data_kind.h"
#include "platform/core/clock.h"
#include "platform/core/cp437.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "platform/files/pdf_pages.h"
#include "platform/terminal/menu_frame.h"

namespace suite {
namespace {

// The double-line characters of code page 437, codes 186 and 205.
constexpr char kVertical = '\xBA', kHorizontal = '\xCD';

}  // namespace

ChartColours ChartColoursFor(const ChartDataSet& block) {
  ChartColours c;
  c.colourAdapter = DisplayAdapterOf(block) == DisplayAdapter::kColour;
  if (block.PaletteType == "M") {
    c.normalFg = c.frameFg = colour::kWhite;
    c.normalBg = c.frameBg = colour::kBlack;
  }
  // Independent of the adapter: DisplayType "H" with PaletteType "C" still sets the highlight.
  c.highlight = block.PaletteType == "C";
  return c;
}

void UseNormalColours(Terminal& t, const ChartColours& c) {
  if (c.colourAdapter) t.Colour(c.normalFg, c.normalBg);
}

void UseFrameColours(Terminal& t, const ChartColours& c) {
  if (c.colourAdapter) t.Colour(c.frameFg, c.frameBg);
}

std::string SampleLabel(const ChartDataSet& block) {
  return InfoOf(block).subgroups || InfoOf(block).attribute ? "SAMPLES" : "MEAS.";
}

void DrawChartFrame(Terminal& t, const ChartDataSet& block, const ChartColours& colours,
                    std::string_view title) {
  // Selected before Cls so that the cleared panes take the normal background; the frame colours
  // then apply only to what is printed afterwards.
  UseNormalColours(t, colours);
  t.Cls();
  UseFrameColours(t, colours);
  const std::string v(1, kVertical);
  for (int row = 2; row <= 24; ++row) {
    t.PrintAt(row, 1, v);
    t.PrintAt(row, 48, v);
    t.PrintAt(row, 80, v);
  }
  // 78 characters from column 2 end at column 79, leaving columns 1 and 80 to the corners.
  const std::string rule(78, kHorizontal);
  t.PrintAt(1, 2, rule);
  t.PrintAt(25, 2, rule);
  t.PrintAt(11, 49, std::string(31, kHorizontal));
  // The corners and joints come after the lines because the joints at columns 48 and 80 replace
  // line characters already printed there.
  t.PrintAt(1, 1, "\xC9");
  t.PrintAt(1, 80, "\xBB");
  t.PrintAt(25, 1, "\xC8");
  t.PrintAt(25, 80, "\xBC");
  t.PrintAt(1, 48, "\xCB");
  t.PrintAt(25, 48, "\xCA");
  t.PrintAt(11, 48, "\xCC");
  t.PrintAt(11, 80, "\xB9");
  // These texts overwrite parts of the row 1 rule, so they must follow it. A 16-character title
  // fills columns 13 to 28, short of the date at column 36.
  t.PrintAt(1, 49, "VOL: " + block.VolumeName + " 0");
  t.PrintAt(1, 36, DateText());
  t.PrintAt(1, 2, block.DataKind);
  t.PrintAt(1, CentreColumn(21, static_cast<int>(title.size())), title);
  t.PrintAt(11, 58, "INSTRUCTION");
  UseNormalColours(t, colours);
}

void NamePdfAfter(const ChartDataSet& block) {
  // Strips spaces at both ends. A field of blanks only must be caught first, since substr would
  // throw when given npos as its start. For "  AB " the first and last positions are 2 and 3, so
  // the length is 3 - 2 + 1 = 2.
  auto trimmed = [](const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(' ') - first + 1);
  };
  // Blank part and measurement names are left out together with their separators. Study 12, part
  // P-100, characteristic 3 and DIAMETER give "STUDY 12, PART P-100, CHARACTERISTIC 3 DIAMETER".
  std::string title = "STUDY " + std::to_string(block.StudyNo);
  if (!trimmed(block.PartNo).empty()) title += ", PART " + trimmed(block.PartNo);
  title += ", CHARACTERISTIC " + std::to_string(block.CharacteristicNo);
  if (!trimmed(block.CharMeasured).empty()) title += " " + trimmed(block.CharMeasured);
  SetPdfTitle(Cp437ToUtf8(title));
}

void DrawHeaderBlock(Terminal& t, const ChartDataSet& block, bool periodForEveryKind) {
  NamePdfAfter(block);
  t.PrintAt(3, 49, "PART NO.: " + block.PartNo);
  t.PrintAt(4, 49, "IDENTIFICATION: " + block.Identification);
  t.PrintAt(5, 49, FormatUsing("STUDY NO. : ###", static_cast<float>(block.StudyNo)));
  // The free header item, unless its label is blank (a lone ":" would say nothing).
  if (!IsBlankField(block.HeaderLabel1)) {
    TemplateValue v[] = {block.HeaderLabel1, block.HeaderValue1};
    // Each backslash pair with its eight spaces is a field ten characters wide, so "MACHINE" is
    // padded to ten before the colon.
    t.PrintAt(6, 49, FormatUsing("\\        \\:  \\        \\", v));
  }
  t.PrintAt(7, 49,
            FormatUsing("CHARACTERISTIC  NO. ##", static_cast<float>(block.CharacteristicNo)));
  t.PrintAt(8, 49, FormatUsing("CHAR. MEAS. : &", block.CharMeasured));
  {
    TemplateValue v[] = {SampleLabel(block), static_cast<float>(block.FirstSampleNo),
                         static_cast<float>(block.LastSampleNo)};
    // "&" writes the label at its own length while each number is padded to five places, so the
    // numbers start two columns further left after "MEAS." than after "SAMPLES".
    t.PrintAt(9, 49, FormatUsing("& ##### TO #####", v));
  }
  // When the period is not wanted, row 10 is left untouched rather than blanked, so it relies on
  // an earlier clear.
  if (periodForEveryKind || InfoOf(block).subgroups || InfoOf(block).attribute) {
    TemplateValue v[] = {block.PeriodFrom, block.PeriodTo};
    t.PrintAt(10, 49, FormatUsing("& TO &", v));
  }
}

void DrawChartScreen(Terminal& t, const ChartDataSet& block, const ChartColours& colours,
                     std::string_view title, bool periodForEveryKind) {
  DrawChartFrame(t, block, colours, title);
  DrawHeaderBlock(t, block, periodForEveryKind);
}

void ClearMessageArea(Terminal& t) {
  // Thirty blanks from column 49 reach column 78, so the frame line at column 80 survives. They
  // are printed in whatever colours are selected.
  const std::string blanks(30, ' ');
  for (int row = 21; row <= 23; ++row) t.PrintAt(row, 49, blanks);
  t.PrintAt(9, 2, blanks);
  t.PrintAt(10, 2, blanks);
}

void ShowLoadingNotice(Terminal& t) {
  t.Cls();
  t.PrintAt(12, 20, "        LOADING SELECTED ROUTINE       ");
  t.PrintAt(14, 30, "     PLEASE WAIT     ");
  t.Present();
}

void ShowReportNotice(Terminal& t) {
  t.Cls();
  t.PrintAt(13, 35, "PLEASE WAIT");
  t.PrintAt(14, 28, "LOADING REPORTING PROGRAM");
  t.Present();
}

void ShowPlainNotice(Terminal& t) {
  t.Cls();
  t.PrintAt(13, 35, "PLEASE WAIT");
  t.Present();
}

void SwitchToChartScreen(Terminal& t, bool colourAdapter) {
  if (colourAdapter) {
    t.SetGraphicsMode(GraphicsMode::kText);
    t.Cls();
    t.SetGraphicsMode(GraphicsMode::k640x200);
  } else {
    t.Cls();
  }
}

void ShowCountMessage(Terminal& t, const ChartDataSet& block, int minimum, int maximum) {
  for (int i = 0; i < 3; ++i) t.Tone(800, 250);
  // The count's field as wide as the count, so that it is written whole.
  const int count = block.ActiveCount;
  // One "#" for each digit: a count of 7 gives "#", 125 gives "###".
  const std::string field(count >= 10 ? std::to_string(count).size() : 1, '#');
  const std::string text =
      field + (InfoOf(block).readings ? " NON-DELETED MEASUREMENTS" : " NON-DELETED SAMPLES");
  t.PrintAt(21, 49, FormatUsing(text, static_cast<float>(count)));
  // The count is never compared with the minimum here; the caller has already decided that it is
  // unacceptable. With limits 2 and 50, a count of 60 names the maximum and a count of 1 the
  // minimum. A maximum of 0 means there is none.
  if (maximum > 0 && count > maximum) {
    t.PrintAt(22, 49, "MAXIMUM NUMBER ALLOWED IS " + PrintedNumber(static_cast<int16_t>(maximum)));
  } else {
    // PrintedNumber puts a space before and after a positive number, so 2 appears as "IS  2 ". The
    // limit must fit 16 bits.
    t.PrintAt(22, 49, "MINIMUM NUMBER REQUIRED IS " + PrintedNumber(static_cast<int16_t>(minimum)));
  }
  t.PrintAt(23, 49, "PRESS <F1> AND RE-ENTER");
}

}  // namespace suite
