// For the tests of the four hypothesis tests: a temporary working folder holding Z-TABLE, F-TABLE
// and XX-TABLE with values chosen by the test, so that every critical value a test reads is known
// exactly (and can be set to the statistic itself).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace suite::testing_tables {

// The values the files hold unless a test sets a cell: distinct for every cell.
inline float DefaultT(int record, int column) {
  return static_cast<float>(column) + static_cast<float>(record) / 100.0f;
}
inline float DefaultF(int block, int record, int column) {
  return static_cast<float>(block) + static_cast<float>(record) / 100.0f +
         static_cast<float>(column) / 10000.0f;
}
inline float DefaultChiSquare(int record, int column) {
  return static_cast<float>(column) * 10.0f + static_cast<float>(record) / 100.0f;
}

class TableFolder {
 public:
  TableFolder() {
    char pattern[] = "/tmp/hypothesis_tables_XXXXXX";
    dir_ = mkdtemp(pattern);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    WriteAll();
  }
  ~TableFolder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  TableFolder(const TableFolder&) = delete;
  TableFolder& operator=(const TableFolder&) = delete;

  void SetT(int record, int column, float value) {
    t_[{record, column}] = value;
    WriteAll();
  }
  void SetF(int block, int record, int column, float value) {
    f_[{block, record, column}] = value;
    WriteAll();
  }
  void SetChiSquare(int record, int column, float value) {
    chi_[{record, column}] = value;
    WriteAll();
  }
  void Remove(const std::string& name) { std::filesystem::remove(dir_ + "/" + name); }

  float T(int record, int column) const {
    auto it = t_.find({record, column});
    return it == t_.end() ? DefaultT(record, column) : it->second;
  }
  float F(int block, int record, int column) const {
    auto it = f_.find({block, record, column});
    return it == f_.end() ? DefaultF(block, record, column) : it->second;
  }
  float ChiSquare(int record, int column) const {
    auto it = chi_.find({record, column});
    return it == chi_.end() ? DefaultChiSquare(record, column) : it->second;
  }

 private:
  static void Put(std::vector<char>& bytes, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  void WriteFile(const std::string& name, const std::vector<char>& bytes) const {
    std::ofstream out(dir_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void WriteAll() const {
    std::vector<char> z, f, xx;
    for (int r = 1; r <= 38; ++r)
      for (int c = 1; c <= 6; ++c) Put(z, T(r, c));
    for (int b = 1; b <= 5; ++b)
      for (int r = 1; r <= 16; ++r)
        for (int c = 1; c <= 16; ++c) Put(f, F(b, r, c));
    for (int r = 1; r <= 30; ++r)
      for (int c = 1; c <= 12; ++c) Put(xx, ChiSquare(r, c));
    WriteFile("Z-TABLE", z);
    WriteFile("F-TABLE", f);
    WriteFile("XX-TABLE", xx);
  }

  std::string dir_;
  std::filesystem::path old_;
  std::map<std::tuple<int, int>, float> t_;
  std::map<std::tuple<int, int, int>, float> f_;
  std::map<std::tuple<int, int>, float> chi_;
};

}  // namespace suite::testing_tables
