#include "charts/action_codes.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/core/error.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_names.h"

namespace suite {
namespace {

std::string Digits(int16_t n) {
  return std::to_string(std::abs(static_cast<int>(n)));
}

std::string Code(const std::string& text) {
  std::string c = text.substr(0, 2);
  c.resize(2, ' ');
  return c;
}

}  // namespace

std::string ActionCodeFileName(const ChartDataSet& block, std::string& message) {
  if (!IsPlainFileName(block.VolumeName)) {
    message = "VOLUME NAME IS NOT A PLAIN NAME: CODE FILE NOT READ";
    return {};
  }
  if (!IsPlainFileName(block.DataKind)) {
    message = "DATA KIND IS NOT A PLAIN NAME: CODE FILE NOT READ";
    return {};
  }
  std::string path = block.DataPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path + block.DataKind + "DATA/" + block.VolumeName + "/" + block.DataKind + "X-" +
         Digits(block.PartFileNo) + "." + Digits(block.StudyNo);
}

bool LoadActionCodes(const ChartDataSet& block, ActionCodes& codes, RandomFile& file,
                     std::string& message) {
  file.Close();
  std::string path = ActionCodeFileName(block, message);
  if (path.empty()) return false;
  message.clear();
  // A missing file (or data folder) is no error; opening would only leave an empty file behind.
  // Nor is a file reached through another user's link on the way (a planted CTLDATA): it is
  // not the study's, and is neither read nor, when empty, removed.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !LinksOnPathTrusted(path)) return true;
  file.Open(path, kActionRecordLength);
  // The record count rounds the length to the nearest whole number of records (44 bytes are one).
  long count = (static_cast<long>(st.st_size) + kActionRecordLength / 2) / kActionRecordLength;
  if (count == 0) {
    file.Close();
    DeleteFile(path);
    return true;
  }
  int c = block.CharacteristicNo;
  if (c < 1 || c > kMaxCharacteristics) return true;  // no place in the file for it
  int k = 1;
  for (int r = block.FirstSampleNo; r <= block.LastSampleNo && k <= kMaxSamples; ++r, ++k) {
    if (r < 1) continue;
    std::string record = file.Get(r);
    std::string field = record.substr(1, 40);
    field.resize(40, ' ');
    std::string avg = field.substr(static_cast<size_t>(4 * c - 4), 2);
    std::string rng = field.substr(static_cast<size_t>(4 * c - 2), 2);
    if (static_cast<unsigned char>(avg[0]) <= 32) avg = "  ";
    if (static_cast<unsigned char>(rng[0]) <= 32) rng = "  ";
    codes.AvgActionCode[k] = avg;
    codes.RngActionCode[k] = rng;
  }
  return true;
}

std::string ActionCodeRecordBytes(const ActionCodeRecord& record) {
  std::string bytes = " ";
  for (int c = 1; c <= kMaxCharacteristics; ++c) bytes += Code(record.avg[c]) + Code(record.rng[c]);
  bytes += "    ";
  return bytes;
}

}  // namespace suite
