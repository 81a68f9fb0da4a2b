#include "studies/study_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "charts/attribute_chart.h"
#include "charts/chart_block_text.h"
#include "studies/study_dates.h"
#include "studies/study_load.h"

namespace suite::chartmgr {
namespace {

const std::string kHead =
    "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,1\n";
const std::string kHeader = "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\n";

// kHead with another KIND, and headers of one and of seven measurement columns.
std::string HeadOfKind(const std::string& kind) {
  return "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND," + kind + "\nDIGITS,1,1\n";
}
const std::string kHeader1 = "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n";
const std::string kHeader7 = "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3,X4,X5,X6,X7\n";

std::string Parse(const std::string& text, Study& study, int keep = kKeepAllSamples) {
  std::string message;
  if (!ParseStudy(text, "S.CSV", study, message, keep)) return message;
  EXPECT_EQ(message, "");
  return "";
}

// Each row in the place it belongs, and what the reader says of it ("" when it is taken).
TEST(StudyFile, RowsAndTheirRefusals) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {kHead + "LIMITS,30,20,1\n" + kHeader,
       "S.CSV: line 7: LIMITS: the Xbar LCL is not below the Xbar UCL"},
      {kHead + "LIMITS,20,20,1\n" + kHeader,
       "S.CSV: line 7: LIMITS: the Xbar LCL is not below the Xbar UCL"},
      {kHead + "LIMITS,20,30,-1\n" + kHeader, "S.CSV: line 7: LIMITS: the R UCL is below 0"},
      {kHead + "LIMITS,,30,0\n" + kHeader, ""},
      {kHead + "NOMINAL,25,-0.1,0.1\n" + kHeader, "S.CSV: line 7: NOMINAL: a tolerance below 0"},
      {kHead + "NOMINAL,25,0.1,-0.1\n" + kHeader, "S.CSV: line 7: NOMINAL: a tolerance below 0"},
      {kHead + "NOMINAL,25,0,0\n" + kHeader, ""},
      {kHead + "SPEC,5,5\n" + kHeader,
       "S.CSV: line 7: SPEC: the lower limit is not below the upper limit"},
      {kHead + "SPEC,,5\n" + kHeader, ""},
      {kHead + "INDIVIDUAL LIMITS,6,5\n" + kHeader,
       "S.CSV: line 7: INDIVIDUAL LIMITS: the lower limit is not below the upper limit"},
      // Dates that read only with the day first name the row that makes them read.
      {kHead + kHeader + "13-01-2026,,,,,,1,2\n",
       "S.CSV: line 8: the date cannot be read: 13-01-2026 (day first: add the row DATE "
       "ORDER,DMY)"},
      {kHead + kHeader + "31/01/2026,,,,,,1,2\n",
       "S.CSV: line 8: the date cannot be read: 31/01/2026 (day first: add the row DATE "
       "ORDER,DMY)"},
      {kHead + kHeader + "05.01.2026,,,,,,1,2\n",
       "S.CSV: line 8: the date cannot be read: 05.01.2026 (day first: add the row DATE "
       "ORDER,DMY)"},
      {kHead + "STUDY DATE,31.01.26\n" + kHeader,
       "S.CSV: line 7: STUDY DATE cannot be read: 31.01.26 (day first: add the row DATE "
       "ORDER,DMY)"},
      {"STUDY,1\nVOLUME,V\nPART FILE,2\nDATE ORDER,DMY\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,1\n" +
           kHeader + "05.01.2026,,,,,,1,2\n31/01/2026,,,,,,1,2\n32.01.2026,,,,,,1,2\n",
       "S.CSV: line 11: the date cannot be read: 32.01.2026"},
      {kHead + kHeader + "02-30-2026,,,,,,1,2\n",
       "S.CSV: line 8: the date cannot be read: 02-30-2026"},
      {kHead + kHeader + "JAN 5,,,,,,1,2\n", "S.CSV: line 8: the date cannot be read: JAN 5"},
      {kHead + kHeader + ",24:00,,,,,1,2\n", "S.CSV: line 8: the time cannot be read: 24:00"},
      {kHead + kHeader + ",13:00 PM,,,,,1,2\n", "S.CSV: line 8: the time cannot be read: 13:00 PM"},
      {kHead + kHeader + ",8.30,,,,,1,2\n", "S.CSV: line 8: the time cannot be read: 8.30"},
      {kHead + "STUDY DATE,2026-02-31\n" + kHeader,
       "S.CSV: line 7: STUDY DATE cannot be read: 2026-02-31"},
      {"STUDY,1\nDATE ORDER,YMD\n", "S.CSV: line 2: DATE ORDER must be MDY or DMY"},
      // A blank row before the STUDY row would hide the study from the list: refused alike.
      {"\n" + kHead + kHeader, "S.CSV: line 1: the first cell is not STUDY"},
      {",,\r\n" + kHead + kHeader, "S.CSV: line 1: the first cell is not STUDY"},
      {"STUDY,1\nTITLE,A\x03"
       "DF;\n",
       "S.CSV: line 2: cell 2 holds control character 3"},
      {kHead + "UNITS,\"MM\x1b\"\n", "S.CSV: line 7: cell 2 holds control character 27"},
      {kHead + kHeader + ",,\"ONE\r\nTWO\",,,,1,2\n,,\x7f,,,,1,2\n",
       "S.CSV: line 10: cell 3 holds control character 127"},
      {kHead + kHeader + "01-05-2026,08:00,,,,,1;5,2\n",
       "S.CSV: line 8: measurement 1 is not a number: 1;5"},
      // The widths of a subgroup and of the digits, each at its limit and one past it.
      {kHead + "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3,X4,X5,X6\n", ""},
      {kHead + "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3,X4,X5,X6,X7\n",
       "S.CSV: line 7: subgroup wider than 6 (7 columns)"},
      {"STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,9,9\n" + kHeader, ""},
      {"STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,10,1\n" + kHeader,
       "S.CSV: line 6: DIGITS needs two whole numbers from 0 to 9"},
      {"STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,10\n" + kHeader,
       "S.CSV: line 6: DIGITS needs two whole numbers from 0 to 9"},
      // Trailing empty cells of the header row are no measurement columns.
      {kHead + "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,,\n",
       "S.CSV: line 7: header row has no measurement columns X1,..."},
      {kHead + "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE\n",
       "S.CSV: line 7: header row has no measurement columns X1,..."},
      {kHead + "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,,\n" + "01-05-2026,,,,,,4\n", ""},
      // The kinds, and the widths each takes.
      {HeadOfKind("XYZ"), "S.CSV: line 5: KIND must be CTL, CAP, MVG, P, NP, C or U"},
      {HeadOfKind(""), "S.CSV: line 5: KIND must be CTL, CAP, MVG, P, NP, C or U"},
      {HeadOfKind("mvg") + kHeader1, ""},
      {HeadOfKind("MVG") + kHeader, "S.CSV: line 7: MVG data take one measurement per sample"},
      {HeadOfKind("CTL") + kHeader7, "S.CSV: line 7: subgroup wider than 6 (7 columns)"},
      {HeadOfKind("CTL") + kHeader1, ""},
      {HeadOfKind("CAP") + kHeader7, ""},
      // A base period: two counted samples at least, inside the study, first before last.
      {kHead + "BASE,1,2\n" + kHeader + ",,,,,,1,2\n,,,,,,3,4\n", ""},
      {kHead + "BASE,2,1\n" + kHeader + ",,,,,,1,2\n,,,,,,3,4\n",
       "S.CSV: line 7: BASE: the first sample is after the last"},
      {kHead + "BASE,0,2\n" + kHeader,
       "S.CSV: line 7: BASE needs two sample numbers from 1 to 32767"},
      {kHead + "BASE,1\n" + kHeader,
       "S.CSV: line 7: BASE needs two sample numbers from 1 to 32767"},
      {kHead + "BASE,1,3\n" + kHeader + ",,,,,,1,2\n,,,,,,3,4\n",
       "S.CSV: line 7: BASE: the study has samples 1 to 2 only"},
      // Deleted, skipped and unmeasured samples do not count; rows without measurements take no
      // sample number.
      {kHead + "BASE,1,4\n" + kHeader + ",,,,,,1,2\n,,,F,,,3,4\n,,,S,,,3,4\n,,,,,,SKIP,\n,,,\n",
       "S.CSV: line 7: BASE: fewer than 2 counted samples in 1 to 4"},
      {HeadOfKind("CAP") + "BASE,1,2\n" + kHeader + ",,,,,,1,2\n,,,,,,3,4\n",
       "S.CSV: line 7: BASE: CAP data have no control limits"},
  };
  for (const auto& c : cases) {
    for (int keep : {kKeepAllSamples, kKeepNoSamples}) {
      Study study;
      EXPECT_EQ(Parse(c.text, study, keep), c.message) << c.text;
    }
  }
}

// Read for its lists, a study keeps no sample rows but their counts and codes; read for one
// characteristic, only that one keeps its rows. Either way the rows are checked alike.
TEST(StudyFile, SamplesKeptForTheCharacteristicAskedFor) {
  const std::string text = kHead + kHeader +
                           "01-05-2026,08:00,,,A1,,1,2\n"
                           "01-06-2026,08:00,,F,,,3,\n"
                           "01-07-2026,08:00,,,,R,,\n"
                           "CHARACTERISTIC,B\nKIND,CAP\nDIGITS,1,1\n" +
                           kHeader + ",,,,,,1,2\n,,,S,,,3,4\n,,,,B2,R3,5,\n";
  for (int keep : {kKeepAllSamples, kKeepNoSamples, 1, 2}) {
    SCOPED_TRACE(keep);
    Study study;
    ASSERT_EQ(Parse(text, study, keep), "");
    const Characteristic& a = study.characteristics[0];
    const Characteristic& b = study.characteristics[1];
    EXPECT_EQ(a.samplesKept, keep == kKeepAllSamples || keep == 1);
    EXPECT_EQ(b.samplesKept, keep == kKeepAllSamples || keep == 2);
    EXPECT_EQ(a.samples.size(), a.samplesKept ? 2u : 0u);
    EXPECT_EQ(b.samples.size(), b.samplesKept ? 3u : 0u);
    EXPECT_EQ(a.sampleCount, 2);
    EXPECT_EQ(a.emptyRows, 1);
    EXPECT_EQ(b.sampleCount, 3);
    EXPECT_EQ(b.countedReadings, 3);  // the skipped row's readings do not count
    EXPECT_EQ(a.AverageCode(0), "A1");
    EXPECT_EQ(a.RangeCode(0), "");
    EXPECT_EQ(a.AverageCode(1), "");
    EXPECT_EQ(b.AverageCode(0), "");
    EXPECT_EQ(b.AverageCode(2), "B2");
    EXPECT_EQ(b.RangeCode(2), "R3");
    EXPECT_TRUE(study.HasCodes());
  }
}

// A row without any measurement is no sample: it takes no place and is counted apart.
TEST(StudyFile, RowsWithoutMeasurementsAreLeftOut) {
  Study study;
  ASSERT_EQ(Parse(kHead + kHeader +
                      "01-05-2026,08:00,,,,,1,2\n"
                      "01-06-2026,08:00,AHEAD,,A1,,,\n"
                      "01-07-2026,08:00,,S,,,SKIP,\n"
                      "01-08-2026,08:00,,,,,,3\n"
                      "01-09-2026,08:00\n",
                  study),
            "");
  const Characteristic& c = study.characteristics[0];
  ASSERT_EQ(c.samples.size(), 3u);
  EXPECT_EQ(c.emptyRows, 2);
  EXPECT_EQ(c.samples[1].status, "S");  // SKIP marks a measurement not taken: the sample stays
  EXPECT_EQ(c.samples[2].date, "01-08-2026");
  EXPECT_EQ(c.samples[2].values[1], 3);
}

// The separator comes from the first row; with semicolons or tabs a comma is a decimal point.
TEST(StudyFile, SeparatorsAndDecimalCommas) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"commas",
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,2,3\n"
       "NOMINAL,25.0,0.05,0.05\nDATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\n"
       "01-05-2026,08:14,\"A, B\",,,,25.013,-1.5E-3\n"},
      {"semicolons",
       "\xEF\xBB\xBF\"STUDY\";1\r\nVOLUME;V\r\nPART FILE;2\r\nCHARACTERISTIC;A\r\n"
       "KIND;CTL\r\nDIGITS;2;3\r\nNOMINAL;25;0,05;0,05\r\n"
       "DATE;TIME;COMMENT;STATUS;AVG CODE;RNG CODE;X1;X2\r\n"
       "01-05-2026;08:14;A, B;;;;25,013;-1,5E-3\r\n"},
      {"tabs",
       "STUDY\t1\nVOLUME\tV\nPART FILE\t2\nCHARACTERISTIC\tA\nKIND\tCTL\nDIGITS\t2\t3\n"
       "NOMINAL\t25\t0,05\t0.05\nDATE\tTIME\tCOMMENT\tSTATUS\tAVG CODE\tRNG CODE\tX1\tX2\n"
       "01-05-2026\t08:14\tA, B\t\t\t\t 25,013 \t-1,5E-3\n"},
  };
  for (const auto& c : cases) {
    Study study;
    ASSERT_EQ(Parse(c.text, study), "") << c.name;
    const Characteristic& ch = study.characteristics.at(0);
    EXPECT_FLOAT_EQ(ch.upperTolerance, 0.05f) << c.name;
    EXPECT_FLOAT_EQ(ch.lowerTolerance, 0.05f) << c.name;
    ASSERT_EQ(ch.samples.size(), 1u) << c.name;
    EXPECT_FLOAT_EQ(ch.samples[0].values[0], 25.013f) << c.name;
    EXPECT_FLOAT_EQ(ch.samples[0].values[1], -0.0015f) << c.name;
    EXPECT_EQ(ch.samples[0].comment, "A, B") << c.name;
    EXPECT_TRUE(LooksLikeStudy(c.text)) << c.name;
  }
}

TEST(StudyFile, DatesAndTimesAsSpreadsheetsWriteThem) {
  struct Case {
    const char* in;
    bool dayFirst;
    const char* out;  // "" for a refusal
  } dates[] = {
      {"01-05-2026", false, "01-05-2026"}, {"01/05/2026", false, "01-05-2026"},
      {"1/5/26", false, "01-05-2026"},     {"2026-01-05", false, "01-05-2026"},
      {"2026/01/05", false, "01-05-2026"}, {"2026/1/5", true, "01-05-2026"},
      {"5/1/26", true, "01-05-2026"},      {"05.01.2026", true, "01-05-2026"},
      {"31/12/99", true, "12-31-1999"},    {"02-29-2024", false, "02-29-2024"},
      {"02-29-2026", false, ""},           {"05.01.2026", false, ""},
      {"13/01/2026", false, ""},           {"01-05-226", false, ""},
      {"2026-1-5-1", false, ""},           {"", false, ""},
  };
  for (const auto& d : dates) {
    std::string out;
    bool ok = ReadStudyDate(d.in, d.dayFirst, out);
    EXPECT_EQ(ok ? out : "", d.out) << d.in;
  }
  struct TimeCase {
    const char* in;
    const char* out;
  } times[] = {
      {"8:14", "08:14"},     {"08:14", "08:14"},    {"08:14:59", "08:14"},   {"8:14 AM", "08:14"},
      {"12:07 PM", "12:07"}, {"12:07 am", "00:07"}, {"1:05:00 PM", "13:05"}, {"23:59", "23:59"},
      {"8:5", ""},           {"0:00 AM", ""},       {"12:60", ""},           {"8", ""},
  };
  for (const auto& t : times) {
    std::string out;
    bool ok = ReadStudyTime(t.in, out);
    EXPECT_EQ(ok ? out : "", t.out) << t.in;
  }
}

// Day-first sheets say so once; sample dates, the study date and the period follow it.
TEST(StudyFile, DayFirstDatesAndLineEndsInTexts) {
  Study study;
  ASSERT_EQ(Parse("STUDY,1\nVOLUME,V\nPART FILE,2\nDATE ORDER,dmy\nPERIOD,5/1/2026,AS NEEDED\n"
                  "TITLE,\"TWO\r\nLINES\"\nCHARACTERISTIC,A\nKIND,CAP\nDIGITS,1,1\n"
                  "STUDY DATE,31.01.2026\nDATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n"
                  "25/01/2026,1:30 PM,\"A\nB\",,,,1\n",
                  study),
            "");
  EXPECT_EQ(study.periodFrom, "01-05-2026");
  EXPECT_EQ(study.periodTo, "AS NEEDED");  // a period that is no date stays text
  EXPECT_EQ(study.title, "TWO  LINES");
  const Characteristic& c = study.characteristics[0];
  EXPECT_EQ(c.studyDate, "01-31-2026");
  EXPECT_EQ(c.samples[0].date, "01-25-2026");
  EXPECT_EQ(c.samples[0].time, "13:30");
  EXPECT_EQ(c.samples[0].comment, "A B");
}

// Read for loading, a long characteristic keeps only the 100 samples its block takes, and the
// block is the one the whole study gives, for a first sample asked for, the default, one out of
// range and a characteristic of fewer than 100.
TEST(StudyFile, LoadingKeepsOnlyTheBlocksSamples) {
  std::string text = kHead + kHeader;
  for (int s = 1; s <= 250; ++s)
    text += "01-05-2026,08:00," + std::to_string(s) + ",,,," + std::to_string(s) + ",1\n";
  text += "CHARACTERISTIC,B\nKIND,MVG\nDIGITS,1,1\nDATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n";
  for (int s = 1; s <= 30; ++s) text += ",,,,,," + std::to_string(s % 7) + "\n";
  Study all;
  ASSERT_EQ(Parse(text, all), "");
  struct Case {
    int number, first, firstKept;
  } cases[] = {{1, 20, 20}, {1, 151, 151}, {1, 0, 151}, {1, 152, 151}, {2, 0, 1}, {2, 5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " from " + std::to_string(c.first));
    Study one;
    std::string message;
    ASSERT_TRUE(ParseStudy(text, "S.CSV", one, message, c.number, c.first)) << message;
    const Characteristic& ch = one.characteristics[static_cast<size_t>(c.number - 1)];
    EXPECT_EQ(ch.firstKept, c.firstKept);
    EXPECT_EQ(ch.samples.size(), c.number == 1 ? 100u : 30u);
    EXPECT_EQ(ch.sampleCount, c.number == 1 ? 250 : 30);
    EXPECT_TRUE(HoldsSamplesFor(ch, c.first));
    EXPECT_EQ(WriteChartBlock(LoadCharacteristic(one, c.number, c.first)),
              WriteChartBlock(LoadCharacteristic(all, c.number, c.first)));
  }
  Study fromTwenty;
  std::string message;
  ASSERT_TRUE(ParseStudy(text, "S.CSV", fromTwenty, message, 1, 20));
  EXPECT_FALSE(HoldsSamplesFor(fromTwenty.characteristics[0], 0));  // the default needs 151 on
  EXPECT_THROW(LoadCharacteristic(fromTwenty, 1, 0), std::logic_error);
}

// The base period's statistics come from its counted samples (deleted, skipped and unmeasured
// ones left out), also where it lies outside the 100 samples the block takes, and the block is
// the same whether the study was read whole or for the one characteristic. Expected values by
// the textbook formulas: the grand average of the sample averages and the average range; for
// individual readings their mean and the mean moving range of consecutive counted readings.
TEST(StudyFile, BaseStatisticsFromTheCountedSamplesOfTheBasePeriod) {
  auto reading = [](int s, int j) { return (s * 7 + j * 3) % 11 * 0.1 + 20; };
  auto status = [](int s) { return s == 5 ? "F" : s == 7 ? "S" : ""; };
  std::string ctl =
      "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,2,2\n"
      "BASE,3,12\n" +
      kHeader;
  double sumAverages = 0, sumRanges = 0;
  int counted = 0;
  for (int s = 1; s <= 150; ++s) {
    const double a = reading(s, 1), b = reading(s, 2);
    ctl +=
        ",,," + std::string(status(s)) + ",,," + std::to_string(a) + "," + std::to_string(b) + "\n";
    if (s >= 3 && s <= 12 && s != 5 && s != 7) {
      sumAverages += (a + b) / 2;
      sumRanges += std::fabs(a - b);
      ++counted;
    }
  }
  std::string mvg =
      "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,B\nKIND,MVG\nDIGITS,2,2\n"
      "BASE,2,10\n" +
      kHeader1;
  double sum = 0, movingRanges = 0, previous = 0;
  int readings = 0;
  for (int s = 1; s <= 30; ++s) {
    const double x = reading(s, 1);
    mvg += ",,," + std::string(status(s)) + ",,," + std::to_string(x) + "\n";
    if (s < 2 || s > 10 || s == 5 || s == 7) continue;
    if (readings > 0) movingRanges += std::fabs(x - previous);
    sum += x;
    previous = x;
    ++readings;
  }
  // Counts 4, 6, 3 (deleted), 5, 9 of sizes 100, the second `size2` (none for C data).
  auto attribute = [](const std::string& kind, const std::string& size2) {
    const bool sized = !size2.empty();
    const std::string size = sized ? ",100" : "";
    return "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,D\nKIND," + kind +
           "\nDIGITS,1,3\nBASE,2,4\nDATE,TIME,COMMENT,STATUS,CODE,COUNT" + (sized ? ",SIZE" : "") +
           "\n,,,,,4" + size + "\n,,,,,6" + size2 + "\n,,,F,,3" + size + "\n,,,,,5" + size +
           "\n,,,,,9" + size + "\n";
  };
  struct Case {
    std::string text;
    int first, last, endPosition;
    double centre, spread;
  } cases[] = {
      {ctl, 3, 12, 0, sumAverages / counted, sumRanges / counted},
      {mvg, 2, 10, 10, sum / readings, movingRanges / (readings - 1)},
      // Attribute kinds: the centre in the chart's unit, the sum of the counts over the sum of
      // the sizes (P, U) or the mean count (NP, C), of samples 2 to 4 less the deleted one.
      {attribute("P", ",120"), 2, 4, 4, (6.0 + 5) / (120 + 100), 0},
      {attribute("U", ",120"), 2, 4, 4, (6.0 + 5) / (120 + 100), 0},
      {attribute("NP", ",100"), 2, 4, 4, (6.0 + 5) / 2, 0},
      {attribute("C", ""), 2, 4, 4, (6.0 + 5) / 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    Study whole, one;
    ASSERT_EQ(Parse(c.text, whole), "");
    ASSERT_EQ(Parse(c.text, one, 1), "");
    const ChartDataSet block = LoadCharacteristic(one, 1, 0);
    EXPECT_EQ(block.BaseFirst, c.first);
    EXPECT_EQ(block.BaseLast, c.last);
    EXPECT_NEAR(block.BaseCentre, c.centre, 1e-5);
    EXPECT_NEAR(block.BaseSpread, c.spread, 1e-5);
    EXPECT_EQ(BaseEndPosition(block), c.endPosition);
    EXPECT_EQ(WriteChartBlock(block), WriteChartBlock(LoadCharacteristic(whole, 1, 0)));
  }
  // Without a BASE row the block has no base period.
  Study plain;
  ASSERT_EQ(Parse(kHead + kHeader + ",,,,,,1,2\n,,,,,,3,4\n", plain), "");
  EXPECT_FALSE(HasBasePeriod(LoadCharacteristic(plain, 1, 0)));
}

// Attribute studies: the header row of each kind, the STANDARD and OPPORTUNITIES rows, and every
// sample refused with its line.
TEST(StudyFile, AttributeRowsAndTheirRefusals) {
  const std::string pHeader = "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n";
  const std::string cHeader = "DATE,TIME,COMMENT,STATUS,CODE,COUNT\n";
  struct Case {
    std::string text, message;
  } cases[] = {
      {HeadOfKind("P") + pHeader + ",,,,,3,50\n,,,,A1,0,40\n", ""},
      {HeadOfKind("P") + cHeader,
       "S.CSV: line 7: header row of P data must be DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE"},
      {HeadOfKind("U") + kHeader,
       "S.CSV: line 7: header row of U data must be DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE"},
      {HeadOfKind("C") + "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE,X\n",
       "S.CSV: line 7: header row of C data must be DATE,TIME,COMMENT,STATUS,CODE,COUNT[,SIZE]"},
      {HeadOfKind("C") + cHeader + ",,,,,3\n,,,,,0\n", ""},
      {HeadOfKind("C") + pHeader + ",,,,,3,2\n,,,,,0,2\n", ""},
      {HeadOfKind("C") + pHeader + ",,,,,3,2\n,,,,,0,2.5\n",
       "S.CSV: line 9: SIZE 2.5 differs from 2 in line 8 (C data take one size)"},
      {HeadOfKind("NP") + pHeader + ",,,,,3,50\n,,,S,,1,40\n",
       "S.CSV: line 9: SIZE 40 differs from 50 in line 8 (NP data take one size)"},
      {HeadOfKind("U") + pHeader + ",,,,,3,2.5\n,,,,,7,4\n", ""},
      // Each value at its bound and one past it.
      {HeadOfKind("P") + pHeader + ",,,,,50,50\n", ""},
      {HeadOfKind("P") + pHeader + ",,,,,51,50\n", "S.CSV: line 8: COUNT 51 is above SIZE 50"},
      {HeadOfKind("NP") + pHeader + ",,,,,51,50\n", "S.CSV: line 8: COUNT 51 is above SIZE 50"},
      {HeadOfKind("U") + pHeader + ",,,,,51,50\n", ""},
      {HeadOfKind("C") + cHeader + ",,,,,-1\n", "S.CSV: line 8: COUNT is below 0: -1"},
      {HeadOfKind("C") + cHeader + ",,,,,1.5\n", "S.CSV: line 8: COUNT is not a whole number: 1.5"},
      // A count past every integer type is still whole, and is read without overflow.
      {HeadOfKind("C") + cHeader + ",,,,,1e34\n", ""},
      {HeadOfKind("C") + cHeader + ",,,,,x\n", "S.CSV: line 8: COUNT is not a number: x"},
      {HeadOfKind("U") + pHeader + ",,,,,1,0\n", "S.CSV: line 8: SIZE is not above 0: 0"},
      {HeadOfKind("U") + pHeader + ",,,,,1,-2\n", "S.CSV: line 8: SIZE is not above 0: -2"},
      {HeadOfKind("U") + pHeader + ",,,,,1,ten\n", "S.CSV: line 8: SIZE is not a number: ten"},
      {HeadOfKind("U") + pHeader + ",,,,,1,\n", "S.CSV: line 8: SIZE is missing"},
      {HeadOfKind("P") + pHeader + ",,,,,1,2.5\n",
       "S.CSV: line 8: SIZE is not a whole number: 2.5"},
      {HeadOfKind("C") + cHeader + ",,,,,1,4\n",
       "S.CSV: line 8: more cells than the header row has columns"},
      {HeadOfKind("C") + cHeader + ",,,,ABC,1\n",
       "S.CSV: line 8: a corrective-action code has at most 2 characters"},
      // STANDARD and OPPORTUNITIES, checked against the kind.
      {HeadOfKind("P") + "STANDARD,0.02\nOPPORTUNITIES,4\n" + pHeader, ""},
      {HeadOfKind("P") + "STANDARD,1\n" + pHeader,
       "S.CSV: line 7: STANDARD of P data must lie below 1 (a proportion)"},
      {HeadOfKind("C") + "STANDARD,1\n" + cHeader, ""},
      {HeadOfKind("C") + "STANDARD,0\n" + cHeader,
       "S.CSV: line 7: STANDARD must be a number above 0"},
      {HeadOfKind("C") + "STANDARD,\n" + cHeader,
       "S.CSV: line 7: STANDARD must be a number above 0"},
      {HeadOfKind("U") + "OPPORTUNITIES,-1\n" + pHeader,
       "S.CSV: line 7: OPPORTUNITIES must be a number above 0"},
      {HeadOfKind("NP") + "STANDARD,49.5\n" + pHeader + ",,,,,1,50\n", ""},
      {HeadOfKind("NP") + "STANDARD,50\n" + pHeader + ",,,,,1,50\n",
       "S.CSV: line 9: STANDARD is not below the SIZE 50"},
      {kHead + "STANDARD,2\n" + kHeader, "S.CSV: line 7: STANDARD is for P, NP, C and U data"},
      {kHead + "OPPORTUNITIES,2\n" + kHeader,
       "S.CSV: line 7: OPPORTUNITIES is for P, NP, C and U data"},
  };
  for (const auto& c : cases) {
    for (int keep : {kKeepAllSamples, kKeepNoSamples}) {
      Study study;
      EXPECT_EQ(Parse(c.text, study, keep), c.message) << c.text;
    }
  }
}

// An attribute study loads its COUNT and SIZE into their slots, the statistic as the sample's
// average, the centre from the counted samples, the standard and the opportunities; a row without
// a COUNT is no sample, a C study without SIZE inspects one unit a sample.
TEST(StudyFile, AttributeStudiesLoad) {
  const std::string pText = HeadOfKind("p") + "STANDARD,0.05\nOPPORTUNITIES,3\n" +
                            "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n"
                            "01-05-2026,08:00,,,A1,4,100\n"
                            "01-06-2026,08:00,AHEAD,,,,200\n"
                            "01-07-2026,08:00,,F,,10,200\n"
                            "01-08-2026,08:00,,,,2,50\n";
  Study p;
  ASSERT_EQ(Parse(pText, p), "");
  EXPECT_EQ(p.characteristics[0].emptyRows, 1);
  EXPECT_EQ(p.characteristics[0].AverageCode(0), "A1");
  const ChartDataSet block = LoadCharacteristic(p, 1, 0);
  EXPECT_EQ(block.DataKind, "P");
  EXPECT_EQ(block.SampleCount, 3);
  EXPECT_EQ(block.ActiveCount, 2);
  EXPECT_EQ(block.SubgroupSize, 2);
  EXPECT_EQ(block.Measurement[2][kAttributeCountSlot], 10.0f);
  EXPECT_EQ(block.Measurement[2][kAttributeSizeSlot], 200.0f);
  EXPECT_FLOAT_EQ(block.SampleAverage[1], 0.04f);
  EXPECT_FLOAT_EQ(block.SampleAverage[2], 0.05f);
  EXPECT_FLOAT_EQ(block.GrandAverage, 6.0f / 150.0f);  // the deleted sample left out
  EXPECT_EQ(block.AverageRange, 0.0f);
  EXPECT_FLOAT_EQ(block.CentreStandard, 0.05f);
  EXPECT_FLOAT_EQ(block.Opportunities, 3.0f);

  Study c;
  ASSERT_EQ(Parse(HeadOfKind("C") + "DATE,TIME,COMMENT,STATUS,CODE,COUNT\n,,,,,3\n,,,,,6\n", c),
            "");
  const ChartDataSet cBlock = LoadCharacteristic(c, 1, 0);
  EXPECT_EQ(cBlock.Measurement[1][kAttributeSizeSlot], 1.0f);
  EXPECT_FLOAT_EQ(cBlock.GrandAverage, 4.5f);
  EXPECT_EQ(cBlock.CentreStandard, 0.0f);
}

// A long attribute study asks for its first sample as measurement studies do.
TEST(StudyFile, LongAttributeStudiesTakeAHundredFromTheFirstAskedFor) {
  std::string text = HeadOfKind("NP") + "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n";
  for (int s = 1; s <= 130; ++s) text += ",,,,," + std::to_string(s % 9) + ",20\n";
  Study study;
  std::string message;
  ASSERT_TRUE(ParseStudy(text, "S.CSV", study, message, 1, 11)) << message;
  const Characteristic& c = study.characteristics[0];
  EXPECT_TRUE(NeedsFirstSample(c));
  EXPECT_EQ(DefaultFirstSample(c), 31);
  const ChartDataSet block = LoadCharacteristic(study, 1, 11);
  EXPECT_EQ(block.FirstSampleNo, 11);
  EXPECT_EQ(block.LastSampleNo, 110);
  EXPECT_EQ(block.Measurement[1][kAttributeCountSlot], 2.0f);  // sample 11
}

}  // namespace
}  // namespace suite::chartmgr
