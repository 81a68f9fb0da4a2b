#include "dif/dif_load.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "dif/dif_reader.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/files.h"
#include "platform/runtime/launcher.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/line_input.h"
#include "platform/terminal/menu_frame.h"

namespace suite {
namespace {

// Columns 1 to 3 come before the first label.
constexpr int kLeadingColumns = 3;
// The cells a row can need: the leading columns and the largest table the buffer takes, plus one
// so that the first row shows a sample size beyond the limit.
constexpr size_t kKeptCells =
    kLeadingColumns + kMaxCharacteristics * (kMaxReadingsPerCharacteristic + 1) + 1;

std::string Count(long n) {
  return std::to_string(n);
}

// The message for a fault of the reader; `row` is the row being read (0 in the header).
std::string FaultMessage(DifFault fault, const DifReader& reader, int row) {
  switch (fault) {
    case DifFault::kNone:
      return "";
    case DifFault::kNotDif:
      return "Not a DIF file (line " + Count(reader.line) + ")";
    case DifFault::kEndsBeforeData:
      return "The DIF file ends before its DATA topic";
    case DifFault::kEndsInRow:
      return "The DIF file ends in the middle of row " + Count(row);
    case DifFault::kNumberTooLarge:
      return "Number too large in line " + Count(reader.line) + " of the DIF file";
    case DifFault::kReadFailed:
      return "The DIF file cannot be read";
  }
  return "";
}

// The cells of characteristic c (from 1) start at this index: its label, then its readings.
size_t LabelIndex(const DifTable& table, int c) {
  return kLeadingColumns + static_cast<size_t>(c - 1) * static_cast<size_t>(table.sampleSize + 1);
}

size_t CellsNeeded(const DifTable& table) {
  return LabelIndex(table, table.characteristics + 1);
}

// Reads the header and checks the counts DIFLOAD takes from it.
std::string ReadHeader(DifReader& reader, DifTable& table) {
  DifHeader header;
  DifFault f = ReadDifHeader(reader, header);
  if (f != DifFault::kNone) return FaultMessage(f, reader, 0);
  if (!header.hasVectors) return "The DIF file gives no VECTORS count";
  if (!header.hasTuples) return "The DIF file gives no TUPLES count";
  table.vectors = header.vectors;
  if (header.tuples < 0 || Trap([&] { table.tuples = RoundToInt(header.tuples); }) != 0 ||
      table.tuples < 0)
    return "The TUPLES count of the DIF file is out of range";
  return "";
}

// The rows below the DIF file prompt, emptied when the table they told of is refused.
void ClearTableRows(Terminal& t) {
  for (int r : {9, 10, 11, 13, 15, 16, 18}) t.PrintAt(r, 2, std::string(78, ' '));
}

struct DifLoadState {
  std::string difName;   // offered again by its prompt
  std::string saveName;  // offered again by its prompt
};

// One prompt through LineInput. False on Esc.
bool Ask(Terminal& t, LineInputRequest& request) {
  LineInput(t, request);
  return !(request.lastKeyPressed.size() == 1 && request.lastKeyPressed[0] == kEsc);
}

// A file name as typed: there is no deletion, so a shorter name is typed over a longer one with
// blanks, which are not part of it.
std::string EnteredName(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

LineInputRequest Request(std::string text, int16_t row, int16_t column, int16_t width) {
  LineInputRequest q;
  q.text = std::move(text);
  q.row = row;
  q.column = column;
  q.width = width;
  q.kind = 'C';
  return q;
}

// Asks for the DIF file name. False on Esc.
bool AskDifName(Terminal& t, DifLoadState& s) {
  t.PrintAt(6, 5, "Enter DIF File Name: ");
  t.PrintAt(7, 5, "(Drive) and/or (Path) may be included");
  LineInputRequest q = Request(s.difName, 6, 27, 40);
  bool entered = Ask(t, q);
  s.difName = EnteredName(q.text);
  return entered;
}

// Asks for the characteristic, again (empty) until it lies in 1 .. NC. False on Esc.
bool AskCharacteristic(Terminal& t, const DifTable& table, int16_t& c) {
  for (;;) {
    t.PrintAt(13, 5, "Enter Charactesistic no.: ");
    LineInputRequest q = Request("", 13, 32, 2);
    if (!Ask(t, q)) return false;
    c = RoundToInt(ReadNumber(q.text));
    if (c >= 1 && c <= table.characteristics) return true;
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Asks for the save file name and tries it: a name that cannot be written is refused (with a note
// of why); nothing is created, the file appears only once the sample is complete. False on Esc.
bool AskSaveName(Terminal& t, DifLoadState& s) {
  for (;;) {
    t.PrintAt(15, 5, "Enter File Name to save: ");
    t.PrintAt(16, 5, "(Drive) and/or (Path) may be included");
    LineInputRequest q = Request(s.saveName, 15, 31, 40);
    bool entered = Ask(t, q);
    s.saveName = EnteredName(q.text);
    if (!entered) return false;
    // The sample would replace the table it comes from.
    if (SameFile(s.saveName, s.difName)) {
      t.ShowNote("The sample file cannot replace the DIF file");
      continue;
    }
    int err = Trap([&] { CheckCanReplace(s.saveName); });
    if (err == 0) return true;
    t.ShowNote(FileErrorNote(err, s.saveName));
  }
}

void ShowTable(Terminal& t, const DifTable& table) {
  t.PrintAt(9, 5, "No. of Characteristics: " + PrintedNumber(table.characteristics));
  t.PrintAt(10, 5, "No. of. Samples: " + PrintedNumber(table.tuples));
  t.PrintAt(11, 5, "Sample Size: " + PrintedNumber(table.sampleSize));
}

// Opens the DIF file named; false (with a note of why) when it cannot be opened or is not a plain
// file (a named pipe or a device could keep the program waiting for ever).
bool OpenDif(Terminal& t, const std::string& name, std::ifstream& in) {
  int err = Trap([&] { TryOpenForReading(name); });
  struct stat st;
  if (err == 0 && (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
    t.ShowNote("Not a plain file: " + name);
    return false;
  }
  if (err == 0) in.open(name, std::ios::binary);
  if (err == 0 && !in.is_open()) err = kErrPathFileAccess;
  if (err != 0) t.ShowNote(FileErrorNote(err, name));
  return err == 0;
}

[[noreturn]] void LeaveToMenu(Terminal& t) {
  t.Cls();
  t.PrintAt(13, 35, "Please Wait");
  t.Present();
  StartProgram(t.backend(), "STATHUB");
}

}  // namespace

std::string ReadDifTable(std::istream& dif, DifTable& table) {
  table = DifTable{};
  DifReader reader = MakeDifReader(dif);
  std::string problem = ReadHeader(reader, table);
  if (!problem.empty()) return problem;

  DifRow row;
  bool ended = false;
  DifFault f = ReadDifRow(reader, row, kKeptCells, ended);
  if (f != DifFault::kNone) return FaultMessage(f, reader, 1);
  if (ended) return "The DIF table has no rows";

  // The sample size: the numeric values (text V) after the first label.
  size_t n = 0;
  for (size_t i = kLeadingColumns + 1; i < row.cells.size() && row.cells[i].text == "V"; ++i) ++n;
  if (row.cutOff && kLeadingColumns + 1 + n >= static_cast<size_t>(row.cellCount))
    return FaultMessage(DifFault::kEndsInRow, reader, 1);
  if (n == 0) return "The first row gives no readings (sample size 0)";
  if (n > static_cast<size_t>(kMaxReadingsPerCharacteristic))
    return "The table has more than " + Count(kMaxReadingsPerCharacteristic) +
           " readings per characteristic";
  table.sampleSize = static_cast<int16_t>(n);

  float perCharacteristic = (table.vectors - 3.0f) / static_cast<float>(n + 1);
  if (perCharacteristic > kMaxCharacteristics + 0.5f)
    return "The table has more than " + Count(kMaxCharacteristics) + " characteristics";
  if (perCharacteristic <= 0.5f) return "The table has no characteristic";
  table.characteristics = RoundToInt(perCharacteristic);

  if (row.cutOff && static_cast<size_t>(row.cellCount) < CellsNeeded(table))
    return FaultMessage(DifFault::kEndsInRow, reader, 1);
  return "";
}

Translation TranslateCharacteristic(Terminal& t, std::istream& dif, const DifTable& table,
                                    int16_t characteristic, const std::string& savePath) {
  Translation result;
  DifReader reader = MakeDifReader(dif);
  DifTable header;
  result.refusal = ReadHeader(reader, header);
  if (!result.refusal.empty()) return result;

  AtomicTextWriter out;
  out.Open(savePath);
  out.WriteQuotedLine("SAMPLE");
  constexpr long kCountOffset = 10;  // after "SAMPLE" in quotes and CR LF
  out.WriteLine("10000");            // the placeholder, patched below

  const size_t needed = CellsNeeded(table);
  const size_t label = LabelIndex(table, characteristic);
  const int n = table.sampleSize;
  int rows = 0;
  bool shown = false;
  DifRow row;
  for (int j = 1; j <= table.tuples; ++j) {
    bool ended = false;
    DifFault f = ReadDifRow(reader, row, needed, ended);
    if (f == DifFault::kNone && ended)
      result.refusal =
          "The DIF file holds " + Count(j - 1) + " of its " + Count(table.tuples) + " rows";
    else if (f == DifFault::kNone && row.cutOff && row.cells.size() < needed)
      f = DifFault::kEndsInRow;
    if (f != DifFault::kNone) result.refusal = FaultMessage(f, reader, j);
    if (!result.refusal.empty()) break;

    if (label >= row.cells.size() || row.cells[label].text != "T") continue;
    if (n * (rows + 1) > kMaxSampleReadings) break;  // this row and all later ones stay out
    ++rows;
    t.PrintAt(18, 10, FormatUsing("Saving Sample ####", static_cast<float>(j)));
    t.Present();
    shown = true;
    for (int i = 1; i <= n; ++i) {
      size_t cell = label + static_cast<size_t>(i);
      float reading = cell < row.cells.size() ? row.cells[cell].number : 0.0f;
      out.WriteQuotedLine(NumberText(reading));
    }
  }
  if (shown) t.PrintAt(18, 10, std::string(30, ' '));
  if (!result.refusal.empty()) return result;  // the old file stays as it was

  std::string digits = "00000" + std::to_string(n * rows);
  out.Patch(kCountOffset, digits.substr(digits.size() - 5));
  out.Commit();
  result.readings = static_cast<int16_t>(n * rows);
  return result;
}

void DifLoadMain(Program& program) {
  Terminal& t = program.term;
  t.ShowCursor(true);
  t.CursorShape(1, 13);
  DrawMenuFrame(t, "Designed Experiments      Translations Routines");

  DifLoadState s;
  for (;;) {
    if (!AskDifName(t, s)) LeaveToMenu(t);
    DifTable table;
    std::ifstream dif;
    if (!OpenDif(t, s.difName, dif)) continue;
    std::string refusal = ReadDifTable(dif, table);
    dif.close();
    if (!refusal.empty()) {
      t.ShowNote(refusal);
      continue;
    }
    ShowTable(t, table);

    // Characteristics one after another, each into a file of its own, until a refusal of the
    // table sends the user back to the DIF file prompt. A sample file that cannot be written
    // sends the user back to the save name prompt with a note.
    while (refusal.empty()) {
      int16_t c = 0;
      if (!AskCharacteristic(t, table, c)) LeaveToMenu(t);
      for (;;) {
        if (!AskSaveName(t, s)) LeaveToMenu(t);
        if (!OpenDif(t, s.difName, dif)) {
          refusal = "The DIF file cannot be opened any more";
          break;
        }
        Translation done;
        int err = Trap([&] { done = TranslateCharacteristic(t, dif, table, c, s.saveName); });
        dif.close();
        if (err != 0) {
          t.PrintAt(18, 10, std::string(30, ' '));  // the "Saving Sample" of the failed file
          t.ShowNote(FileErrorNote(err, s.saveName));
          continue;
        }
        refusal = done.refusal;
        if (refusal.empty()) {
          t.ShowNote(Count(done.readings) + " readings of characteristic " + Count(c) +
                         " saved to " + s.saveName,
                     false);
        }
        break;
      }
      if (!refusal.empty()) {
        ClearTableRows(t);
        t.ShowNote(refusal);
      }
    }
  }
}

}  // namespace suite
