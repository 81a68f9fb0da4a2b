/*
 * Writes the steps that open and close a plot, around the chart's own instructions.
 */
#include "hpgl/page_frame.h"

namespace suite::hpgl {

void WritePageFrame(PlotStream& out, float penSpeed, std::string_view divider) {
  out.Step("IN;VS" + Plain(penSpeed), LineEnd::kNo);
  out.Step(
      "IP;SP1;PU;PA150,300;PD;PA10100,300,10100,7650,150,7650,150,300;PU;PA7270,300;PD;"
      "PA7270,7650;PU;");
  // The pen is already up, so the divider's first move draws nothing.
  out.Step(divider);
}

void WritePlotEnd(PlotStream& out) {
  out.Step("SP0;");
}

}  // namespace suite::hpgl
