// CPKVIEW, the capability reporting module of the control-chart half.
#include "cpkview/cpkview.h"

#include "platform/runtime/command_line.h"

int main(int argc, char** argv) {
  const suite::CommandLineSpec spec{
      "CPKVIEW",
      "",
      0,
      0,
      {{"--block", "FILE", "report on the chart block kept in FILE (read, left as it is)"},
       {"--figures", "", "with --block: write the capability figures as name,value and end"}},
      "Capability reports: CPKVIEW"};
  if (auto status = suite::CheckCommandLine(argc, argv, spec)) return *status;
  return suite::CpkviewMain(argc, argv);
}
