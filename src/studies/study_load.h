// Filling the chart block from one characteristic of a study, and writing the study's
// corrective-action code file where the report program looks for it.
#pragma once

#include <string>

#include "charts/chart_data_set.h"
#include "studies/study_file.h"

namespace suite::chartmgr {

// True when the characteristic has more samples than the block holds and the first one must be
// chosen ("CTL" and "MVG" data; "CAP" data take their readings whole).
bool NeedsFirstSample(const Characteristic& c);
// The study-wide number of the first sample of the last 100.
int DefaultFirstSample(const Characteristic& c);
// The first sample numbers that may be chosen: 1 to this.
int LastFirstSample(const Characteristic& c);
// The first sample the block takes when `firstSample` is asked for (out of range: the default).
int FirstSampleFor(const Characteristic& c, int firstSample);
// True when the characteristic was read with the samples that block needs.
bool HoldsSamplesFor(const Characteristic& c, int firstSample);

// Loads characteristic `number` (from 1) of the study, read with the samples it needs
// (HoldsSamplesFor), into a fresh block. `firstSample` is the
// study-wide number of the block's first sample (out of range: the default, the last 100).
ChartDataSet LoadCharacteristic(const Study& study, int number, int firstSample);

// Writes the code file of the study for the block's data kind (every characteristic's codes, one
// record per study-wide sample number) when the study keeps codes. False with the message when
// the file or its folder cannot be written.
bool WriteActionCodeFile(const Study& study, const ChartDataSet& block, std::string& message);

}  // namespace suite::chartmgr
