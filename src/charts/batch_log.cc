#include "charts/batch_log.h"

#include <cstdlib>

namespace suite {
namespace {

constexpr const char* kVariable = "SUITE_BATCH_PRINTED";
constexpr const char* kNoteVariable = "SUITE_CARRIED_NOTE";

// The tally as it is kept: "COUNT\tFIRST\tLAST".
struct Tally {
  int count = 0;
  std::string first, last;
};

bool ReadTally(Tally& tally) {
  const char* value = std::getenv(kVariable);
  if (value == nullptr) return false;
  const std::string text = value;
  const size_t a = text.find('\t');
  const size_t b = a == std::string::npos ? std::string::npos : text.find('\t', a + 1);
  tally = Tally{};
  if (b == std::string::npos) return true;  // begun, nothing yet (or unreadable: start over)
  tally.count = std::atoi(text.substr(0, a).c_str());
  tally.first = text.substr(a + 1, b - a - 1);
  tally.last = text.substr(b + 1);
  return true;
}

void WriteTally(const Tally& tally) {
  const std::string text = std::to_string(tally.count) + "\t" + tally.first + "\t" + tally.last;
  ::setenv(kVariable, text.c_str(), 1);
}

}  // namespace

void StartBatchLog() {
  WriteTally(Tally{});
}

void LogBatchPage(const std::string& where) {
  Tally tally;
  if (!ReadTally(tally)) return;
  ++tally.count;
  if (tally.first.empty()) tally.first = where;
  tally.last = where;
  WriteTally(tally);
}

std::string EndBatchLog() {
  Tally tally;
  if (!ReadTally(tally)) return {};
  ::unsetenv(kVariable);
  if (tally.count == 0) return "NO PAGES PRINTED";
  std::string text = std::to_string(tally.count) + (tally.count == 1 ? " PAGE, " : " PAGES, ");
  if (tally.first == tally.last) return text + tally.first;
  // Pages of one PDF: "REPORT.PDF, PAGES 1-8".
  const size_t a = tally.first.rfind(", PAGE"), b = tally.last.rfind(", PAGE");
  if (a != std::string::npos && b != std::string::npos &&
      tally.first.compare(0, a, tally.last, 0, b) == 0) {
    const std::string from = tally.first.substr(tally.first.find(' ', a + 2) + 1);
    std::string to = tally.last.substr(tally.last.find(' ', b + 2) + 1);
    to = to.substr(to.find('-') == std::string::npos ? 0 : to.find('-') + 1);
    return text + tally.first.substr(0, a) + ", PAGES " + from.substr(0, from.find('-')) + "-" + to;
  }
  return text + tally.first + " TO " + tally.last;
}

void CarryNote(const std::string& text) {
  ::setenv(kNoteVariable, text.c_str(), 1);
}

std::string TakeCarriedNote() {
  const char* value = std::getenv(kNoteVariable);
  std::string text = value != nullptr ? value : "";
  ::unsetenv(kNoteVariable);
  return text;
}

}  // namespace suite
