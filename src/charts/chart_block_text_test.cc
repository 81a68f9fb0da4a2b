/*
 * Pins the text form of a ChartDataSet from both sides: what WriteChartBlock puts out, what
 * ReadChartBlock accepts or refuses, and how BlockRealText spells a single real. FullBlock makes
 * seeded blocks for the round trip, refusal and view tests, which compare with SameBits because ==
 * takes 0 and -0 as equal. Reals get two further checks: a table of fixed spellings, and a sweep
 * over float bit patterns that holds BlockRealText against PrintedReal, a reference built on
 * snprintf.
 */
#include "charts/chart_block_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace suite {
namespace {

// A block with every field away from its default, the arrays at full size.
ChartDataSet FullBlock(uint32_t seed) {
  // Both lambdas draw from this one generator, so an added or moved call changes the values drawn
  // after it. The same seed still gives the same block on every run.
  std::mt19937 rng(seed);
  // The mask clears bit 30, the top exponent bit, which keeps the exponent field at 127 or below:
  // no NaN or infinity comes out and the magnitude stays under 2.
  auto real = [&] { return std::bit_cast<float>(static_cast<uint32_t>(rng()) & 0xBFFFFFFFu); };
  auto text = [&] {
    std::string s;
    // 0 to 11 bytes of any value, NUL and line feed included. The quote and backslash added on
    // return make sure that each text holds both characters the format must escape.
    for (int k = static_cast<int>(rng() % 12); k > 0; --k) s += static_cast<char>(rng() % 256);
    return s + "\"\\";
  };
  ChartDataSet d;
  d.VolumeName = "VOL1";
  d.PartFileNo = -32768;
  d.StudyNo = 32767;
  d.PartNo = text();
  d.Identification = text();
  d.HeaderLabel1 = text();
  d.HeaderValue1 = text();
  d.CharacteristicNo = 3;
  // One call of text(), so these four fields hold the same string.
  d.HeaderLabel2 = d.HeaderLabel3 = d.HeaderValue2 = d.HeaderValue3 = text();
  d.FirstSampleNo = 26;
  d.LastSampleNo = 125;
  d.PeriodFrom = "01-02-2026";
  d.PeriodTo = "03-04-2026";
  d.ReportCode = "XBR";
  d.CharacteristicCount = 10;
  // Zero, 0xFF, a blank and a line feed: bytes that could not stand raw in a line of text, hence
  // the hexadecimal form of this field.
  d.Reserved19 = {0, 0xFF, 0x20, 0x0A};
  d.DataPath = "C:\\";
  d.DisplayType = "C";
  d.PaletteType = "M";
  d.ReportTitle = text();
  d.HandOffCode = 200;
  d.DataKind = "CTL";
  for (int s = 0; s <= kMaxSamples; ++s) {
    d.SampleDate[s] = text();
    d.SampleTime[s] = text();
    d.SampleComment[s] = text();
    d.SampleStatus[s] = "T";
    d.SampleAverage[s] = real();
    d.SampleRange[s] = real();
    for (int j = 0; j <= kMaxSubgroup; ++j) d.Measurement[s][j] = real();
  }
  // These edge values must come after the loop, which fills the same slots: the marker, negative
  // zero, the smallest denormal, the largest finite float and an infinity, which real() cannot
  // give.
  d.Measurement[5][3] = kNotGiven;
  d.Measurement[6][3] = -0.0f;
  d.Measurement[7][3] = std::numeric_limits<float>::denorm_min();
  d.Measurement[8][3] = std::numeric_limits<float>::max();
  d.Measurement[9][3] = -std::numeric_limits<float>::infinity();
  // Row 0 is no part of the block and SameBits skips it, so the rows start at 1.
  for (int n = 1; n <= kFactorRows; ++n)
    for (int c = 0; c <= kFactorColumns; ++c) d.FactorTable[n][c] = real();
  for (int r = 0; r <= kMaxReadings; ++r) d.Reading[r] = real();
  d.CharMeasured = text();
  d.Units = text();
  d.Nominal = kNotGiven;
  d.UpperTolerance = 0.1f;
  // Just below the smallest normal float, 1.1754944E-38, so this one is a denormal.
  d.LowerTolerance = 1E-38f;
  d.IntegerDigits = 3;
  d.DecimalDigits = 2;
  d.Reserved42 = {1, 2, 3, 4, 5, 6, 7, 0xAB};
  d.SpecLclXbar = kNotGiven;
  d.SpecUclXbar = real();
  d.SpecUclRange = real();
  d.SpecLowerLimitInd = kNotGiven;
  d.SpecUpperLimitInd = real();
  d.SigmaMethod = "E";
  d.DisplayFlags = "TN";
  d.Reserved50 = {0x7F, 0x80};
  d.ActiveCount = 98;
  d.SampleCount = 100;
  d.SubgroupSize = 6;
  d.GrandAverage = real();
  d.AverageRange = real();
  d.DefaultCells = 12;
  d.PlotMinimum1 = 2;
  d.PlotMinimum2 = 2;
  d.CellOptions = " 1/ 0/ 0/ 0/ 0/ 0/";
  return d;
}

TEST(ChartBlockText, FullBlockReadsBackBitForBit) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    ChartDataSet d = FullBlock(seed);
    std::string text = WriteChartBlock(d);
    // Starts at its defaults, so a set field that the text lost shows up as a difference.
    ChartDataSet back;
    std::string message;
    ASSERT_TRUE(ReadChartBlock(text, back, message)) << message;
    EXPECT_TRUE(SameBits(d, back)) << "seed " << seed;
    // The marker is known by its exact bits; one bit off and a skipped measurement would come back
    // as a reading.
    EXPECT_TRUE(IsNotGiven(back.Measurement[5][3]));
    EXPECT_EQ(WriteChartBlock(back), text);
  }
}

TEST(ChartBlockText, EmptyBlockIsTheHeaderAlone) {
  // A field at its default gets no line, which leaves only the header.
  EXPECT_EQ(WriteChartBlock(ChartDataSet{}), "CHARTDATASET 1\n");
  // Reading into a full block shows that fields the text does not name go back to their defaults
  // instead of keeping old values.
  ChartDataSet d = FullBlock(9);
  std::string message;
  ASSERT_TRUE(ReadChartBlock("CHARTDATASET 1\r\n", d, message)) << message;
  EXPECT_TRUE(SameBits(d, ChartDataSet{}));
}

TEST(ChartBlockText, WritesFieldsInOrderFirstIndexFastest) {
  // The assignments do not follow the block's order, so the order in the expected text comes from
  // the writer alone.
  ChartDataSet d;
  d.CellOptions = "x";
  d.PlotMinimum2 = 2;
  d.Reserved19 = {0x0A, 0, 0xFF, 0x30};
  // In a two-dimensional array the first index runs fastest: (2,1) and (3,1) are written before
  // (1,2), although (1,2) belongs to the lower sample.
  d.Measurement[2][1] = 1.5f;
  d.Measurement[1][2] = 2.5f;
  d.Measurement[3][1] = kNotGiven;
  d.FactorTable[2][1] = 1.88f;
  // Every byte from blank to ~ as it stands, any other escaped: 0x1F and 0x7F next to them.
  d.SampleDate[7] = "A\"B\\C\x01\xE9\x1F ~\x7F";
  d.VolumeName = "V";
  // Equal to the default 0 by value but not by bits, so it must get its line; left out, it would
  // read back as +0.
  d.SpecLclXbar = -0.0f;
  d.Nominal = 0.1f;
  d.UpperTolerance = 1E20f;
  // PlotMinimum1 is still 0 and has no line before PlotMinimum2. The marker is written as a
  // number, not as the word NOTGIVEN that the reader also takes.
  EXPECT_EQ(WriteChartBlock(d),
            "CHARTDATASET 1\n"
            "VolumeName \"V\"\n"
            "Reserved19 0A00FF30\n"
            "SampleDate(7) \"A\\\"B\\\\C\\x01\\xE9\\x1F ~\\x7F\"\n"
            "Measurement(2,1) 1.5\n"
            "Measurement(3,1) 4.99999986E-10\n"
            "Measurement(1,2) 2.5\n"
            "FactorTable(2,1) 1.88\n"
            "Nominal 0.1\n"
            "UpperTolerance 1E+20\n"
            "SpecLclXbar -0\n"
            "PlotMinimum2 2\n"
            "CellOptions \"x\"\n");
}

TEST(ChartBlockText, ReadsLinesInAnyOrderWithTheirVariants) {
  ChartDataSet d;
  std::string message;
  // The variants a hand-kept block may use: CRLF and LF mixed, # lines, empty lines, fields out of
  // block order, a leading plus, and extra blanks before and after a value.
  ASSERT_TRUE(
      ReadChartBlock("CHARTDATASET 1\r\n"
                     "# kept by hand\r\n"
                     "\r\n"
                     "SpecLclXbar NOTGIVEN\r\n"
                     "HandOffCode +22\r\n"
                     "Measurement(100,6)   -3.25e2  \r\n"
                     "Reserved50 ab0c\n"
                     "VolumeName \"a\\x41\\x5a\" \n"
                     "Reading(1000) .5\n",
                     d, message))
      << message;
  EXPECT_TRUE(IsNotGiven(d.SpecLclXbar));
  EXPECT_EQ(d.HandOffCode, 22);
  // Both indices stand at their upper bounds, and the exponent may be a lower-case e without a
  // sign: -3.25e2 is -325.
  EXPECT_EQ(d.Measurement[100][6], -325.0f);
  // Hexadecimal digits may be lower case, here and in text escapes: ab0c gives 0xAB and 0x0C, as
  // \x41\x5a gives AZ below.
  EXPECT_EQ(d.Reserved50[0], 0xAB);
  EXPECT_EQ(d.Reserved50[1], 0x0C);
  EXPECT_EQ(d.VolumeName, "aAZ");  // blanks after the closing quote are not part of it
  EXPECT_EQ(d.Reading[1000], 0.5f);
}

TEST(ChartBlockText, RefusesBadBlocksWholeNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "line 1: not a chart block (CHARTDATASET 1 first)"},
      {"CHARTDATASET 2\n", "line 1: not a chart block (CHARTDATASET 1 first)"},
      {"CHARTDATASET 1\nStudyNo 3\nStudyNo 4\n", "line 3: StudyNo named twice"},
      {"CHARTDATASET 1\nSampleDate(7) \"a\"\nSampleDate(7) \"b\"\n",
       "line 3: SampleDate(7) named twice"},
      {"CHARTDATASET 1\nStudyNumber 3\n", "line 2: unknown field StudyNumber"},
      {"CHARTDATASET 1\n\"x\"\n", "line 2: unknown field \"x\""},
      {"CHARTDATASET 1\nMeasurement(101,2) 1\n",
       "line 2: Measurement(101,2): index out of bounds (0..100, 0..6)"},
      {"CHARTDATASET 1\nFactorTable(0,1) 1\n",
       "line 2: FactorTable(0,1): index out of bounds (1..6, 0..4)"},
      {"CHARTDATASET 1\nReading(1001) 1\n", "line 2: Reading(1001): index out of bounds (0..1000)"},
      {"CHARTDATASET 1\nReading 1\n", "line 2: Reading: index missing (0..1000)"},
      {"CHARTDATASET 1\nMeasurement(1) 1\n", "line 2: Measurement: bad index (0..100, 0..6)"},
      {"CHARTDATASET 1\nStudyNo 32768\n",
       "line 2: StudyNo: integer out of range (-32768 to 32767)"},
      {"CHARTDATASET 1\nStudyNo 1.5\n", "line 2: StudyNo: not an integer"},
      {"CHARTDATASET 1\nStudyNo +-1\n", "line 2: StudyNo: not an integer"},
      {"CHARTDATASET 1\nNominal 1E39\n", "line 2: Nominal: number out of single-precision range"},
      {"CHARTDATASET 1\nNominal 0x10\n", "line 2: Nominal: not a number"},
      {"CHARTDATASET 1\nNominal\n", "line 2: Nominal: value missing"},
      {"CHARTDATASET 1\nUnits \"mm\n", "line 2: Units: text not closed"},
      {"CHARTDATASET 1\nUnits \"mm\\\"\n", "line 2: Units: text not closed"},
      {"CHARTDATASET 1\nUnits mm\n", "line 2: Units: a text must be in double quotes"},
      {"CHARTDATASET 1\nUnits \"a\"b\n", "line 2: Units: something follows the closing quote"},
      {"CHARTDATASET 1\nUnits \"\\q\"\n", "line 2: Units: bad escape in text (\\\" \\\\ or \\xHH)"},
      {"CHARTDATASET 1\nReserved42 0102\n",
       "line 2: Reserved42: needs 8 bytes as 16 hexadecimal digits"},
  };
  // A refused block must change nothing, not even through its good lines: in the StudyNo 3,
  // StudyNo 4 case the first line is valid, yet StudyNo has to stay 32767.
  const ChartDataSet before = FullBlock(4);
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one failure does not spoil the cases after it.
    ChartDataSet d = before;
    std::string message;
    EXPECT_FALSE(ReadChartBlock(c.text, d, message)) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
    EXPECT_TRUE(SameBits(d, before)) << c.text;
  }
}

TEST(ChartBlockText, PlotViewLeavesCellOptionsAlone) {
  ChartDataSet d = FullBlock(5);
  std::string plot = WriteChartBlock(d, BlockView::kPlot);
  EXPECT_EQ(plot.find("CellOptions"), std::string::npos);
  // CellOptions is the last line here because FullBlock sets no field written after it; the plot
  // text plus that line must therefore be the whole text.
  EXPECT_EQ(plot + "CellOptions \" 1/ 0/ 0/ 0/ 0/ 0/\"\n", WriteChartBlock(d));

  ChartDataSet mine;
  mine.CellOptions = "kept";
  std::string message;
  ASSERT_TRUE(ReadChartBlock(WriteChartBlock(d), mine, message, BlockView::kPlot)) << message;
  EXPECT_EQ(mine.CellOptions, "kept");
  // With the one field left alone copied over, the blocks must match, which proves that the plot
  // view took everything else.
  mine.CellOptions = d.CellOptions;
  EXPECT_TRUE(SameBits(mine, d));
  // The plot view still checks the line it does not take.
  EXPECT_FALSE(ReadChartBlock("CHARTDATASET 1\nCellOptions x\n", mine, message, BlockView::kPlot));
}

// The rule set travels in every view, after CellOptions; a block without it reads as the suite's
// own rules (an empty RuleSet) and writes no line for it.
TEST(ChartBlockText, RuleSetIsInEveryView) {
  // This test relies on FullBlock leaving RuleSet empty: the first write must show no line for it.
  ChartDataSet d = FullBlock(5);
  EXPECT_EQ(WriteChartBlock(d).find("RuleSet"), std::string::npos);
  d.RuleSet = "WECO";
  const std::string whole = WriteChartBlock(d), plot = WriteChartBlock(d, BlockView::kPlot);
  // 15 is the length of the expected line: 7 for the name, a blank, 6 for the quoted text and the
  // line feed. The match also proves that the line comes last.
  EXPECT_EQ(whole.substr(whole.size() - 15), "RuleSet \"WECO\"\n");
  EXPECT_EQ(plot.substr(plot.size() - 15), "RuleSet \"WECO\"\n");
  for (BlockView view : {BlockView::kWhole, BlockView::kPlot}) {
    ChartDataSet back;
    std::string message;
    ASSERT_TRUE(ReadChartBlock(whole, back, message, view)) << message;
    EXPECT_EQ(back.RuleSet, "WECO");
  }
}

TEST(ChartBlockText, RealTextIsShortAndExact) {
  // Plain digits serve while the decimal exponent is at least -4 and below the number of digits
  // tried, from 6 up: 0.0001 stays plain and 0.00001 becomes 1E-05; 1e8 needs only 6 digits and
  // becomes 1E+08, while 12345678 needs 8 and stays plain. 16777217 has no float of its own and
  // rounds to 16777216 before it is written.
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {kNotGiven, "4.99999986E-10"},
      {0.1f, "0.1"},
      {16777217.0f, "16777216"},
      {std::nextafter(1.0f, 2.0f), "1.0000001"},
      {std::numeric_limits<float>::infinity(), "INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {100.0f, "100"},
      {-2.5f, "-2.5"},
      {123456.0f, "123456"},
      {1234567.0f, "1234567"},
      {1e8f, "1E+08"},
      {123456792.0f, "1.2345679E+08"},
      {123456784.0f, "1.2345678E+08"},
      {12345678.0f, "12345678"},
      {0.0001f, "0.0001"},
      {-0.00012345f, "-0.00012345"},
      {0.00001f, "1E-05"},
      {3.4028235e38f, "3.4028235E+38"},
      {std::numeric_limits<float>::min(), "1.1754944E-38"},
      {std::numeric_limits<float>::denorm_min(), "1.4013E-45"},
      {0.5f, "0.5"},
      {1024.0f, "1024"},
  };
  for (const Case& c : cases) EXPECT_EQ(BlockRealText(c.value), c.text) << c.text;
}

// "%.PG" for the first P from 6 that reads back to the same bits: the text the block has always
// had, which every real written must match.
std::string PrintedReal(float value) {
  char buf[32];
  // Nine significant digits identify any finite float, so the last pass leaves a usable text even
  // when the shorter ones fail.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*G", digits, static_cast<double>(value));
    float back = 0;
    auto [end, ec] = std::from_chars(buf, buf + std::strlen(buf), back);
    // The error code counts as well as the bits: on failure from_chars leaves back at 0, which
    // would pass for a value of 0.
    if (ec == std::errc() && std::bit_cast<uint32_t>(back) == std::bit_cast<uint32_t>(value)) break;
  }
  return buf;
}

TEST(ChartBlockText, RealTextAsPrintedAcrossEveryKindOfFloat) {
  std::vector<uint32_t> patterns;
  // The counter has 64 bits because a 32-bit one would wrap before reaching the limit and loop for
  // ever. The odd step varies the low bits as well as the high ones, over some 65 thousand
  // patterns.
  for (uint64_t bits = 0; bits < (uint64_t{1} << 32); bits += 65521) patterns.push_back(bits);
  for (uint32_t exponent = 0; exponent < 255; ++exponent) {  // powers of two and their neighbours
    for (uint32_t sign : {0u, 0x80000000u}) {
      uint32_t power = sign | exponent << 23;
      // The spacing of floats changes at a power of two, where the digits needed are easiest to
      // get wrong. For exponent 0 the subtraction gives NaN patterns, which the loop below skips.
      patterns.insert(patterns.end(), {power, power + 1, power - 1, power | 0x7FFFFF});
    }
  }
  int differ = 0;
  for (uint32_t bits : patterns) {
    float value = std::bit_cast<float>(bits);
    // The marker goes by its own rule: 5E-10 already reads back to its bits, so PrintedReal stops
    // there, while the block writes 4.99999986E-10.
    if (std::isnan(value) || IsNotGiven(value)) continue;
    std::string text = BlockRealText(value);
    // Every difference is counted, but only the first nine are printed, so a broad failure does
    // not flood the log.
    if (text != PrintedReal(value) && ++differ < 10)
      ADD_FAILURE() << std::hex << bits << ": " << text << " against " << PrintedReal(value);
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // A text that loses bits ends the test at once, unlike a mere difference in spelling.
    ASSERT_EQ(std::bit_cast<uint32_t>(back), bits) << text;
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace suite
