/*
 * Runs LoadActionCodes and the name and record builders against real files in a temporary
 * directory. Records are made with ActionCodeRecordBytes and read back through the loader, so both
 * sides of the 45-byte layout are checked together. The remaining cases cover short, empty and
 * missing files and refused names, including what is left on disk afterwards.
 */
#include "charts/action_codes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace suite {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory and a block for characteristic 2. The expected path is spelled
// out instead of taken from ActionCodeFileName, so a wrongly built name shows up as codes that are
// not found.
class ActionCodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/action_codes_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    set_.DataPath = dir_ + "/";
    set_.DataKind = "CTL";
    set_.VolumeName = "VOL1";
    set_.PartFileNo = 3;
    set_.StudyNo = 12;
    set_.CharacteristicNo = 2;
    path_ = dir_ + "/CTLDATA/VOL1/CTLX-3.12";
  }
  // The code file can still be open here, since a successful load leaves it so; POSIX allows an
  // open file to be removed.
  void TearDown() override { fs::remove_all(dir_); }
  void WriteFile(const std::string& bytes) {
    fs::create_directories(dir_ + "/CTLDATA/VOL1");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // loader asks for the file's size.
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  bool Load(std::string& message) { return LoadActionCodes(set_, codes_, file_, message); }

  std::string dir_, path_;
  ChartDataSet set_;
  ActionCodes codes_;
  RandomFile file_;
};

// A record whose group c holds the codes A<c><r> and R<c><r> cut to two characters.
std::string Record(int r) {
  ActionCodeRecord rec;
  for (int c = 1; c <= 10; ++c) {
    // The letter tells the characteristic and its case tells average from range; the digit is the
    // record's last one. Characteristic 2 in record 26 has c6 and C6.
    rec.avg[c] = std::string(1, static_cast<char>('a' + c)) + static_cast<char>('0' + r % 10);
    rec.rng[c] = std::string(1, static_cast<char>('A' + c)) + static_cast<char>('0' + r % 10);
  }
  return ActionCodeRecordBytes(rec);
}

TEST_F(ActionCodesTest, NameIsBuiltFromTheBlock) {
  std::string message;
  set_.DataPath = "C:\\QC\\";
  // The sign is dropped when the name is built, so -3 and 3 lead to the same file.
  set_.PartFileNo = -3;
  EXPECT_EQ(ActionCodeFileName(set_, message), "C:/QC/CTLDATA/VOL1/CTLX-3.12");
}

TEST_F(ActionCodesTest, RecordsOfTheBlocksSamplesLandFromPlaceOne) {
  std::string bytes;
  for (int r = 1; r <= 60; ++r) bytes += Record(r);
  ASSERT_EQ(Record(1).size(), 45u);
  WriteFile(bytes);
  // Place 1 must hold record 26 and place 25 record 50; the records before and after show that
  // neither end slips.
  set_.FirstSampleNo = 26;
  set_.LastSampleNo = 50;
  std::string message;
  ASSERT_TRUE(Load(message)) << message;
  for (int k = 1; k <= 25; ++k) {
    int r = k + 25;
    EXPECT_EQ(codes_.AvgActionCode[k], std::string("c") + static_cast<char>('0' + r % 10));
    EXPECT_EQ(codes_.RngActionCode[k], std::string("C") + static_cast<char>('0' + r % 10));
  }
  EXPECT_EQ(codes_.AvgActionCode[26], "");
  EXPECT_TRUE(file_.IsOpen());  // open until the next call
}

TEST_F(ActionCodesTest, ShortFileAndControlCharactersGiveBlankCodes) {
  // 44 bytes are one record; characteristic 2's average code starts with a zero byte, its range
  // code with a blank; characteristic 1 is past a record's end in record 2.
  std::string rec = Record(1).substr(0, 44);
  // Group c starts at offset 4c - 3, after the leading blank, so characteristic 2 has its average
  // code at 5 and its range code at 7. One low first character blanks the whole code, even though
  // the second is still a digit.
  rec[5] = '\0';
  rec[7] = ' ';
  WriteFile(rec);
  set_.FirstSampleNo = 1;
  set_.LastSampleNo = 2;
  std::string message;
  ASSERT_TRUE(Load(message)) << message;
  EXPECT_EQ(codes_.AvgActionCode[1], "  ");
  EXPECT_EQ(codes_.RngActionCode[1], "  ");
  EXPECT_EQ(codes_.AvgActionCode[2], "  ");  // record 2 is past the end: zero bytes
  // The second load closes and reopens the file and overwrites place 1 with the other
  // characteristic's codes.
  set_.CharacteristicNo = 1;
  ASSERT_TRUE(Load(message)) << message;
  EXPECT_EQ(codes_.AvgActionCode[1], "b1");
  EXPECT_EQ(codes_.RngActionCode[1], "B1");
}

TEST_F(ActionCodesTest, MissingOrEmptyFileLeavesListsAndNoFile) {
  // A marker that must survive every load below, since a missing or empty file leaves the lists
  // alone.
  codes_.AvgActionCode[1] = "XX";
  set_.FirstSampleNo = 1;
  set_.LastSampleNo = 1;
  std::string message;
  ASSERT_TRUE(Load(message)) << message;
  EXPECT_FALSE(fs::exists(dir_ + "/CTLDATA"));
  // The count is (22 + 22) / 45 = 0 in whole numbers; 23 bytes would already make one record.
  for (const char* bytes : {"", "0123456789012345678901"}) {  // 22 bytes round to no record
    WriteFile(bytes);
    ASSERT_TRUE(Load(message)) << message;
    EXPECT_FALSE(fs::exists(path_)) << bytes;
  }
  EXPECT_EQ(codes_.AvgActionCode[1], "XX");
}

TEST_F(ActionCodesTest, NamesThatAreNoPlainNamesAreRefusedAndNothingIsCreated) {
  struct Case {
    std::string volume, kind, message;
  } cases[] = {
      {"../x", "CTL", "VOLUME NAME IS NOT A PLAIN NAME: CODE FILE NOT READ"},
      {"a/b", "CTL", "VOLUME NAME IS NOT A PLAIN NAME: CODE FILE NOT READ"},
      {"..", "CTL", "VOLUME NAME IS NOT A PLAIN NAME: CODE FILE NOT READ"},
      {"", "CTL", "VOLUME NAME IS NOT A PLAIN NAME: CODE FILE NOT READ"},
      {"V\x01", "CTL", "VOLUME NAME IS NOT A PLAIN NAME: CODE FILE NOT READ"},
      {"VOL1", "../../", "DATA KIND IS NOT A PLAIN NAME: CODE FILE NOT READ"},
      {"VOL1", "C\nT", "DATA KIND IS NOT A PLAIN NAME: CODE FILE NOT READ"},
  };
  // The volume name is tested first, so the data-kind message appears only in the cases with a
  // plain volume name.
  for (const auto& c : cases) {
    set_.VolumeName = c.volume;
    set_.DataKind = c.kind;
    std::string message;
    EXPECT_FALSE(Load(message));
    EXPECT_EQ(message, c.message);
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace suite
