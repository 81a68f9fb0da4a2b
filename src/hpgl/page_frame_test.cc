/*
 * Writes the frame and the plot end into one string and compares it exactly, line ends included.
 */
#include "hpgl/page_frame.h"

#include <gtest/gtest.h>

namespace suite::hpgl {
namespace {

TEST(PageFrameTest, PageFrameAndPlotEnd) {
  StringOutput sink;
  PlotStream out(sink);
  WritePageFrame(out, 38.1f, kCapabilityDivider);
  WritePlotEnd(out);
  // The speed step runs on: 38.1 brings its own blanks, then the border follows.
  EXPECT_EQ(sink.text(),
            "IN;VS 38.1 IP;SP1;PU;PA150,300;PD;PA10100,300,10100,7650,150,7650,150,300;PU;"
            "PA7270,300;PD;PA7270,7650;PU;\r\n"
            "PA7270,4150;PD;PA10100,4150;PU;\r\n"
            "SP0;\r\n");
}

}  // namespace
}  // namespace suite::hpgl
