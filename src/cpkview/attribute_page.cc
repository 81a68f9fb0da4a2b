/*
 * Draws the page for counted data from one capability study of the chart block. The study either
 * fails, and its message takes the place of the page, or fills one result that both halves of the
 * page read. The chart half walks the block's samples again to build running rates and takes only
 * the interval from the result, while the text half prints the result as it stands. The flag for
 * defectives against defects picks the scale, decimals and wording in both.
 */
#include "cpkview/attribute_page.h"

#include <algorithm>
#include <string>

#include "capability/attribute_capability.h"
#include "charts/attribute_chart.h"
#include "charts/data_kind.h"
#include "cpkview/report_page.h"
#include "platform/core/print_using.h"

namespace suite::cpk {
namespace {

using capability::AttributeCapability;

// The figures at column 43, from row 8: each label in 20 places, its value right-aligned in the
// 12 after it with the decimals it needs.
void DrawFigures(Terminal& t, const AttributeCapability& a) {
  int row = 8;
  // Each call moves the shared row down one, so an extra ++row leaves a blank line and the
  // branches below may differ in length.
  auto line = [&](const std::string& text) { t.PrintAt(row++, 43, text); };
  auto figure = [&](const char* label, int decimals, double value) {
    // The template stays 12 wide whatever the decimals: for 3 it is 8 places, the point and 3
    // more.
    std::string tmpl = decimals == 0 ? std::string(12, '#')
                                     : std::string(static_cast<size_t>(11 - decimals), '#') + "." +
                                           std::string(static_cast<size_t>(decimals), '#');
    std::string text = label;
    text.resize(20, ' ');
    line(text + FormatUsing(tmpl, static_cast<float>(value)));
  };
  line("CHART: " + std::string(InfoOf(a.kind).plotChartItem));
  ++row;
  figure("SAMPLES COUNTED:", 0, a.samples);
  figure("UNITS INSPECTED:", UnitsDecimals(a.units), a.units);
  if (a.defectives) {
    figure("DEFECTIVES:", 0, a.count);
    ++row;
    figure("% DEFECTIVE:", 3, a.pctDefective);
    line("95% INTERVAL, EXACT BINOMIAL:");
    figure("  FROM", 3, a.pctInterval.low);
    figure("  TO", 3, a.pctInterval.high);
    figure("PPM DEFECTIVE:", 0, a.ppm);
  } else {
    figure("DEFECTS:", 0, a.count);
    ++row;
    figure("DEFECTS PER UNIT:", 4, a.defectsPerUnit);
    line("95% INTERVAL, EXACT POISSON:");
    figure("  FROM", 4, a.dpuInterval.low);
    figure("  TO", 4, a.dpuInterval.high);
    if (a.hasDpmo) {
      figure("OPPORTUNITIES/UNIT:", 0, a.opportunities);
      figure("DPMO:", 1, a.dpmo);
    } else {
      line("NO OPPORTUNITIES GIVEN: NO DPMO");
    }
  }
  if (a.hasZ)
    figure("PROCESS Z:", 3, a.processZ);
  else
    line("PROCESS Z:                    --");
}

// The cumulative rate after each counted sample (% defective, or defects per unit), across the
// chart box with the study's interval as dashed lines.
void DrawCumulative(Terminal& t, const CpkviewState& s, const AttributeCapability& a) {
  const ChartDataSet& block = s.block;
  const double scale = a.defectives ? 100 : 1;
  std::vector<float> rates;
  double count = 0, units = 0;
  for (int k = 1; k <= SampleCountOf(block); ++k) {
    if (!IsCountedStatus(block.SampleStatus[k])) continue;
    count += block.Measurement[k][kAttributeCountSlot];
    units += block.Measurement[k][kAttributeSizeSlot];
    // Running totals are divided, not sample rates averaged, so larger samples weigh more: 2
    // defectives in 50 and then 1 in 100 plot as 4 and 2, not 4 and 2.5. The test avoids dividing
    // by 0 while no units have been counted.
    rates.push_back(units > 0 ? static_cast<float>(scale * count / units) : 0.f);
  }
  const float high = a.defectives ? static_cast<float>(a.pctInterval.high)
                                  : static_cast<float>(a.dpuInterval.high);
  const float low =
      a.defectives ? static_cast<float>(a.pctInterval.low) : static_cast<float>(a.dpuInterval.low);
  // Early rates rest on few units and can rise above the whole study's interval, so the scale must
  // cover both. At least one counted sample is needed here, since an empty list has no maximum to
  // read.
  float top = std::max(high, *std::max_element(rates.begin(), rates.end()));
  if (!(top > 0)) top = 1;  // nothing found anywhere: the line along the bottom
  const PlotBox box(s.cells, 9, 40, 4, 20, 0, top);
  GraphicsScreen& g = *t.graphics();
  g.Line(box.x0, box.y0, box.x0, box.y1);
  g.Line(box.x0, box.y1, box.x1, box.y1);
  for (int k = 0; k <= 4; ++k) {
    const float v = top * static_cast<float>(k) / 4;
    const int y = box.ValueY(v);
    g.Line(box.x0 - 3, y, box.x0 + 3, y);
    // The label's row comes from the tick's pixel, which keeps the two together for either cell
    // size.
    t.PrintAt(s.cells.RowOf(y), 1, FormatUsing("###.###", v));
  }
  for (float v : {low, high}) g.DashedLine(box.x0, box.ValueY(v), box.x1, box.ValueY(v), 0xF0F0);
  const int n = static_cast<int>(rates.size());
  // A single sample sits on the left axis, as n - 1 would divide by 0. Multiplying before the
  // integer division makes the last point land exactly on x1.
  auto x = [&](int i) { return n == 1 ? box.x0 : box.x0 + (box.x1 - box.x0) * i / (n - 1); };
  for (int i = 0; i < n; ++i) {
    const int y = box.ValueY(rates[static_cast<size_t>(i)]);
    if (i > 0) g.Line(x(i - 1), box.ValueY(rates[static_cast<size_t>(i - 1)]), x(i), y);
    g.Box(x(i) - 1, y - 1, x(i) + 1, y + 1);
  }
  t.PrintAt(3, 2, a.defectives ? "% DEF." : "DPU");
  t.PrintAt(21, 9, "1");
  const std::string last = std::to_string(n);
  // Ends the number in column 40 whatever its length: 12 starts at 39. It counts plotted samples,
  // so skipped ones leave no gap.
  t.PrintAt(21, 41 - static_cast<int>(last.size()), last);
  t.PrintAt(22, 17, "COUNTED SAMPLES");
  t.PrintAt(23, 2,
            a.defectives ? "CUMULATIVE % DEFECTIVE, ITS 95% INTERVAL DASHED"
                         : "CUMULATIVE DEFECTS PER UNIT, 95% INTERVAL DASHED");
}

}  // namespace

// The readings go unused because counts and sizes come from the block itself.
void DrawAttributeCapability(Terminal& t, CpkviewState& s, const std::vector<float>& /*readings*/) {
  AttributeCapability a;
  const capability::AttributeProblem problem = capability::StudyAttributeCapability(s.block, a);
  // Returning here keeps the drawing code below from using a result the study did not complete.
  if (problem != capability::AttributeProblem::kNone) {
    DrawProblemPage(t, s, Report::kAttribute,
                    std::string(capability::AttributeProblemMessage(problem)));
    return;
  }
  StartPage(t, s, Report::kAttribute);
  DrawCumulative(t, s, a);
  DrawFigures(t, a);
}

}  // namespace suite::cpk
