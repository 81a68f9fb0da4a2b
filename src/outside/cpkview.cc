// CPKVIEW stand-in: takes the chart block and returns to the report program with it.
#include "outside/chart_standin.h"

int main(int argc, char** argv) {
  return suite::RunProgram("CPKVIEW", [&](suite::Program& p) {
    suite::outside::RunChartStandIn(p, argc, argv, "CPKVIEW", "The capability reporting module.");
  });
}
