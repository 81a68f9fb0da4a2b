#include "charts/batch_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/core/program_exit.h"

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

namespace {

// A text as one field of the list: no tab, no line end.
std::string Field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// Appends a line to the unattended batch's list, when there is one.
void AppendToList(const std::string& line) {
  const char* path = std::getenv(kBatchPagesVariable);
  if (path == nullptr || *path == '\0') return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return;
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace

bool UnattendedBatch() {
  const char* path = std::getenv(kBatchPagesVariable);
  return path != nullptr && *path != '\0';
}

void NoteBatchCharacteristic(int number) {
  AppendToList("CHARACTERISTIC\t" + std::to_string(number));
}

void EndUnattendedBatch(bool complete, const std::string& text) {
  AppendToList(std::string(complete ? "END\t" : "FAIL\t") + Field(text));
  EndProgram(complete ? 0 : 2);
}

BatchList ReadBatchList(const std::string& text) {
  BatchList list;
  int characteristic = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string kind = line.substr(0, tab), rest = line.substr(tab + 1);
    if (kind == "CHARACTERISTIC") {
      characteristic = std::atoi(rest.c_str());
    } else if (kind == "PAGE") {
      const size_t second = rest.find('\t');
      list.pages.push_back({characteristic, rest.substr(0, second),
                            second == std::string::npos ? "" : rest.substr(second + 1)});
    } else if (kind == "END" || kind == "FAIL") {
      list.ended = true;
      list.complete = kind == "END";
      list.text = rest;
    }
  }
  return list;
}

void LogBatchPage(const std::string& where, const std::string& page) {
  Tally tally;
  if (!ReadTally(tally)) return;
  AppendToList("PAGE\t" + Field(page.empty() ? program_invocation_short_name : page) + "\t" +
               Field(where));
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
