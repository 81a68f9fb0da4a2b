#include "workbench/sample_file.h"

#include <cctype>

#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/files.h"
#include "platform/terminal/line_input.h"
#include "workbench/workbench.h"

namespace suite {
namespace {

constexpr std::string_view kReadPlace = "read sample";

bool HoldsControlCharacters(const std::string& item) {
  for (unsigned char c : item)
    if (c < 32 || c == 127) return true;
  return false;
}

std::string ReadTextItem(TextReader& in) {
  std::string item = in.ReadItem();
  if (HoldsControlCharacters(item)) RaiseError(kErrInputPastEnd, kReadPlace);
  return item;
}

// A count item: an optional sign and up to five digits (DIFLOAD writes 00050).
int ReadCount(TextReader& in) {
  std::string item = ReadTextItem(in);
  size_t i = 0;
  bool negative = false;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) negative = item[i++] == '-';
  if (i == item.size() || item.size() - i > 5) RaiseError(kErrTypeMismatch, kReadPlace);
  int value = 0;
  for (; i < item.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(item[i])))
      RaiseError(kErrTypeMismatch, kReadPlace);
    value = value * 10 + (item[i] - '0');
  }
  return negative ? -value : value;
}

// The file name prompt; false when the user leaves with Esc.
bool AskFileName(WorkbenchState& state) {
  Terminal& t = state.term;
  t.Colour(colour::kBrightWhite, colour::kLightBlue);
  t.PrintAt(14, 15, "Enter File Name: ");
  t.PrintAt(15, 15, "(Drive) and/or (Path) may be included");
  t.PrintAt(19, 15, "<Esc> to Exit");
  LineInputRequest request;
  request.text = state.lastFileName;
  request.row = 14;
  request.column = 35;
  request.width = 40;
  request.kind = 'C';
  LineInput(t, request);
  if (request.lastKeyPressed == CharKey(kEsc)) return false;
  // There is no deletion: a name is shortened by typing blanks over its end.
  std::string& name = request.text;
  name.erase(name.find_last_not_of(' ') + 1);
  state.lastFileName = name;
  return true;
}

// The overwrite question of Retrieve: true for Y.
bool AskOverwrite(Terminal& t) {
  for (;;) {
    LineInputRequest request;
    request.text = "N";
    request.row = 10;
    request.column = 39;
    request.width = 1;
    request.kind = 'C';
    LineInput(t, request);
    char answer = static_cast<char>(std::toupper(static_cast<unsigned char>(request.text[0])));
    if (answer == 'Y') return true;
    if (answer == 'N') return false;
  }
}

void StartDialogue(WorkbenchState& state) {
  state.term.Colour(colour::kBrightWhite, colour::kLightBlue);
  state.term.Cls();
  state.engine.lastDrawnPage = 0;
}

}  // namespace

Sample ReadSampleFile(const std::string& path) {
  TextReader in;
  in.Open(path);
  if (ReadTextItem(in) != "SAMPLE") RaiseError(kErrTypeMismatch, kReadPlace);
  int count = ReadCount(in);
  if (count < 0 || count > kMaxReadings) RaiseError(kErrIllegalFunctionCall, kReadPlace);
  Sample sample;
  sample.count = static_cast<int16_t>(count);
  for (int i = 0; i < count; ++i) sample.readings[i] = ReadTextItem(in);
  in.Close();
  return sample;
}

void WriteSampleFile(const std::string& path, const Sample& sample) {
  if (sample.count < 0 || sample.count > kMaxReadings)
    RaiseError(kErrIllegalFunctionCall, "write sample");
  AtomicTextWriter out;
  out.Open(path);
  out.WriteQuotedLine("SAMPLE");
  out.WriteLine(std::to_string(sample.count));
  for (int i = 0; i < sample.count; ++i) out.WriteQuotedLine(sample.readings[i]);
  out.Commit();
}

void RetrieveSample(WorkbenchState& state, Sample& sample) {
  Terminal& t = state.term;
  StartDialogue(state);
  t.PrintAt(5, 34, "File Retrieve");
  t.PrintAt(6, 34, "-------------");
  t.PrintAt(8, 20, "** Warning **");
  t.PrintAt(9, 20, "Data entered so far will be LOST");
  t.PrintAt(10, 20, "Overwrite (Y/N) ?: ");
  if (!AskOverwrite(t)) return;
  for (;;) {
    if (!AskFileName(state)) return;
    const std::string& name = state.lastFileName;
    int err = Trap([&] { TryOpenForReading(name); });
    if (err != 0) {
      t.ShowNote(FileErrorNote(err, name));
      continue;
    }
    Sample read;
    err = Trap([&] { read = ReadSampleFile(name); });
    if (err != 0) {
      // A file that is not a proper sample file (or cannot be read to its end) is refused as one
      // that cannot be opened: the name stays for correction and the sample as it was.
      bool notSample =
          err == kErrInputPastEnd || err == kErrTypeMismatch || err == kErrIllegalFunctionCall;
      t.ShowNote(notSample ? "Not a sample file: " + name : FileErrorNote(err, name));
      continue;
    }
    t.Cls();
    t.PrintAt(13, 35, "Retrieving File");
    t.Present();
    sample.count = read.count;
    for (int i = 0; i < read.count; ++i) sample.readings[i] = read.readings[i];
    return;
  }
}

void SaveSample(WorkbenchState& state, const Sample& sample) {
  Terminal& t = state.term;
  StartDialogue(state);
  for (;;) {
    if (!AskFileName(state)) return;
    const std::string name = state.lastFileName;
    // The trial: a name that cannot be written (a missing folder, a file or folder the user may
    // not write, a device) is refused before the screen changes. The file itself is replaced
    // only once the new contents are complete; a failure on the way (a full disk) keeps the old
    // file, and the sample stays in the program either way.
    int err = Trap([&] { CheckCanReplace(name); });
    if (err == 0) {
      t.Cls();
      t.PrintAt(13, 35, "Saving File");
      t.Present();
      err = Trap([&] { WriteSampleFile(name, sample); });
      if (err == 0) return;
      t.Cls();
    }
    t.ShowNote(FileErrorNote(err, name));
  }
}

}  // namespace suite
