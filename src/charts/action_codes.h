// The corrective-action code file of a study: for every study-wide sample number r, record r of
// 45 bytes holds two-character codes for the average and the range of each of up to ten
// characteristics. Byte 1 and bytes 42-45 belong to the data manager; bytes 2-41 are ten groups
// of four characters, group c for characteristic c (average code, then range code).
//
// The file lies at DataPath + DataKind + "DATA/" + VolumeName + "/" + DataKind + "X-" +
// PartFileNo + "." + StudyNo (numbers as plain digits, "\" in DataPath read as "/"), for example
// CTLDATA/VOL1/CTLX-3.12. VolumeName and DataKind must be plain names (no "/", no "..", no
// control characters, not empty), so a block cannot point the file outside its data folder.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "charts/chart_data_set.h"
#include "platform/files/files.h"

namespace suite {

inline constexpr int kActionRecordLength = 45;

// The report program's two lists, indexed 1 to 100 by the sample's place in the block; blank
// (empty) at first.
struct ActionCodes {
  std::array<std::string, kMaxSamples + 1> AvgActionCode;
  std::array<std::string, kMaxSamples + 1> RngActionCode;
};

// The file's name for the block, or "" with `message` saying which name is not a plain one.
std::string ActionCodeFileName(const ChartDataSet& block, std::string& message);

// Fills the lists from the code file for set.CharacteristicNo: records FirstSampleNo to
// LastSampleNo land in places 1, 2, ... (at most 100). A missing or empty file is no error: the
// lists keep what they held and no empty file is left behind. A code whose first character is 32
// or below is two blanks. `file` stays open until the next call (which closes it first). Returns
// false with `message` when the block names no plain file (nothing is opened or created); other
// failures of the file raise their RunError.
bool LoadActionCodes(const ChartDataSet& block, ActionCodes& codes, RandomFile& file,
                     std::string& message);

// The codes of one study-wide sample for the characteristics 1 to 10 (two characters each,
// blank-padded), as the data manager writes them.
struct ActionCodeRecord {
  std::array<std::string, kMaxCharacteristics + 1> avg, rng;
};

// The 45-byte record for one sample: a blank, the ten groups, four blanks.
std::string ActionCodeRecordBytes(const ActionCodeRecord& record);

}  // namespace suite
