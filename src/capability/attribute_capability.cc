/*
 * Turns the counted samples of a block into capability figures for attribute data.
 * StudyAttributeCapability sums counts and units over those samples, then takes one of two paths:
 * a proportion with a binomial interval for defectives, or a rate per unit with a Poisson interval
 * for defects. Both paths may end in a normal quantile, which is left out when the proportion is
 * not strictly between 0 and 1. AttributeFiguresText prints the resulting struct and relies on its
 * flags to tell absent figures from zeros.
 */
#include "capability/attribute_capability.h"

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <charconv>

#include "charts/attribute_chart.h"

namespace suite::capability {
namespace {

// The standard normal quantile of p, for 0 < p < 1.
double NormalQuantile(double p) {
  return boost::math::quantile(boost::math::normal_distribution<double>(0, 1), p);
}

std::string ShortestText(double x) {
  char text[40];
  // Without a precision, to_chars gives the shortest text that reads back to the same double, at
  // most 24 characters, so the buffer cannot run out. It writes no terminator, hence the string
  // built from two pointers.
  const auto end = std::to_chars(text, text + sizeof text, x).ptr;
  return std::string(text, end);
}

}  // namespace

RateInterval ClopperPearson(double defectives, double units, double confidence) {
  const double alpha = 1 - confidence;
  RateInterval r;
  if (units <= 0) return r;
  const double x = defectives, n = units;
  // The inverse beta needs both parameters above 0, so x = 0 here and x = n below are answered
  // directly. For 0 of 10 the upper limit is 1 - 0.025^(1/10) = 0.3085.
  r.low = x <= 0 ? 0 : boost::math::ibeta_inv(x, n - x + 1, alpha / 2);
  r.high = x >= n ? 1 : boost::math::ibeta_inv(x + 1, n - x, 1 - alpha / 2);
  return r;
}

RateInterval PoissonRate(double defects, double units, double confidence) {
  const double alpha = 1 - confidence;
  RateInterval r;
  if (units <= 0) return r;
  r.low = defects <= 0 ? 0 : boost::math::gamma_p_inv(defects, alpha / 2) / units;
  // No special case is needed here, since the shape is at least 1 even for no defects: 0 on 1 unit
  // gives -ln 0.025 = 3.689.
  r.high = boost::math::gamma_p_inv(defects + 1, 1 - alpha / 2) / units;
  return r;
}

std::string_view AttributeProblemMessage(AttributeProblem problem) {
  switch (problem) {
    case AttributeProblem::kNone:
      break;
    case AttributeProblem::kNotAttribute:
      return "THE CHARACTERISTIC IS NOT COUNTED BY ATTRIBUTES.";
    case AttributeProblem::kNoCountedSamples:
      return "NO SAMPLE IS COUNTED.";
    case AttributeProblem::kNoUnits:
      return "THE COUNTED SAMPLES INSPECTED NO UNITS.";
    case AttributeProblem::kBadCounts:
      return "A COUNT IS NEGATIVE OR ABOVE THE UNITS INSPECTED.";
  }
  return "";
}

AttributeProblem StudyAttributeCapability(const ChartDataSet& block, AttributeCapability& out) {
  // Clears what an earlier study left in a reused struct. After a problem is returned, the fields
  // set so far remain filled.
  out = AttributeCapability{};
  out.kind = DataKindOf(block);
  if (!IsAttributeKind(out.kind)) return AttributeProblem::kNotAttribute;
  out.defectives = out.kind == DataKind::kP || out.kind == DataKind::kNp;
  for (int s = 1; s <= SampleCountOf(block); ++s) {
    if (!IsCountedStatus(block.SampleStatus[s])) continue;
    ++out.samples;
    out.count += block.Measurement[s][kAttributeCountSlot];
    out.units += block.Measurement[s][kAttributeSizeSlot];
  }
  if (out.samples == 0) return AttributeProblem::kNoCountedSamples;
  // Counts and sizes are refused negative when the study loads; a block written by hand is
  // checked here, so that no quantile is asked outside its domain.
  if (!(out.count >= 0)) return AttributeProblem::kBadCounts;
  // The negated comparison also refuses NaN, and it keeps the division below from a zero divisor.
  if (!(out.units > 0)) return AttributeProblem::kNoUnits;
  const double rate = out.count / out.units;
  if (out.defectives) {
    // Only defectives are bounded by the units; one unit can carry several defects.
    if (out.count > out.units) return AttributeProblem::kBadCounts;
    out.pctDefective = 100 * rate;
    const RateInterval p = ClopperPearson(out.count, out.units, kAttributeConfidence);
    out.pctInterval = {100 * p.low, 100 * p.high};
    out.ppm = 1e6 * rate;
    out.hasZ = rate > 0 && rate < 1;
    if (out.hasZ) out.processZ = NormalQuantile(1 - rate);
    return AttributeProblem::kNone;
  }
  out.defectsPerUnit = rate;
  out.dpuInterval = PoissonRate(out.count, out.units, kAttributeConfidence);
  if (block.Opportunities > 0) {
    out.opportunities = block.Opportunities;
    out.hasDpmo = true;
    const double perOpportunity = rate / out.opportunities;
    out.dpmo = 1e6 * perOpportunity;
    // With more defects than opportunities the DPMO is still given, but Z is not. 10 defects on 10
    // units with 1000 opportunities each give 0.001, so DPMO 1000 and Z 3.09.
    out.hasZ = perOpportunity > 0 && perOpportunity < 1;
    if (out.hasZ) out.processZ = NormalQuantile(1 - perOpportunity);
  }
  return AttributeProblem::kNone;
}

std::string AttributeFiguresText(const AttributeCapability& a) {
  std::string out;
  auto put = [&](const char* name, bool given, double value) {
    // A figure not given keeps its name and comma, so the lines for a kind stay the same in number
    // and order.
    out += std::string(name) + "," + (given ? ShortestText(value) : std::string()) + "\n";
  };
  out += "KIND," + std::string(DataKindText(a.kind)) + "\n";
  out += "SAMPLES," + std::to_string(a.samples) + "\n";
  put("UNITS", true, a.units);
  if (a.defectives) {
    put("DEFECTIVES", true, a.count);
    put("PCT_DEFECTIVE", true, a.pctDefective);
    put("PCT_LOW", true, a.pctInterval.low);
    put("PCT_HIGH", true, a.pctInterval.high);
    put("PPM", true, a.ppm);
  } else {
    put("DEFECTS", true, a.count);
    put("DPU", true, a.defectsPerUnit);
    put("DPU_LOW", true, a.dpuInterval.low);
    put("DPU_HIGH", true, a.dpuInterval.high);
    put("OPPORTUNITIES", a.hasDpmo, a.opportunities);
    put("DPMO", a.hasDpmo, a.dpmo);
  }
  put("Z", a.hasZ, a.processZ);
  return out;
}

}  // namespace suite::capability
