#include "capability/capability_study.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "charts/control_limits.h"

namespace suite::capability {
namespace {

// Three samples of three: sample 2 deleted, sample 3 holds a skipped measurement.
ChartDataSet SmallCtlBlock() {
  ChartDataSet d;
  d.DataKind = "CTL";
  d.SampleCount = 3;
  d.SubgroupSize = 3;
  d.ActiveCount = 2;
  d.DecimalDigits = 1;
  d.IntegerDigits = 2;
  d.Nominal = 10.0f;
  d.UpperTolerance = 1.0f;
  d.LowerTolerance = 1.0f;
  d.SigmaMethod = "A";
  const float m[4][3] = {{0, 0, 0}, {9.8f, 10.1f, 10.4f}, {5, 6, 7}, {10.0f, kNotGiven, 10.6f}};
  const char* status[4] = {"", "T", "F", "T"};
  for (int s = 1; s <= 3; ++s) {
    d.SampleStatus[s] = status[s];
    for (int j = 1; j <= 3; ++j) d.Measurement[s][j] = m[s][j - 1];
  }
  d.FactorTable[3][2] = 1.693f;
  return d;
}

TEST(GatherTest, CountedSamplesWithoutSkippedMeasurements) {
  ChartDataSet d = SmallCtlBlock();
  EXPECT_EQ(GatherSampleReadings(d), (std::vector<float>{9.8f, 10.1f, 10.4f, 10.0f, 10.6f}));
  CapabilityStudy st;
  ASSERT_EQ(StudyCapability(d, 5, st), StatsProblem::kNone);
  EXPECT_EQ(st.readingTotal, 5);
  EXPECT_EQ(d.Reading[1], 9.8f);
  EXPECT_EQ(d.Reading[5], 10.6f);
  EXPECT_FALSE(st.sigmaEstimated);
}

TEST(SigmaEstimateTest, SubgroupRangesOverD2WrittenBack) {
  ChartDataSet d = SmallCtlBlock();
  d.SigmaMethod = "E";
  CapabilityStudy st;
  ASSERT_EQ(StudyCapability(d, 5, st), StatsProblem::kNone);
  // Ranges 0.6 (counted), 2 (deleted), 0.6 (counted, the skipped measurement left out).
  const float r1 = 10.4f - 9.8f, r3 = 10.6f - 10.0f;
  EXPECT_EQ(d.SampleRange[1], r1);
  EXPECT_EQ(d.SampleRange[2], 2.0f);
  EXPECT_EQ(d.SampleRange[3], r3);
  EXPECT_EQ(d.AverageRange, (r1 + r3) / 2);
  EXPECT_TRUE(st.sigmaEstimated);
  EXPECT_EQ(st.sigma, d.AverageRange / 1.693f);
  // Skewness and kurtosis keep the readings' own sigma.
  Moments own;
  ASSERT_EQ(ComputeMoments(st.readings, own), StatsProblem::kNone);
  EXPECT_FLOAT_EQ(st.moments.sigma, own.sigma);
  EXPECT_EQ(d.SigmaMethod, "E");
}

// The moving ranges of consecutive counted readings, as the moving-range chart takes them: a
// deleted and a skipped sample are passed over, not bridged by their neighbours.
TEST(SigmaEstimateTest, MovingRangesOfConsecutiveCountedReadings) {
  ChartDataSet d;
  d.DataKind = "MVG";
  d.SigmaMethod = "E";
  d.SampleCount = 6;
  d.SubgroupSize = 1;
  d.ActiveCount = 4;
  d.DecimalDigits = 2;
  const float x[] = {0, 1.0f, 1.5f, 3.0f, 2.0f, 9.0f, 2.25f};
  const char* status[] = {"", "T", "T", "F", "T", "S", "T"};
  for (int s = 1; s <= 6; ++s) {
    d.Measurement[s][1] = x[s];
    d.SampleStatus[s] = status[s];
  }
  CapabilityStudy st;
  ASSERT_EQ(StudyCapability(d, 5, st), StatsProblem::kNone);
  EXPECT_EQ(st.readingTotal, 4);
  // Counted readings 1, 1.5, 2, 2.25: moving ranges .5, .5, .25; MR-bar / d2 with d2 = 1.128.
  EXPECT_FLOAT_EQ(d.SampleRange[2], 0.5f);
  EXPECT_FLOAT_EQ(d.SampleRange[4], 0.5f);
  EXPECT_FLOAT_EQ(d.SampleRange[6], 0.25f);
  EXPECT_FLOAT_EQ(d.AverageRange, 1.25f / 3);
  EXPECT_NEAR(st.sigma, 1.25 / 3 / 1.128, 1e-6);
  // The moving-range chart's own statistics give the same average moving range.
  ChartDataSet chart = d;
  ComputeIndividualsStatistics(chart);
  EXPECT_EQ(chart.AverageRange, d.AverageRange);

  // A counted sample whose measurement was not taken is no reading: the moving range runs from
  // the reading before it to the one after it.
  d.SampleStatus[3] = "T";
  d.Measurement[3][1] = kNotGiven;
  ASSERT_EQ(StudyCapability(d, 5, st), StatsProblem::kNone);
  EXPECT_EQ(st.readingTotal, 4);
  EXPECT_FLOAT_EQ(d.AverageRange, 1.25f / 3);
}

TEST(CapabilityDataTest, ReadingsAsTheyArriveAndSigmaMethodActual) {
  ChartDataSet d;
  d.DataKind = "CAP";
  d.SigmaMethod = "E";
  d.ActiveCount = 4;
  d.SubgroupSize = 1;
  d.DecimalDigits = 1;
  d.Nominal = kNotGiven;
  d.UpperTolerance = kNotGiven;
  d.LowerTolerance = 2.0f;
  const float r[] = {0, 2.5f, kNotGiven, 3.0f, 3.5f, 99};
  for (int i = 1; i <= 5; ++i) d.Reading[i] = r[i];
  CapabilityStudy st;
  ASSERT_EQ(StudyCapability(d, 5, st), StatsProblem::kNone);
  EXPECT_EQ(st.readings, (std::vector<float>{2.5f, 3.0f, 3.5f}));
  EXPECT_FALSE(st.sigmaEstimated);
  EXPECT_EQ(d.SigmaMethod, "A");
  EXPECT_TRUE(IsNotGiven(d.Reading[2]));  // the readings stay as they came

  NormalStudy normal;
  d.SigmaMethod = "E";
  ASSERT_EQ(StudyNormal(d, normal), StatsProblem::kNone);
  EXPECT_EQ(normal.readings, st.readings);
  EXPECT_EQ(d.DefaultCells, 12);
  EXPECT_EQ(d.SigmaMethod, "A");
}

TEST(ProblemsTest, TooFewReadingsAndNoSpread) {
  ChartDataSet d = SmallCtlBlock();
  for (int j = 1; j <= 3; ++j) d.Measurement[1][j] = d.Measurement[3][j] = 10.2f;
  d.Measurement[3][2] = kNotGiven;
  CapabilityStudy st;
  EXPECT_EQ(StudyCapability(d, 5, st), StatsProblem::kSigmaZero);
  NormalStudy n;
  EXPECT_EQ(StudyNormal(d, n), StatsProblem::kSigmaZero);
  d.SampleStatus[1] = "S";
  d.Measurement[3][1] = kNotGiven;
  EXPECT_EQ(StudyCapability(d, 5, st), StatsProblem::kTooFewReadings);
  // Readings that differ in samples that are each constant: the ranges give no sigma.
  ChartDataSet e = SmallCtlBlock();
  e.SigmaMethod = "E";
  for (int j = 1; j <= 3; ++j) e.Measurement[1][j] = 9.5f, e.Measurement[3][j] = 10.5f;
  EXPECT_EQ(StudyCapability(e, 5, st), StatsProblem::kEstimateZero);
  for (StatsProblem p :
       {StatsProblem::kTooFewReadings, StatsProblem::kSigmaZero, StatsProblem::kEstimateZero}) {
    EXPECT_FALSE(StatsProblemMessage(p).empty());
    EXPECT_LE(StatsProblemMessage(p).size(), 77u);
  }
}

}  // namespace
}  // namespace suite::capability
