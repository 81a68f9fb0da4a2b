/*
 * Translates between a block's kind text and the constant table that says what each kind means.
 * Lookup by text searches the known kinds only, while lookup by kind searches the whole table;
 * both fall back to kOther, so callers get an answer for any input.
 */
#include "charts/data_kind.h"

#include <array>

namespace suite {
namespace {

// One entry a kind; kOther, for any other text, stays last.
// clang-format off
constexpr std::array<DataKindInfo, 8> kKinds{{
  // kind             text   report     readings subgroups individuals menu plot chart item      attribute
  {DataKind::kCtl,   "CTL", "SPCVIEW", false,   true,     false,      8,   "X BAR AND R CHARTS", false},
  {DataKind::kCap,   "CAP", "SPCVIEW", true,    false,    false,      4,   "",                   false},
  {DataKind::kMvg,   "MVG", "MRVIEW",  false,   false,    true,       0,   "MOVING RANGE",       false},
  {DataKind::kP,     "P",   "SPCVIEW", false,   false,    false,      8,   "P CHART",            true},
  {DataKind::kNp,    "NP",  "SPCVIEW", false,   false,    false,      8,   "NP CHART",           true},
  {DataKind::kC,     "C",   "SPCVIEW", false,   false,    false,      8,   "C CHART",            true},
  {DataKind::kU,     "U",   "SPCVIEW", false,   false,    false,      8,   "U CHART",            true},
  {DataKind::kOther, "",    "SPCVIEW", false,   false,    false,      0,   "X BAR AND R CHARTS", false},
}};
// clang-format on
static_assert(kKinds.back().kind == DataKind::kOther);

}  // namespace

std::span<const DataKindInfo> KnownDataKinds() {
  // Drops the last entry, leaving seven of eight, which is why kOther must stay last. The span
  // views the constant table, so it stays valid after the call.
  return std::span<const DataKindInfo>(kKinds).first(kKinds.size() - 1);
}

DataKind DataKindOfText(std::string_view text) {
  for (const DataKindInfo& k : KnownDataKinds()) {
    // The match is exact: "ctl" and "CTL " both fall through to kOther.
    if (k.text == text) return k.kind;
  }
  return DataKind::kOther;
}

const DataKindInfo& InfoOf(DataKind kind) {
  for (const DataKindInfo& k : kKinds) {
    if (k.kind == kind) return k;
  }
  // Keeps the returned reference valid even for a value without an entry.
  return kKinds.back();
}

}  // namespace suite
