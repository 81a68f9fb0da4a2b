#include "outside/chartmgr/chart_manager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "charts/batch_log.h"
#include "charts/chart_codes.h"
#include "charts/chart_field_input.h"
#include "charts/chart_hand_off.h"
#include "charts/chart_screen.h"
#include "charts/data_kind.h"
#include "outside/chartmgr/add_samples.h"
#include "platform/core/error.h"
#include "platform/runtime/launcher.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/menu_frame.h"
#include "studies/study_file.h"
#include "studies/study_load.h"

namespace suite::chartmgr {
namespace {

constexpr const char* kTitle = "Statistical Process Control      DATA MANAGER";
constexpr int kListRows = 10;  // entries per column of the study list
constexpr int kMaxListed = 2 * kListRows;
constexpr int kMessageRow = 20, kMessageWidth = 76;

// Whether a study file read, as it was when it was read (its time of change, size and inode).
struct FileOutcome {
  int64_t changed = 0, size = 0, inode = 0;
  bool loads = false;
  bool unshown = false;  // texts with characters the screen cannot show
};

struct Manager {
  Terminal& t;
  std::string message;                          // shown on the next screen, then cleared
  std::map<std::string, FileOutcome> outcomes;  // the study files read, by name
};

// The file's identity as far as the list cares; false when it cannot be had.
bool Identify(const std::string& name, FileOutcome& id) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return false;
  id.changed = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.size = static_cast<int64_t>(st.st_size);
  id.inode = static_cast<int64_t>(st.st_ino);
  return true;
}

// Reads a study file, noting whether it read for the study list.
bool ReadStudy(Manager& m, const std::string& name, Study& study, std::string& message, int keep) {
  FileOutcome id;
  bool known = Identify(name, id);
  id.loads = ReadStudyFile(name, study, message, keep);
  id.unshown = id.loads && study.unshownCharacters > 0;
  if (known) m.outcomes[name] = id;
  return id.loads;
}

// Whether a study file reads (and whether its texts hold characters the screen cannot show):
// from the last reading while the file has not changed, so that a study list of big studies is
// read once, not at every key.
bool StudyLoads(Manager& m, const std::string& name, bool& unshown) {
  FileOutcome id;
  auto it = m.outcomes.find(name);
  if (it != m.outcomes.end() && Identify(name, id) && id.changed == it->second.changed &&
      id.size == it->second.size && id.inode == it->second.inode) {
    unshown = it->second.unshown;
    return it->second.loads;
  }
  Study study;
  std::string message;
  const bool loads = ReadStudy(m, name, study, message, kKeepNoSamples);
  unshown = loads && study.unshownCharacters > 0;
  return loads;
}

void ShowMessage(Manager& m) {
  for (int r = 0; r < 2; ++r) m.t.PrintAt(kMessageRow + r, 3, std::string(kMessageWidth, ' '));
  if (m.message.empty()) return;
  std::string text = m.message;
  for (int r = 0; r < 2 && !text.empty(); ++r) {
    m.t.PrintAt(kMessageRow + r, 3, text.substr(0, kMessageWidth));
    text = text.size() > kMessageWidth ? text.substr(kMessageWidth) : "";
  }
  m.message.clear();
}

// One numeric field; returns the key that ended it. Esc counts as F2 (back). `endKeys` are the
// scan characters of the function keys that end it (F2 always).
Key AskNumber(Manager& m, int row, int col, int length, std::string& text,
              std::string_view endKeys = "<") {
  std::string endKey;
  ChartFieldInput(m.t, {.row = row, .column = col, .length = length, .endKeys = endKeys}, text,
                  endKey);
  if (endKey.size() == 1 && endKey[0] == kEsc) return FunctionKey(2);
  return endKey;
}

bool IsBack(const Key& k) {
  return k == FunctionKey(2);
}

// The study file the data manager last loaded a characteristic from, named for the programs it
// starts (the environment goes with every hand-off) so that it finds that file again first: two
// study files of the same volume, part file and study number are never taken for each other.
constexpr char kStudyFileVariable[] = "SUITE_STUDY_FILE";

// Finds the study file of a block among the study files of the working folder.
std::optional<Study> FindStudyOf(const ChartDataSet& block) {
  std::vector<std::string> files = FindStudyFiles(".");
  if (const char* named = std::getenv(kStudyFileVariable)) {
    auto it = std::find(files.begin(), files.end(), std::string(named));
    if (it != files.end()) std::rotate(files.begin(), it, it + 1);
  }
  for (const auto& name : files) {
    Study s;
    std::string message;
    if (ReadStudyFile(name, s, message, kKeepNoSamples) && s.volume == block.VolumeName &&
        s.partFileNo == block.PartFileNo && s.studyNo == block.StudyNo)
      return s;
  }
  return std::nullopt;
}

// Loads characteristic `number` (reading the study file again with its samples) and starts the
// report program; when the file no longer reads or the code file cannot be written the message is
// kept and the function returns.
void LoadAndStart(Manager& m, const Study& listed, int number, int firstSample, int16_t handOff) {
  Study reread;
  const Study* read = &listed;
  if (!HoldsSamplesFor(listed.characteristics.at(static_cast<size_t>(number - 1)), firstSample)) {
    if (!ReadStudyFile(listed.file, reread, m.message, number, firstSample)) return;
    if (number > static_cast<int>(reread.characteristics.size())) return;
    read = &reread;
  }
  const Study& study = *read;
  ChartDataSet set = LoadCharacteristic(study, number, firstSample);
  set.HandOffCode = handOff;
  std::string message;
  if (!WriteActionCodeFile(study, set, message)) {
    m.message = message;
    return;
  }
  if (handOff == kHandOffContinueBatch) NoteBatchCharacteristic(number);
  ShowLoadingNotice(m.t);
  ::setenv(kStudyFileVariable, study.file.c_str(), 1);
  const std::string report = ReportProgramFor(set);
  int code = Trap([&] { StartWithChartBlock(m.t.backend(), report, set); });
  // Only a failed start comes back here.
  m.message = report + " CANNOT BE STARTED: " + std::string(ErrorText(code));
}

// The first sample of a long characteristic: asked with the last 100 as the default. False when
// the user went back.
bool AskFirstSample(Manager& m, const Characteristic& c, int& first) {
  int last = LastFirstSample(c);
  std::string prompt = "FIRST SAMPLE NO. (1 TO " + std::to_string(last) + "): ";
  for (;;) {
    m.t.PrintAt(18, 6, std::string(70, ' '));
    m.t.PrintAt(18, 6, prompt);
    m.t.PrintAt(19, 6, std::to_string(c.sampleCount) + " SAMPLES; 100 GO INTO THE REPORT");
    std::string text = std::to_string(DefaultFirstSample(c));
    Key k = AskNumber(m, 18, 6 + static_cast<int>(prompt.size()), 5, text);
    m.t.PrintAt(19, 6, std::string(70, ' '));
    if (IsBack(k)) return false;
    if (k.size() != 1) continue;
    int n = ToNumber(text);
    if (n >= 1 && n <= last) {
      first = n;
      return true;
    }
    m.message = "THE FIRST SAMPLE NO. MUST LIE IN 1 TO " + std::to_string(last);
    ShowMessage(m);
  }
}

// The ADD SAMPLES form of characteristic `n` of the study; the study is read again afterwards,
// so its counts show the samples added. F1 in the form shows the characteristic's chart: the
// report program comes back to the form of the same characteristic (kHandOffBackToForm).
void AddSamplesTo(Manager& m, Study& study, int n) {
  const std::string why = AddSamplesForm(m.t, study.file, n, [&] {
    if (InfoOf(study.characteristics.at(static_cast<size_t>(n - 1)).kind).readings)
      return std::string("CAPABILITY READINGS HAVE NO CONTROL CHART");
    LoadAndStart(m, study, n, 0, kHandOffShowChart);
    return std::exchange(m.message, {});
  });
  Study fresh;
  if (ReadStudy(m, study.file, fresh, m.message, kKeepNoSamples)) study = fresh;
  if (!why.empty()) m.message = why;
}

// The characteristic screen of one study; returns when the user goes back. With `formOf` (from
// 1) the ADD SAMPLES form of that characteristic opens first.
void CharacteristicMenu(Manager& m, Study study, int formOf = 0) {
  bool adding = false;  // after F4: the number typed is the characteristic to add samples to
  if (formOf >= 1 && formOf <= static_cast<int>(study.characteristics.size()))
    AddSamplesTo(m, study, formOf);
  for (;;) {
    DrawMenuFrame(m.t, kTitle);
    m.t.PrintAt(6, 6,
                "STUDY FILE: " + study.file + "   STUDY NO. " + std::to_string(study.studyNo) +
                    "   VOL: " + study.volume);
    if (!study.title.empty()) m.t.PrintAt(7, 6, study.title.substr(0, 70));
    for (size_t k = 0; k < study.characteristics.size(); ++k) {
      const Characteristic& c = study.characteristics[k];
      // Capability data are reported reading by reading, whatever the rows hold.
      std::string count = InfoOf(c.kind).readings ? std::to_string(c.countedReadings) + " READINGS"
                                                  : std::to_string(c.sampleCount) + " SAMPLES";
      if (c.emptyRows > 0)
        count += ", " + std::to_string(c.emptyRows) +
                 (c.emptyRows == 1 ? " EMPTY ROW LEFT OUT" : " EMPTY ROWS LEFT OUT");
      // The name gives way to the counts on the 72 columns from column 8.
      const size_t nameRoom = std::min<size_t>(30, 72 - 13 - count.size());
      std::string line = (k + 1 < 10 ? " " : "") + std::to_string(k + 1) + ". " +
                         c.name.substr(0, nameRoom) + "  " + std::string(DataKindText(c.kind)) +
                         "  " + count;
      m.t.PrintAt(8 + static_cast<int>(k), 8, line.substr(0, 72));
    }
    m.t.PrintAt(23, 61, "<F4> ADD SAMPLES");
    m.t.PrintAt(23, 50, "<F2> Back");
    ShowMessage(m);
    const std::string prompt =
        adding ? "Add Samples to Characteristic: " : "Enter Characteristic: ";
    m.t.PrintAt(18, 6, prompt);
    std::string text;
    Key k = AskNumber(m, 18, 6 + static_cast<int>(prompt.size()), 2, text, "<>");
    if (IsBack(k) && adding) {
      adding = false;
      continue;
    }
    if (IsBack(k)) return;
    adding = adding || k == FunctionKey(4);
    if (k.size() != 1) continue;
    int n = ToNumber(text);
    if (n < 1 || n > static_cast<int>(study.characteristics.size())) {
      m.message =
          "ENTER A CHARACTERISTIC FROM 1 TO " + std::to_string(study.characteristics.size());
      continue;
    }
    if (adding) {
      adding = false;
      AddSamplesTo(m, study, n);
      continue;
    }
    const Characteristic& c = study.characteristics[static_cast<size_t>(n - 1)];
    int first = 0;
    if (NeedsFirstSample(c) && !AskFirstSample(m, c, first)) continue;
    LoadAndStart(m, study, n, first, kHandOffNone);
  }
}

// The study list of the working folder, twenty to a page (PgDn and PgUp turn the pages); F2 or
// Esc leaves for the home menu.
[[noreturn]] void StudyMenu(Manager& m) {
  size_t page = 0;
  for (;;) {
    std::vector<std::string> files = FindStudyFiles(".");
    // A study file that does not load stays in the list, marked, so that picking it shows why.
    // One whose texts hold characters the screen cannot show (standing as "?") is marked "*".
    std::vector<bool> faulty(files.size()), unshown(files.size());
    bool anyUnshown = false;
    for (size_t k = page * kMaxListed; k < files.size() && k < (page + 1) * kMaxListed; ++k) {
      bool u = false;
      faulty[k] = !StudyLoads(m, files[k], u);
      unshown[k] = u;
      anyUnshown = anyUnshown || u;
    }
    size_t pages = files.empty() ? 1 : (files.size() + kMaxListed - 1) / kMaxListed;
    if (page >= pages) page = pages - 1;
    DrawMenuFrame(m.t, kTitle);
    m.t.PrintAt(23, 50, "<F2> Back");
    if (files.empty()) {
      m.t.PrintAt(8, 6, "NO STUDY FILES IN THE WORKING FOLDER.");
      m.t.PrintAt(10, 6, "A study file is a CSV file whose first cell is STUDY.");
    } else {
      m.t.PrintAt(6, 6, "STUDY FILES:");
      for (size_t k = page * kMaxListed; k < files.size() && k < (page + 1) * kMaxListed; ++k) {
        size_t on = k - page * kMaxListed;
        int row = 7 + static_cast<int>(on % kListRows);
        int col = on < static_cast<size_t>(kListRows) ? 6 : 42;
        std::string number = std::to_string(k + 1);
        m.t.PrintAt(row, col,
                    std::string(3 - number.size(), ' ') + number + ". " +
                        (faulty[k]    ? files[k].substr(0, 22) + " FAULTY"
                         : unshown[k] ? files[k].substr(0, 28) + " *"
                                      : files[k].substr(0, 30)));
      }
      if (anyUnshown) m.t.PrintAt(19, 6, "* TEXTS WITH CHARACTERS THE SCREEN CANNOT SHOW");
      if (pages > 1)
        m.t.PrintAt(17, 8,
                    "PAGE " + std::to_string(page + 1) + " OF " + std::to_string(pages) +
                        "   <PgDn> NEXT PAGE   <PgUp> PREVIOUS PAGE");
    }
    ShowMessage(m);
    m.t.PrintAt(18, 6, "Enter Study: ");
    std::string text;
    Key k = AskNumber(m, 18, 19, 3, text, "<IQ");
    if (IsBack(k)) {
      m.t.Cls();
      StartProgram(m.t.backend(), "QUALDESK");
    }
    if (k == ExtendedKey(scan::kPgDn)) {
      page = (page + 1) % pages;
      continue;
    }
    if (k == ExtendedKey(scan::kPgUp)) {
      page = (page + pages - 1) % pages;
      continue;
    }
    if (k.size() != 1 || files.empty()) continue;
    int n = ToNumber(text);
    if (n < 1 || n > static_cast<int>(files.size())) {
      m.message = "ENTER A STUDY FROM 1 TO " + std::to_string(files.size());
      continue;
    }
    Study study;
    if (!ReadStudy(m, files[static_cast<size_t>(n - 1)], study, m.message, kKeepNoSamples))
      continue;
    CharacteristicMenu(m, study);
  }
}

// What the block asks for on entry. Returns the study to show the menu of, if any.
std::optional<Study> HonourHandOff(Manager& m, const ChartDataSet& in) {
  std::optional<Study> study = FindStudyOf(in);
  if (!study) {
    m.message = "THE STUDY OF THE BLOCK (VOL " + in.VolumeName + ", PART FILE " +
                std::to_string(in.PartFileNo) + ", STUDY " + std::to_string(in.StudyNo) +
                ") IS NOT IN THE WORKING FOLDER";
    return std::nullopt;
  }
  int16_t code = in.HandOffCode;
  if (code == kHandOffNextCharacteristic || code == kHandOffContinueBatch) {
    int next = in.CharacteristicNo + 1;
    if (next >= 1 && next <= static_cast<int>(study->characteristics.size())) {
      LoadAndStart(m, *study, next, in.FirstSampleNo,
                   code == kHandOffContinueBatch ? kHandOffContinueBatch : kHandOffNone);
      return study;  // the code file could not be written: the message says why
    }
    if (code == kHandOffContinueBatch) {
      // How many pages the batch printed and where they went.
      const std::string printed = EndBatchLog();
      m.message = "BATCH REPORTING COMPLETE" + (printed.empty() ? "" : ": " + printed);
      if (UnattendedBatch()) EndUnattendedBatch(true, m.message);
    } else {
      m.message = "THE LAST CHARACTERISTIC OF THE STUDY HAS BEEN REPORTED";
    }
  }
  return study;
}

}  // namespace

int ToNumber(const std::string& text) {
  if (text.empty() || text.size() > 5) return -1;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

void RunChartManager(Program& program, int argc, char** argv) {
  Manager m{program.term, {}, {}};
  m.t.ShowCursor(true);
  m.t.CursorShape(0, 13);
  IncomingChartBlock in = LoadIncomingChartBlock(argc, argv);
  if (in.state == IncomingChartBlock::State::kRefused) m.message = in.message;
  if (!in.arguments.empty()) {
    // CHARTMGR FILE [N]: straight to the report.
    Study study;
    std::string file = in.arguments[0];
    int n = in.arguments.size() > 1 ? ToNumber(in.arguments[1]) : 1;
    if (!ReadStudy(m, file, study, m.message, n)) {
    } else if (n < 1 || n > static_cast<int>(study.characteristics.size())) {
      m.message = file + ": no characteristic " +
                  (in.arguments.size() > 1 ? in.arguments[1] : "1") + " (the study has " +
                  std::to_string(study.characteristics.size()) + ")";
    } else {
      LoadAndStart(m, study, n, 0, kHandOffNone);
    }
  } else if (in.Loaded()) {
    std::optional<Study> study = HonourHandOff(m, in.set);
    // An unattended batch that comes here has no one to show the menus to.
    if (UnattendedBatch())
      EndUnattendedBatch(false, m.message.empty() ? "THE BATCH WAS NOT GONE ON WITH" : m.message);
    if (study)
      CharacteristicMenu(m, *study,
                         in.set.HandOffCode == kHandOffBackToForm ? in.set.CharacteristicNo : 0);
  }
  StudyMenu(m);
}

void StartBatch(Program& program, const Study& study) {
  Manager m{program.term, {}, {}};
  StartBatchLog();
  LoadAndStart(m, study, 1, 0, kHandOffContinueBatch);
  EndUnattendedBatch(false, m.message);
}

}  // namespace suite::chartmgr
