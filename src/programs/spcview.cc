// SPCVIEW: the report program of the control-chart half, started by the data manager with the
// chart block (or with --block FILE).
#include "spcview/spcview.h"

#include "platform/runtime/command_line.h"

int main(int argc, char** argv) {
  const suite::CommandLineSpec spec{
      "SPCVIEW",
      "",
      0,
      0,
      {{"--block", "FILE", "report on the chart block kept in FILE (read, left as it is)"},
       {"--findings", "", "with --block: write the run tests' findings as CSV and end"},
       {"--limits", "", "with --block: write every chart's centre and limits as CSV and end"}},
      "Control-chart reports: SPCVIEW"};
  suite::CommandLine line;
  if (auto status = suite::ReadCommandLine(argc, argv, spec, line)) return *status;
  if (line.Has("--findings") && line.Has("--limits"))
    return suite::RefuseCommandLine(spec, "--findings and --limits are two outputs: give one");
  for (const char* output : {"--findings", "--limits"})
    if (line.Has(output) && !line.Has("--block"))
      return suite::RefuseCommandLine(spec, std::string(output) + " goes with --block FILE");

  return suite::SpcviewMain(argc, argv);
}
