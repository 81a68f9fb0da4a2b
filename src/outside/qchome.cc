// QCHOME: the home menu, where the designed-experiments menu returns to.
#include "outside/home_menu.h"
#include "platform/runtime/command_line.h"

int main(int argc, char** argv) {
  if (auto status = suite::CheckCommandLine(
          argc, argv,
          {"QCHOME",
           "",
           0,
           0,
           {},
           "Control charts: the road there, study files and the chart block"}))
    return *status;
  return suite::RunProgram("QCHOME", suite::outside::RunHomeMenu);
}
