// MRVIEW, the report program of individual measurements.
#include "mrview/mrview.h"

#include "platform/runtime/command_line.h"

int main(int argc, char** argv) {
  const suite::CommandLineSpec spec{
      "MRVIEW",
      "",
      0,
      0,
      {{"--block", "FILE", "report on the chart block kept in FILE (read, left as it is)"},
       {"--findings", "", "with --block: write the run tests' findings as CSV and end"},
       {"--figures", "", "with --block: write the capability figures as name,value and end"}},
      "Moving-range reports: MRVIEW"};
  if (auto status = suite::CheckCommandLine(argc, argv, spec)) return *status;
  return suite::MrviewMain(argc, argv);
}
