/*
 * Keeps the record of a batch in two places: a running tally in an environment variable, read and
 * rewritten for each page, and tab-separated lines appended to a file when one is named.
 * LogBatchPage feeds both, but only once StartBatchLog has set the tally; the characteristic and
 * end lines go to the list without looking at it. EndBatchLog turns the tally into the closing
 * words and removes it, while ReadBatchList parses the list's text. A separate note travels in a
 * variable of its own and is removed when taken.
 */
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

// The tally as it is kept: "COUNT\tFIRST\tLAST\tGAPS", GAPS 1 when pages of one PDF were not
// one after the other (another job printed into it between them).
struct Tally {
  int count = 0;
  std::string first, last;
  bool gaps = false;
};

// A page's place in a PDF as PrintWithNote says it: "FILE, PAGE 3" or "FILE, PAGES 3-4". False
// for any other place.
bool PdfPagesOf(const std::string& where, std::string& file, int& from, int& to) {
  // The last match counts, so a file name that itself holds ", PAGE" stays whole.
  const size_t a = where.rfind(", PAGE");
  if (a == std::string::npos) return false;
  // The search starts at the P, past the blank after the comma, so it finds the blank before the
  // numbers for both PAGE and PAGES.
  const size_t blank = where.find(' ', a + 2);
  if (blank == std::string::npos) return false;
  const std::string numbers = where.substr(blank + 1);
  from = std::atoi(numbers.c_str());
  const size_t dash = numbers.find('-');
  // "3-4" gives 3 and 4, "3" gives 3 twice. Text without digits reads as 0, which the check below
  // refuses.
  to = dash == std::string::npos ? from : std::atoi(numbers.c_str() + dash + 1);
  file = where.substr(0, a);
  return from > 0 && to >= from;
}

// False only when the variable is not set, which is how the callers tell that no batch was begun.
bool ReadTally(Tally& tally) {
  const char* value = std::getenv(kVariable);
  if (value == nullptr) return false;
  const std::string text = value;
  const size_t a = text.find('\t');
  const size_t b = a == std::string::npos ? std::string::npos : text.find('\t', a + 1);
  tally = Tally{};
  if (b == std::string::npos) return true;  // begun, nothing yet (or unreadable: start over)
  // Without a third tab, LAST runs to the end of the text and the gaps flag stays false.
  const size_t c = text.find('\t', b + 1);
  tally.count = std::atoi(text.substr(0, a).c_str());
  tally.first = text.substr(a + 1, b - a - 1);
  tally.last = text.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
  tally.gaps = c != std::string::npos && text.substr(c + 1) == "1";
  return true;
}

void WriteTally(const Tally& tally) {
  const std::string text = std::to_string(tally.count) + "\t" + tally.first + "\t" + tally.last +
                           "\t" + (tally.gaps ? "1" : "0");
  ::setenv(kVariable, text.c_str(), 1);
}

}  // namespace

// Sets an empty tally instead of removing the variable: its presence is what marks a batch as
// begun. Counts left from an earlier batch are overwritten.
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
  // Without O_CREAT a missing file stays missing; when the open fails the line is dropped and the
  // batch goes on. O_APPEND puts each program's lines after those already there.
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return;
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the line, so the rest is tried again. An interrupted call is
    // repeated; another error leaves the line cut short.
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
  // The line has to be written first, since EndProgram does not come back.
  AppendToList(std::string(complete ? "END\t" : "FAIL\t") + Field(text));
  EndProgram(complete ? 0 : 2);
}

BatchList ReadBatchList(const std::string& text) {
  BatchList list;
  // Page lines carry no number: each page belongs to the last CHARACTERISTIC line before it, or to
  // 0 when there was none.
  int characteristic = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string kind = line.substr(0, tab), rest = line.substr(tab + 1);
    if (kind == "CHARACTERISTIC") {
      characteristic = std::atoi(rest.c_str());
    } else if (kind == "PAGE") {
      // With no second tab the whole rest is the name and the place is empty.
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
  std::string lastFile, file;
  int lastFrom = 0, lastTo = 0, from = 0, to = 0;
  // Only two places in the same PDF can show a gap: after "P.pdf, PAGES 3-4", PAGE 9 is not 4 + 1,
  // so the flag is set. It then stays set for the rest of the batch.
  if (!tally.last.empty() && PdfPagesOf(tally.last, lastFile, lastFrom, lastTo) &&
      PdfPagesOf(where, file, from, to) && file == lastFile && from != lastTo + 1)
    tally.gaps = true;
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
  // Pages of one PDF: "REPORT.PDF, PAGES 1-8"; when another job printed into the PDF between
  // them, the range holds its pages too and says so.
  std::string firstFile, lastFile;
  int firstFrom = 0, firstTo = 0, lastFrom = 0, lastTo = 0;
  // The range runs from the first place's first page to the last place's last page: PAGE 1 and
  // then PAGES 2-4 give "PAGES 1-4".
  if (PdfPagesOf(tally.first, firstFile, firstFrom, firstTo) &&
      PdfPagesOf(tally.last, lastFile, lastFrom, lastTo) && firstFile == lastFile) {
    return text + firstFile + ", PAGES " + std::to_string(firstFrom) + "-" +
           std::to_string(lastTo) + (tally.gaps ? " WITH OTHER JOBS' PAGES BETWEEN" : "");
  }
  return text + tally.first + " TO " + tally.last;
}

void CarryNote(const std::string& text) {
  ::setenv(kNoteVariable, text.c_str(), 1);
}

std::string TakeCarriedNote() {
  const char* value = std::getenv(kNoteVariable);
  // Copied before the variable is removed, as the pointer from getenv may not outlive that.
  std::string text = value != nullptr ? value : "";
  ::unsetenv(kNoteVariable);
  return text;
}

}  // namespace suite
