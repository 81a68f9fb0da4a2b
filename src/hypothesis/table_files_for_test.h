// For the tests of the four hypothesis tests: a temporary working folder holding Z-TABLE, F-TABLE
// and XX-TABLE with values chosen by the test, so that every critical value a test reads is known
// exactly (and can be set to the statistic itself).
//
// The lookups refuse a table whose values break the order of its distribution, so the files are
// always proper tables: the cells a test sets keep their values (a cell set later wins over an
// earlier one that no longer fits with it), and every other cell gets a distinct value between
// the set cells it must lie between, in the order of the table.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/test_support.h"

namespace suite::testing_tables {

// A cell: block (F-TABLE only, else 1), record, column.
using Cell = std::array<int, 3>;

// The order of one table: Below(a, b) when the value of a must be smaller than that of b; Rank
// numbers the cells in an order that keeps every such pair.
struct TableOrder {
  int blocks, records, columns;
  bool (*below)(const Cell&, const Cell&);
  int (*rank)(const Cell&);
};

// t rises with the column and falls with the record.
inline const TableOrder kTOrder = {
    1, 38, 6, [](const Cell& a, const Cell& b) { return a != b && a[2] <= b[2] && a[1] >= b[1]; },
    [](const Cell& c) { return c[2] * 100 - c[1]; }};
// F falls with the record in a block and rises from block to block, column by column.
inline const TableOrder kFOrder = {5, 16, 16,
                                   [](const Cell& a, const Cell& b) {
                                     return a != b && a[2] == b[2] && a[0] <= b[0] && a[1] >= b[1];
                                   },
                                   [](const Cell& c) { return c[0] * 100 - c[1]; }};
// Chi-square rises with the record and falls with the column.
inline const TableOrder kChiOrder = {
    1, 30, 12, [](const Cell& a, const Cell& b) { return a != b && a[1] <= b[1] && a[2] >= b[2]; },
    [](const Cell& c) { return c[1] * 100 - c[2]; }};

class Table {
 public:
  explicit Table(const TableOrder& order) : order_(order) {}

  void Set(const Cell& cell, float value) {
    for (auto it = set_.begin(); it != set_.end();) {
      bool conflict = (order_.below(it->first, cell) && it->second >= value) ||
                      (order_.below(cell, it->first) && it->second <= value);
      it = conflict ? set_.erase(it) : std::next(it);
    }
    set_[cell] = value;
  }

  // A set cell's value, or one between the set cells around it (in logarithms, so that small
  // and large values stay apart), placed by its rank.
  float Value(const Cell& cell) const {
    auto found = set_.find(cell);
    if (found != set_.end()) return found->second;
    double low = 0.01, high = 1E6;
    for (const auto& [other, value] : set_) {
      if (order_.below(other, cell)) low = std::max(low, static_cast<double>(value));
      if (order_.below(cell, other)) high = std::min(high, static_cast<double>(value));
    }
    int lowest = order_.rank(cell), highest = lowest;
    for (int b = 1; b <= order_.blocks; ++b)
      for (int r = 1; r <= order_.records; ++r)
        for (int c = 1; c <= order_.columns; ++c) {
          lowest = std::min(lowest, order_.rank({b, r, c}));
          highest = std::max(highest, order_.rank({b, r, c}));
        }
    --lowest;
    ++highest;
    const double place = static_cast<double>(order_.rank(cell) - lowest) / (highest - lowest);
    return static_cast<float>(std::exp(std::log(low) + (std::log(high) - std::log(low)) * place));
  }

  const TableOrder& order() const { return order_; }

 private:
  const TableOrder& order_;
  std::map<Cell, float> set_;
};

class TableFolder {
 public:
  TableFolder() : dir_(folder_.path()), inFolder_(dir_) { WriteAll(); }
  TableFolder(const TableFolder&) = delete;
  TableFolder& operator=(const TableFolder&) = delete;

  void SetT(int record, int column, float value) {
    t_.Set({1, record, column}, value);
    WriteAll();
  }
  void SetF(int block, int record, int column, float value) {
    f_.Set({block, record, column}, value);
    WriteAll();
  }
  void SetChiSquare(int record, int column, float value) {
    chi_.Set({1, record, column}, value);
    WriteAll();
  }
  void Remove(const std::string& name) { std::filesystem::remove(dir_ + "/" + name); }

  float T(int record, int column) const { return t_.Value({1, record, column}); }
  float F(int block, int record, int column) const { return f_.Value({block, record, column}); }
  float ChiSquare(int record, int column) const { return chi_.Value({1, record, column}); }

 private:
  void WriteFile(const std::string& name, const Table& table) const {
    std::vector<char> bytes;
    const TableOrder& o = table.order();
    for (int b = 1; b <= o.blocks; ++b)
      for (int r = 1; r <= o.records; ++r)
        for (int c = 1; c <= o.columns; ++c) {
          float v = table.Value({b, r, c});
          uint32_t u;
          std::memcpy(&u, &v, 4);
          for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        }
    std::ofstream out(dir_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void WriteAll() const {
    WriteFile("Z-TABLE", t_);
    WriteFile("F-TABLE", f_);
    WriteFile("XX-TABLE", chi_);
  }

  test_support::TempFolder folder_{"hypothesis-tables"};
  std::string dir_;
  test_support::ScopedChdir inFolder_;
  Table t_{kTOrder}, f_{kFOrder}, chi_{kChiOrder};
};

}  // namespace suite::testing_tables
