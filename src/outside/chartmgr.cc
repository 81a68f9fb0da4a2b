// CHARTMGR: the control-chart data manager (study files in, the chart block out).
#include "outside/chartmgr/chart_manager.h"

int main(int argc, char** argv) {
  return suite::RunProgram(
      "CHARTMGR", [&](suite::Program& p) { suite::chartmgr::RunChartManager(p, argc, argv); });
}
