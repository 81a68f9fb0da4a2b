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
  suite::CommandLine line;
  if (auto status = suite::ReadCommandLine(argc, argv, spec, line)) return *status;
  // Tested before the --block rule, so --findings --figures without a block is refused as two
  // outputs, not for the absent --block.
  if (line.Has("--findings") && line.Has("--figures"))
    return suite::RefuseCommandLine(spec, "--findings and --figures are two outputs: give one");
  // Either output needs a block: --findings alone stops on the first pass, --figures alone on the
  // second. The name becomes a std::string because two C strings cannot be joined with +.
  for (const char* output : {"--findings", "--figures"})
    if (line.Has(output) && !line.Has("--block"))
      return suite::RefuseCommandLine(spec, std::string(output) + " goes with --block FILE");

  return suite::MrviewMain(argc, argv);
}
