// Capability statistics of one characteristic's readings: rounding helpers, moments, counts and
// estimates beyond the tolerance limits, histogram cells, capability figures and the ends of the
// capability chart's axes. Pure functions over plain values: no I/O, no screen, no plot stream,
// so that the plot program and the capability report share them.
//
// Reals are single precision and every operation is rounded to single precision in the order
// written here, so the figures match the plot program's to the digit. Cells and counts are
// indexed as the charts number them: cell i (1..k) runs from boundary i-1 to boundary i.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace suite::capability {

// x rounded to k decimal places: x times 10^k, plus 0.5 with the sign of x, the fraction dropped
// toward zero, divided by 10^k. Symmetric: 1.25 gives 1.3 and -1.25 gives -1.3.
float RoundTo(float x, int k);

// One unit of the last decimal place, 10^-decimalDigits.
float Resolution(int decimalDigits);

// x as a text of k digit positions, counted from the first digit after the sign position (leading
// zeros after the point included), rounded half up in magnitude: with k = 5, 12.34567 gives
// " 12.346", 0.0123456 gives " .01235", 2.5 gives " 2.5000", -0.5 gives "-.50000". Values below
// 0.00001 in magnitude give "0"; whole numbers keep their number text (" 12"); values with k or
// more integer digits keep all their integer digits, without a point (12345.67 gives " 12346").
std::string ShortNumber(float x, int k);
// The numeric value of ShortNumber(x, k): what the statistics carry on with.
float ShortValue(float x, int k);

// The tolerances of the characteristic. The plain shapes are a nominal with plus and minus
// tolerances, a lower limit only and an upper limit only; a nominal with one tolerance missing,
// and a lower and an upper limit without a nominal, are taken as two-sided with the missing side
// left out. A side that is present has its limit as stored (nominal - tolerance, or the limit
// itself) and its limit rounded to the data's decimals (for the counts).
struct Specification {
  bool hasNominal = false;
  bool hasLower = false;
  bool hasUpper = false;
  float nominal = 0;
  float upperTolerance = 0;  // plus tolerance with a nominal, else the upper limit
  float lowerTolerance = 0;  // minus tolerance with a nominal, else the lower limit
  float lowerLimit = 0;      // as stored: nominal - lower tolerance, or the lower limit
  float upperLimit = 0;      // as stored: nominal + upper tolerance, or the upper limit
  float lowerSpec = 0;       // rounded to the data's decimals
  float upperSpec = 0;
};

// Builds the tolerances from the block's three values; an absent value is not given. Without
// a nominal each given tolerance is the limit of its side.
Specification MakeSpecification(std::optional<float> nominal, std::optional<float> upperTolerance,
                                std::optional<float> lowerTolerance, int decimalDigits);

// Mean, standard deviation and shape of the readings.
struct Moments {
  double exactMean = 0;  // the mean as computed, for every figure
  float mean = 0;        // the same in single precision, for the drawing
  float sigma = 0;       // the readings' own standard deviation (divisor N - 1)
  float skewness = 0;    // third standardized moment
  float kurtosis = 0;    // fourth standardized moment minus 3
};

// Why the statistics cannot be worked out: fewer than two readings, readings all equal, or a
// sigma estimate from ranges that is 0 (or no number).
enum class StatsProblem { kNone, kTooFewReadings, kSigmaZero, kEstimateZero };

// The moments, in double precision about the mean (the readings taken in ascending order, so
// that any order of the same readings gives the same figures): skewness b1 = m3 / s^3 and
// kurtosis b2 = m4 / s^4 - 3, m3 and m4 the central moments over N, s the standard deviation with
// N - 1. Needs at least two readings that are not all equal; otherwise returns the problem and
// leaves `out` unchanged.
StatsProblem ComputeMoments(std::span<const float> readings, Moments& out);

// The sigma estimate from an average range: R-bar / d2 for subgroups, R-bar / kD2OfTwo (about
// kMovingRangeSigmaFactor = 0.887 times R-bar) for moving ranges of two.
float SigmaFromAverageRange(float averageRange, float d2);
float SigmaFromMovingRange(float averageMovingRange);

// The readings against the tolerance limits.
struct SpecCounts {
  float lowReading = 0;
  float highReading = 0;
  float readingRange = 0;  // high - low, rounded to the data's decimals
  float pctBelowAct = 0;   // percentage strictly below the rounded lower limit (ShortValue)
  float pctAboveAct = 0;   // percentage strictly above the rounded upper limit
};
SpecCounts CountAgainstSpec(std::span<const float> readings, const Specification& spec,
                            int decimalDigits);

// Histogram cells over [low, low + range]: the width raised to the next multiple of the data
// resolution strictly above range / k, widened by whole resolution steps until the margin on
// either side is at least 0.00001, boundaries half a resolution step between possible readings.
struct Cells {
  int count = 0;                // k
  float width = 0;              // a multiple of the resolution
  float margin = 0;             // room left below the low end and above the high end
  std::vector<float> boundary;  // [0..k]
  std::vector<float> midValue;  // [1..k]; slot 0 unused
  std::vector<int> countRaw;    // [1..k]; slot 0 unused
  int largestCount = 0;
};
Cells MakeCells(float range, float low, int cellCount, int decimalDigits);
// Sorts the readings into the cells: a reading on a boundary belongs to the cell whose upper
// boundary it is (the whole part of its cell coordinate plus 0.999999).
void CountIntoCells(std::span<const float> readings, Cells& cells);

// The height of a cell as a density on the sigma scale: count / (N x width) x sigma.
float CellDensity(int count, int readingTotal, float width, float sigma);

// The share of a standard normal population below z, the whole tail (from erfc).
double NormalBelow(double z);
// The standard normal density e^(-z^2/2) / 2.506628.
float NormalDensity(float z);
// The integral of the standard normal density from a to b, by Simpson's rule, halving the step
// until two results differ by no more than 0.00001 of the latter.
float NormalIntegral(float a, float b);

// Percentages beyond the tolerance limits estimated from the normal distribution, over the whole
// tail however far the limit lies (0 for a side that is absent).
struct Estimates {
  float pctBelowEst = 0;
  float pctAboveEst = 0;
};
Estimates EstimateBeyondSpec(const Specification& spec, double mean, double sigma);

// Capability figures, in double precision from the mean as computed. The ratio and index need
// both sides. Cpk is the distance to the nearer limit in units of 3 sigma, negative when the mean
// lies beyond it, and never above Cp; ZMin is 3 Cpk (both 0 without tolerances).
struct CapabilityFigures {
  bool hasRatio = false;
  float capRatio = 0;
  float cpIndex = 0;
  float cpk = 0;
  float zMin = 0;
};
CapabilityFigures ComputeCapability(const Specification& spec, double mean, double sigma);
// Pp and Ppk are the index and Cpk of ComputeCapability with the overall sigma (the standard
// deviation of all readings, divisor N - 1) in place of the within sigma.

// The approximate 95 % interval of Cpk from n readings (Bissell 1990):
// Cpk -+ 1.96 sqrt(1 / (9n) + Cpk^2 / (2(n - 1))). Needs n of at least 2.
struct CpkInterval {
  float low = 0;
  float high = 0;
};
CpkInterval BissellCpkInterval(float cpk, int n);

// The ends of the capability chart's axes: the horizontal in sigma units from the mean, the
// vertical as a density.
struct AxisEnds {
  float zLow = -4;
  float zHigh = 4;
  float densityTop = 0;
};
AxisEnds ComputeAxisEnds(const Cells& cells, const Specification& spec, const SpecCounts& counts,
                         float mean, float sigma, float tallestDensity);

// (x - mean) / sigma.
inline float ZOf(float x, float mean, float sigma) {
  return (x - mean) / sigma;
}

}  // namespace suite::capability
