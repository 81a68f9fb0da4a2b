// DIFLOAD: turns the marked rows of one characteristic of a DIF table into a sample file.
//
// The table: columns 1 to 3 are not read; then each characteristic has a label column (the text T
// marks a row for it) and N reading columns. N is counted in the first row; the number of
// characteristics is (VECTORS - 3) / (N + 1), rounded half to even.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/terminal/terminal.h"

namespace suite {

// The limits of the row buffer.
constexpr int16_t kMaxCharacteristics = 10;
constexpr int16_t kMaxReadingsPerCharacteristic = 6;
// A sample holds at most this many readings; the row that would pass it ends the translation.
constexpr int16_t kMaxSampleReadings = 50;

struct DifTable {
  float vectors = 0;       // VECTORS
  int16_t tuples = 0;      // TUPLES, rounded: the rows read
  int16_t sampleSize = 0;  // readings per characteristic, counted in the first row
  int16_t characteristics = 0;
};

// Reads the header and the first row. Returns "" when the table can be translated, otherwise the
// message that refuses it (the table is then not to be used).
std::string ReadDifTable(std::istream& dif, DifTable& table);

struct Translation {
  std::string refusal;   // "" when the sample file was written
  int16_t readings = 0;  // the count written into the file
};

// Reads the DIF stream from its start and writes readings 1 to N of every row marked T for
// `characteristic` (1 .. table.characteristics) to the sample file at savePath, showing
// "Saving Sample ####" on row 18 for each row written. The old file is replaced only once the new
// one is complete with its count; a refused table leaves it as it was. Failures to write raise.
Translation TranslateCharacteristic(Terminal& term, std::istream& dif, const DifTable& table,
                                    int16_t characteristic, const std::string& savePath);

// The whole program: the screen, the three prompts, the translations, STATHUB on Esc.
void DifLoadMain(Program& program);

}  // namespace suite
