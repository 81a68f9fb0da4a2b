/*
 * Collects one subgroup of readings, appends it to a study file and judges the study's last sample
 * straight away, either from a full-screen form or from command-line arguments. The form keeps its
 * state in one Form: Prepare builds the fields from the characteristic, the key loop edits their
 * text in place, and Sample turns that text into a NewSample. Both routes then follow the same
 * order: append, read the study again with the samples of that characteristic, judge. The second
 * reading is needed because the judgement works on the study as it stands in the file after the
 * append.
 */
#include "outside/chartmgr/add_samples.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "charts/chart_field_input.h"
#include "charts/chart_hand_off.h"
#include "charts/data_kind.h"
#include "charts/run_rules.h"
#include "platform/core/clock.h"
#include "platform/core/cp437.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/menu_frame.h"
#include "studies/sample_judgement.h"
#include "studies/study_append.h"
#include "studies/study_dates.h"
#include "studies/study_file.h"

namespace suite::chartmgr {
namespace {

constexpr const char* kTitle = "Statistical Process Control      ADD SAMPLES";
constexpr int kMessageRow = 18, kMessageWidth = 72;
constexpr int kLabelColumn = 6, kFieldColumn = 30;

// A date of the block's form MM-DD-YYYY as the study writes it: day first with DATE ORDER,DMY.
std::string InStudyOrder(const std::string& date, bool dayFirst) {
  // With day first, 03-07-2025 becomes 07-03-2025: characters 3-4, then 0-1, then the rest from
  // the second dash. Text that is not ten characters long is passed through unchanged.
  if (!dayFirst || date.size() != 10) return date;
  return date.substr(3, 2) + "-" + date.substr(0, 2) + date.substr(5);
}

struct Field {
  std::string label;
  int length = 10;
  std::string mode = "N";
  std::string text;
};

// What the form shows and edits: the fields in order (date, time, the values, comment, status)
// and where the values begin.
struct Form {
  std::string file;
  int number = 0;
  Characteristic characteristic;
  bool dayFirst = false;
  std::vector<Field> fields;
  // Date and time take places 0 and 1, so the values run from 2 up to, but not including,
  // `comment`.
  size_t firstValue = 2;
  size_t comment = 0, status = 0;
  std::string message;
};

// Needs the field list and the `comment` and `status` places already set. The message is left
// alone, so the judgement of a saved subgroup is still shown over the emptied form.
void Clear(Form& f) {
  f.fields[0].text = InStudyOrder(DateText(), f.dayFirst);
  f.fields[1].text = TimeText();
  for (size_t k = f.firstValue; k < f.comment; ++k) f.fields[k].text.clear();
  f.fields[f.comment].text.clear();
  f.fields[f.status].text = "T";
}

bool Prepare(Form& f, std::string& message) {
  Study study;
  if (!ReadStudyFile(f.file, study, message, kKeepNoSamples)) return false;
  if (f.number < 1 || f.number > static_cast<int>(study.characteristics.size())) {
    message = f.file + ": no characteristic " + std::to_string(f.number);
    return false;
  }
  // The text is read a second time, raw, because the date order is taken from the dialect of the
  // file's text.
  std::string text;
  if (!ReadOrdinaryFile(f.file, kMaxStudyFile, text, message)) return false;
  f.dayFirst = DialectOf(text).dayFirst;
  f.characteristic = study.characteristics[static_cast<size_t>(f.number - 1)];
  f.fields = {{f.dayFirst ? "DATE (DD-MM-YYYY):" : "DATE (MM-DD-YYYY):", 10, "N", ""},
              {"TIME (HH:MM):", 5, "C", ""}};
  for (const std::string& name : ValueNames(f.characteristic))
    f.fields.push_back({name + ":", 12, "N", ""});
  // The size before the push is the place the new field gets: with five values, COMMENT is field 7
  // and STATUS field 8.
  f.comment = f.fields.size();
  f.fields.push_back({"COMMENT:", 46, "C", ""});
  f.status = f.fields.size();
  f.fields.push_back({"STATUS (T, F, S):", 1, "C", ""});
  Clear(f);
  return true;
}

void Draw(Terminal& t, const Form& f) {
  DrawMenuFrame(t, kTitle);
  const Characteristic& c = f.characteristic;
  t.PrintAt(5, kLabelColumn,
            ("STUDY FILE: " + f.file + "   CHARACTERISTIC " + std::to_string(f.number) + ". " +
             c.name + "  " + std::string(DataKindText(c.kind)))
                .substr(0, 70));
  for (size_t k = 0; k < f.fields.size(); ++k) {
    // AddSamplesForm works out the input row by the same sum, 7 plus the field's place; the two
    // must change together.
    const int row = 7 + static_cast<int>(k);
    t.PrintAt(row, kLabelColumn, f.fields[k].label);
    t.PrintAt(row, kFieldColumn, f.fields[k].text);
  }
  // A message of 100 characters shows 72 on the first row and 28 on the second; anything past 144
  // is not shown.
  std::string text = f.message;
  for (int r = 0; r < 2; ++r) {
    t.PrintAt(kMessageRow + r, kLabelColumn, std::string(kMessageWidth, ' '));
    t.PrintAt(kMessageRow + r, kLabelColumn, text.substr(0, kMessageWidth));
    text = text.size() > kMessageWidth ? text.substr(kMessageWidth) : "";
  }
  t.PrintAt(23, 2, std::string(78, ' '));
  t.PrintAt(23, 6, "<Enter> Next field, on STATUS Save   <F1> Chart   <F2> Back");
}

// The sample the fields give, or the refusal naming the field (and the field to go back to).
bool Sample(const Form& f, NewSample& s, std::string& why, size_t& field) {
  const std::string& date = f.fields[0].text;
  s.date.clear();
  // An empty date is accepted and stays empty; only text that does not read as a date in the
  // study's order is refused.
  if (!date.empty() && !ReadStudyDate(date, f.dayFirst, s.date)) {
    why = "DATE CANNOT BE READ: " + date;
    field = 0;
    return false;
  }
  s.time = f.fields[1].text;
  s.values.clear();
  for (size_t k = f.firstValue; k < f.comment; ++k) s.values.push_back(f.fields[k].text);
  s.comment = f.fields[f.comment].text;
  s.status = f.fields[f.status].text.empty() ? "T" : f.fields[f.status].text;
  // An attribute sample's SIZE left empty is the SIZE of the sample before, which the save reads
  // from the file and checks with the rest.
  if (IsAttributeKind(f.characteristic.kind) && s.values.size() == 2 && s.values[1].empty())
    return true;
  why = SampleRefusal(f.characteristic, s);
  if (why.empty()) return true;
  // The field to return to is found from the opening words of the refusal, so changing those texts
  // affects where the cursor lands. STATUS is the fallback when nothing matches.
  field = f.status;
  if (why.rfind("TIME", 0) == 0) field = 1;
  if (why.rfind("COMMENT", 0) == 0) field = f.comment;
  for (size_t k = f.firstValue; k < f.comment; ++k) {
    const std::string name = f.fields[k].label.substr(0, f.fields[k].label.size() - 1);
    // The blank after the name keeps a name such as X1 from matching a refusal that starts with
    // X10.
    if (why.rfind(name + " ", 0) == 0) field = k;
    // For a refusal starting with TOO, the first empty value field is chosen; the test against
    // STATUS stops later empty ones from replacing it.
    if (why.rfind("TOO ", 0) == 0 && f.fields[k].text.empty() && field == f.status) field = k;
  }
  return false;
}

// Saves the form's subgroup and says how it was judged; false when it was refused.
bool Save(Terminal& t, Form& f, size_t& focus) {
  NewSample s;
  std::string why;
  size_t field = focus;
  if (!Sample(f, s, why, field)) {
    f.message = why;
    focus = field;
    return false;
  }
  int sampleNumber = 0;
  // On a refusal here the focus and the typed text stay as they are, so the user can correct and
  // save again.
  if (!AppendSample(f.file, f.number, s, sampleNumber, why)) {
    f.message = why;
    return false;
  }
  Study study;
  if (!ReadStudyFile(f.file, study, why, f.number)) {
    f.message = "SAMPLE " + std::to_string(sampleNumber) + " SAVED; " + why;
    // The sample is already in the file, so this counts as saved: the caller clears the form, and
    // another Enter does not append the same subgroup twice.
    return true;
  }
  const SampleJudgement j = JudgeLastSample(study, f.number);
  f.message = JudgementText(j);
  if (!j.findings.empty()) t.Tone(800, 250);
  return true;
}

}  // namespace

std::string TimeText() {
  const char* fixed = std::getenv("SUITE_TIME");
  std::string out;
  // A SUITE_TIME that is not five characters long or does not read as a time is ignored, and the
  // clock is used.
  if (fixed && std::string_view(fixed).size() == 5 && ReadStudyTime(fixed, out)) return out;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", local.tm_hour % 24, local.tm_min % 60);
  return buf;
}

std::string AddSamplesForm(Terminal& t, const std::string& file, int number,
                           const std::function<std::string()>& showChart) {
  Form f;
  f.file = file;
  f.number = number;
  std::string message;
  if (!Prepare(f, message)) return message;
  // Date and time are already filled in, so typing starts at the first value.
  size_t focus = f.firstValue;
  for (;;) {
    Draw(t, f);
    // Cleared once drawn, so a message lasts until the next key that ends a field; whatever is set
    // below appears on the next drawing.
    f.message.clear();
    Field& field = f.fields[focus];
    std::string key;
    // The end characters are the scan characters of F1, F2, Up and Down, which the branches below
    // tell apart.
    ChartFieldInput(t,
                    {.row = 7 + static_cast<int>(focus),
                     .column = kFieldColumn,
                     .length = field.length,
                     .endKeys = ";<HP",
                     .mode = field.mode},
                    field.text, key);
    if (key == FunctionKey(2) || (key.size() == 1 && key[0] == kEsc)) return {};
    if (key == ExtendedKey(scan::kUp)) {
      if (focus > 0) --focus;
    } else if (key == ExtendedKey(scan::kDown)) {
      if (focus + 1 < f.fields.size()) ++focus;
    } else if (key == FunctionKey(1)) {
      f.message = showChart();
    } else if (key.size() == 1 && key[0] == kEnter) {
      if (focus + 1 < f.fields.size()) {
        ++focus;
      } else if (Save(t, f, focus)) {
        // Only a successful save clears the form, which also takes the date and time afresh; on a
        // refusal Save has already set the focus.
        Clear(f);
        focus = f.firstValue;
      }
    }
  }
}

int AddFromCommandLine(const std::string& file, int number, const std::string& readings,
                       const std::string* date, const std::string* time,
                       const std::string& comment) {
  auto refuse = [](const std::string& why) {
    std::fprintf(stderr, "CHARTMGR: %s\n", why.c_str());
    return 2;
  };
  std::string text, message;
  if (!ReadOrdinaryFile(file, kMaxStudyFile, text, message)) return refuse(message);
  const StudyDialect d = DialectOf(text);
  NewSample s;
  // The readings, separated by the study's separator or by blanks.
  std::string value;
  auto flush = [&] {
    // Empty pieces are dropped, so with a comma as separator "10.1, 10.2" gives two values, not
    // three.
    if (!value.empty()) s.values.push_back(value);
    value.clear();
  };
  for (char c : readings) {
    if (c == d.separator || c == ' ' || c == '\t') {
      flush();
    } else {
      value += c;
    }
  }
  flush();
  // Today's date stands when no date is given; an empty one leaves the sample undated, and any
  // other is read in the study's order. The time below follows the same three cases.
  s.date = DateText();
  if (date && !date->empty() && !ReadStudyDate(*date, d.dayFirst, s.date))
    return refuse(file + ": --date cannot be read: " + *date);
  if (date && date->empty()) s.date.clear();
  s.time = TimeText();
  if (time && !time->empty() && !ReadStudyTime(*time, s.time))
    return refuse(file + ": --time cannot be read: " + *time);
  if (time && time->empty()) s.time.clear();
  int unshown = 0;
  s.comment = FileTextToCp437(comment, unshown);
  int sampleNumber = 0;
  if (!AppendSample(file, number, s, sampleNumber, message)) return refuse(message);
  Study study;
  if (!ReadStudyFile(file, study, message, number)) return refuse(message);
  const SampleJudgement j = JudgeLastSample(study, number);
  // The note goes to standard error so that standard output carries nothing but the CSV findings.
  if (!j.note.empty())
    std::fprintf(stderr, "CHARTMGR: %s: sample %d not judged: %s\n", file.c_str(), sampleNumber,
                 j.note.c_str());
  const std::string out = FindingsCsv(j.block, j.set, j.findings);
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Flushing here brings out a write error, such as a full disk, while the status can still report
  // it as 2.
  if (std::fflush(stdout) != 0) return 2;
  return j.findings.empty() ? 0 : 1;
}

}  // namespace suite::chartmgr
