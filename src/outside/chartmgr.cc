// CHARTMGR: the control-chart data manager (study files in, the chart block out).
#include "outside/chartmgr/chart_manager.h"
#include "outside/chartmgr/command_modes.h"

int main(int argc, char** argv) {
  if (auto status = suite::chartmgr::RunCommandLineMode(argc, argv)) return *status;
  return suite::RunProgram(
      "CHARTMGR", [&](suite::Program& p) { suite::chartmgr::RunChartManager(p, argc, argv); });
}
