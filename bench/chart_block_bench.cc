// The chart block at its full size (100 samples of 6, 1000 readings, every text filled):
//   chart_block_bench make FILE        writes such a block
//   chart_block_bench copy FILE OUT    reads FILE and writes it again to OUT (one round trip)
//   chart_block_bench calls FILE       per-call times of writing and reading, in one process
// Not a test: run_bench.sh times the copies as whole processes.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/median_time.h"
#include "charts/chart_block_text.h"

namespace {

suite::ChartDataSet FullBlock() {
  suite::ChartDataSet d;
  d.VolumeName = "VOL1";
  d.DataKind = "CTL";
  d.ReportTitle = "A FULL BLOCK OF ONE HUNDRED SAMPLES OF SIX";
  for (int s = 0; s <= suite::kMaxSamples; ++s) {
    d.SampleDate[s] = "12-23-2026";
    d.SampleTime[s] = "13:05";
    d.SampleComment[s] = "SAMPLE \"" + std::to_string(s) + "\"";
    d.SampleStatus[s] = "T";
    for (int j = 0; j <= suite::kMaxSubgroup; ++j)
      d.Measurement[s][j] = 25.0f + static_cast<float>(s * 7 + j) / 1013.0f;
    d.SampleAverage[s] = 25.0f + static_cast<float>(s) / 97.0f;
    d.SampleRange[s] = static_cast<float>(s) / 89.0f;
  }
  for (int n = 1; n <= suite::kFactorRows; ++n)
    for (int c = 0; c <= suite::kFactorColumns; ++c) d.FactorTable[n][c] = 1.0f / (n + c + 1);
  for (int r = 0; r <= suite::kMaxReadings; ++r) d.Reading[r] = static_cast<float>(r) / 3.0f;
  d.SpecLclXbar = suite::kNotGiven;
  d.SampleCount = 100;
  d.SubgroupSize = 6;
  d.CellOptions = " 1/ 0/ 0/ 0/ 0/ 0/";
  return d;
}

std::string Slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 2 ? argv[1] : "";
  if (what == "make") {
    std::ofstream(argv[2], std::ios::binary) << suite::WriteChartBlock(FullBlock());
    return 0;
  }
  if (what == "copy" && argc > 3) {
    suite::ChartDataSet d;
    std::string message;
    if (!suite::ReadChartBlock(Slurp(argv[2]), d, message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 1;
    }
    std::ofstream(argv[3], std::ios::binary) << suite::WriteChartBlock(d);
    return 0;
  }
  if (what == "calls") {
    std::string text = Slurp(argv[2]);
    suite::ChartDataSet d;
    std::string message;
    const int n = 200;
    double read = suite::bench::MedianMs(n, [&](int) { suite::ReadChartBlock(text, d, message); });
    size_t size = 0;
    double write = suite::bench::MedianMs(n, [&](int) { size = suite::WriteChartBlock(d).size(); });
    std::printf("block of %zu bytes: read %.3f ms, write %.3f ms per call (median of %d)\n", size,
                read, write, n);
    return 0;
  }
  std::fprintf(stderr, "usage: chart_block_bench make FILE | copy FILE OUT | calls FILE\n");
  return 2;
}
