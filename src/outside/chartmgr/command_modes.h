// The data manager's command line: the interactive start (`CHARTMGR [STUDY.CSV [N]]`) and the two
// modes that need no terminal, `--write-block FILE` (one characteristic's block into a file) and
// `--batch [PRINTER]` (batch reporting of every characteristic, unattended).
#pragma once

#include <optional>

namespace suite::chartmgr {

// Reads the command line and runs a mode that needs no terminal. None when the data manager is to
// run on the terminal as ever; otherwise the exit status (0, or 2 with the reason on standard
// error; --help and --version as every program answers them).
std::optional<int> RunCommandLineMode(int argc, char** argv);

}  // namespace suite::chartmgr
