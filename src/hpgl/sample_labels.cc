/*
 * Sends HP-GL label commands to the plot stream, cutting the date and time to their fields first
 * and closing label text with kLabelEndText.
 */
#include "hpgl/sample_labels.h"

#include <algorithm>

namespace suite::hpgl {
namespace {

std::string Left(const std::string& s, size_t n) {
  return s.substr(0, std::min(n, s.size()));
}
std::string Right(const std::string& s, size_t n) {
  // A short text comes back whole; without this test s.size() - n would wrap around below zero.
  return s.size() <= n ? s : s.substr(s.size() - n);
}

}  // namespace

std::string SampleField(int s) {
  return s >= 100 ? "###" : "##";
}

void WriteSampleDateLabel(PlotStream& out, const ChartDataSet& block, int s) {
  out.Step("PA" + Plain(s) + ",0;CP0,-.25;");
  const std::string date = LabelText(block.SampleDate[s]);
  // Six characters from the front and two from the back turn 03-15-1987 into 03-15-87.
  out.StepUsing("LB\\      \\  \\   \\    " + SampleField(s) + " &",
                {Left(date, 6) + Right(date, 2), Left(LabelText(block.SampleTime[s]), 5),
                 static_cast<float>(s), kLabelEndText});
}

void WriteSampleRemarks(PlotStream& out, const ChartDataSet& block) {
  out.Step("PA0,26;LBCOMMENTS:" + kLabelEndText + "CP;");
  int remarks = 0;
  // Samples count from 1; blank remarks take none of the five places.
  for (int s = 1; s <= SampleCountOf(block) && remarks < 5; ++s) {
    if (IsBlankField(block.SampleComment[s])) continue;
    out.StepUsing("LB" + SampleField(s) + "    & & CP;",
                  {static_cast<float>(s), LabelText(block.SampleComment[s]), kLabelEndText});
    ++remarks;
  }
}

}  // namespace suite::hpgl
