// Sample files: "SAMPLE", the count and one quoted reading per line, CR LF line ends. Written by
// the test programs and DIFLOAD, read by the test programs. Also the F4 and F6 dialogues.
#pragma once

#include <string>

#include "workbench/experiment.h"

namespace suite {

struct WorkbenchState;

// The whole file read into a fresh Sample: its count and readings 1 to count (the rest empty).
// The file is checked before anything is used: open errors as TextReader raises them; 13 when the
// first item is not SAMPLE or the count is not a whole number; 5 when the count is below 0 or
// above 50; 62 when the file ends before its count, or an item is too long or holds control
// characters (a file that is not text). Only the items needed are read.
Sample ReadSampleFile(const std::string& path);

// Writes count and readings 1 to count. The old file is replaced only once the new one is
// completely written; any failure raises and leaves the old file as it was.
void WriteSampleFile(const std::string& path, const Sample& sample);

// F4 on a sample page: the overwrite question, the file name (the last one offered), then count
// and readings 1 to count of `sample` replaced from the file. A file that cannot be opened, read
// or is not a proper sample file sends the user back to the file name prompt with a note of what
// went wrong on row 25; Esc leaves.
void RetrieveSample(WorkbenchState& state, Sample& sample);
// F6 on a sample page: the file name, then the sample written. A failure to create or write the
// file sends the user back to the file name prompt with a note on row 25; Esc leaves.
void SaveSample(WorkbenchState& state, const Sample& sample);

}  // namespace suite
