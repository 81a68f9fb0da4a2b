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
  suite::CommandLine line;
  if (auto status = suite::ReadCommandLine(argc, argv, spec, line)) return *status;
  // CPKVIEW --figures alone is refused here, before CpkviewMain starts; --block FILE passes with
  // or without --figures.
  if (line.Has("--figures") && !line.Has("--block"))
    return suite::RefuseCommandLine(spec, "--figures goes with --block FILE");

  // The raw arguments are handed on, not the parsed line, which serves just the check above.
  return suite::CpkviewMain(argc, argv);
}
