// FACTORS: the analysis of variance of designed experiments, started from STATHUB's menu, and
// FACTORS --analyse FILE.CSV [--level 5] for scripts.
#include "factors/factors_program.h"
#include "platform/runtime/command_line.h"

int main(int argc, char** argv) {
  const suite::CommandLineSpec spec{
      "FACTORS",
      "",
      0,
      0,
      {{"--analyse", "FILE.CSV", "analyse the experiment in FILE.CSV and write the table as CSV"},
       {"--level", "N", "with --analyse: the level of significance (0.1, 1, 5, 10 or 25 %)"}},
      "Analysis of variance: FACTORS"};
  suite::CommandLine line;
  if (auto status = suite::ReadCommandLine(argc, argv, spec, line)) return *status;
  if (line.Has("--level") && !line.Has("--analyse"))
    return suite::RefuseCommandLine(spec, "--level goes with --analyse FILE.CSV");
  return suite::factors::FactorsMain(argc, argv);
}
