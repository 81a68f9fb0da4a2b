// The capability and normal charts as one process each (run by run_bench.sh; not a test):
//
//   chart_plot_bench make cap1000|ctl600 BLOCK   writes a block of 1000 capability readings or of
//                                                100 samples of 6 measurements, with the report
//                                                program's request for the capability chart
//                                                (202) or the normal chart (203)
//   chart_plot_bench plot BLOCK 2|3 PLOTFILE     reads the block, works out the statistics and
//                                                writes chart choice 2 or 3 to PLOTFILE
//   chart_plot_bench prepare PLOTFILE OUT        writes the plot as hp2xx is to read it (the
//                                                reference renderer GX is timed against)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>

#include "capability/capability_stats.h"
#include "charts/chart_block_text.h"
#include "charts/chart_data_set.h"
#include "charts/chart_hand_off.h"
#include "hpgl/capability_chart.h"
#include "hpgl/page_frame.h"
#include "hpgl/plot_render.h"
#include "hpgl/plot_settings.h"

namespace {

using namespace suite;

// Near-normal readings around 25 with two decimals.
float NextReading(std::mt19937& rng) {
  double sum = 0;
  for (int k = 0; k < 12; ++k) sum += rng() / 4294967296.0;
  return capability::RoundTo(static_cast<float>(25 + 0.4 * (sum - 6)), 2);
}

ChartDataSet MakeBlock(const std::string& kind) {
  ChartDataSet d;
  d.PartNo = "4471-A";
  d.Identification = "BORE";
  d.HeaderLabel1 = d.HeaderLabel2 = d.HeaderLabel3 = std::string(10, ' ');
  d.ReportTitle = "BORE DEPTH BENCHMARK";
  d.CharMeasured = "DEPTH";
  d.Units = "MM";
  d.IntegerDigits = 3;
  d.DecimalDigits = 2;
  d.Nominal = 25.0f;
  d.UpperTolerance = 1.0f;
  d.LowerTolerance = 1.0f;
  d.SigmaMethod = "E";
  d.FactorTable[6][2] = 2.534f;
  d.DisplayType = "C";
  d.PaletteType = "C";
  d.PlotMinimum1 = d.PlotMinimum2 = 2;
  std::mt19937 rng(42);
  if (kind == "cap1000") {
    d.DataKind = "CAP";
    d.SubgroupSize = 1;
    d.ActiveCount = 1000;
    d.DefaultCells = 12;
    d.HandOffCode = 202;
    for (int i = 1; i <= 1000; ++i) d.Reading[i] = NextReading(rng);
  } else {
    d.DataKind = "CTL";
    d.SubgroupSize = 6;
    d.SampleCount = d.ActiveCount = 100;
    d.HandOffCode = 203;
    for (int s = 1; s <= 100; ++s) {
      d.SampleStatus[s] = "T";
      for (int j = 1; j <= 6; ++j) d.Measurement[s][j] = NextReading(rng);
    }
  }
  return d;
}

// The plot file written step by step, as the plot program writes it.
class FileSink : public TextOutput {
 public:
  explicit FileSink(std::FILE* f) : f_(f) {}
  void Write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), f_); }

 private:
  std::FILE* f_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "make") == 0) {
    std::ofstream(argv[3], std::ios::binary)
        << WriteChartBlock(MakeBlock(argv[2]), BlockView::kPlot);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "prepare") == 0) {
    std::ifstream in(argv[2], std::ios::binary);
    std::string plot((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(argv[3], std::ios::binary) << hpgl::PrepareForRenderer(plot);
    return in ? 0 : 1;
  }
  if (argc != 5 || std::strcmp(argv[1], "plot") != 0) {
    std::cerr << "usage: chart_plot_bench make cap1000|ctl600 BLOCK | plot BLOCK 2|3 PLOTFILE\n";
    return 2;
  }
  ChartDataSet d;
  std::string message;
  if (!ReadChartBlockFile(argv[2], d, message, BlockView::kPlot)) {
    std::cerr << message << "\n";
    return 1;
  }
  std::FILE* f = std::fopen(argv[4], "wb");
  if (f == nullptr) return 1;
  FileSink sink(f);
  hpgl::PlotStream out(sink);
  hpgl::PlotSettings settings;
  settings.valueTemplate = ValueTemplate(d);
  settings.today = "12-23-2026";
  hpgl::ChartContext c{d, settings, out, nullptr};
  hpgl::ChartFor(static_cast<int16_t>(std::atoi(argv[3])))(c);
  hpgl::WritePlotEnd(out);
  return std::fclose(f) == 0 ? 0 : 1;
}
