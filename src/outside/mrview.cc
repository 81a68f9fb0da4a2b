// MRVIEW stand-in: takes the chart block and returns to the report program with it.
#include "outside/chart_standin.h"

int main(int argc, char** argv) {
  return suite::RunProgram("MRVIEW", [&](suite::Program& p) {
    suite::outside::RunChartStandIn(p, argc, argv, "MRVIEW",
                                    "The report program for moving-range data.");
  });
}
