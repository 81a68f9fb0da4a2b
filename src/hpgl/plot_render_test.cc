/*
 * Runs short plots through PrepareForRenderer and compares each whole result, so a lost or an
 * extra character fails as well.
 */
#include "hpgl/plot_render.h"

#include <gtest/gtest.h>

namespace suite::hpgl {
namespace {

// In the last case the parameters are only blanks and a comma, so the corners come first, then the
// two carriage returns, three blanks (the comma became one) and the tab; the old terminator goes,
// as the corners bring their own.
TEST(PlotRenderTest, PreparedForTheRendererAsThePlotterDraws) {
  struct Case {
    const char* what;
    std::string plot, want;
  } cases[] = {
      {"the plotter's own corners", "IN;IP;SC0,1,0,1;", "IN;IP250,596,10250,7796;SC0,1,0,1;"},
      {"the character size again after new corners", "SI.15,.35;IP;SC0,1;PA1,1;LBT\x03",
       "SI.15,.35;IP250,596,10250,7796;SI.15,.35;SC0,1;PA1,1;LBT\x03"},
      {"explicit corners kept", "SI.1,.2;IP1000,500,5600,1750;SC0,25,0,1;",
       "SI.1,.2;IP1000,500,5600,1750;SI.1,.2;SC0,25,0,1;"},
      {"no size after initialising", "SI.1,.2;IN;IP;", "SI.1,.2;IN;IP250,596,10250,7796;"},
      {"pen lifted after a change of pen", "PD;SP2;PA5,5", "PD;SP2;PU;PA5,5"},
      // Instructions inside a label, and symbols that are letters, stay as they are.
      {"labels and symbols", "LBIP;SP1;\x03SMD;PA 2,0.5000SMI;IP;",
       "LBIP;SP1;\x03SMD;PA 2,0.5000SMI;IP250,596,10250,7796;"},
      {"an instruction run on without ';'", "PA0,0.5000LT3;PD;", "PA0,0.5000LT3;PD;"},
      {"blank corners: the blanks stay behind", "IP\r\r , \t;SC0,1;",
       "IP250,596,10250,7796;\r\r   \tSC0,1;"},
  };
  // A mismatch names its case and the remaining cases still run.
  for (const auto& c : cases) EXPECT_EQ(PrepareForRenderer(c.plot), c.want) << c.what;
}

}  // namespace
}  // namespace suite::hpgl
