/*
 * Turns an experiment into a sequence of text items and back. WriteItems alone fixes the order:
 * the mark and version, the information texts, the design numbers, the factor names, then the
 * group count and each group's count and readings. It feeds either a string or the replacing file
 * writer, and ReadExperimentFile takes the items in the same order. The design has to come before
 * the groups, because it decides how many groups there are.
 */
#include "factors/experiment_file.h"

#include <cstdlib>

#include "platform/core/error.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/files.h"

namespace suite::factors {
namespace {

constexpr const char* kMagic = "EXPERIMENT";
constexpr int kVersion = 1;
constexpr const char* kReadPlace = "read experiment";

// Writing, reading and the search for quotes all walk this one list, so its order is the file's
// order. The pointers lead into e and are good only while it lives.
std::array<std::string*, 10> InfoTexts(ExperimentRecord& e) {
  auto& u = e.userFields;
  return {&e.process,  &e.identification, &e.units,    &e.comment,  &u[0].label,
          &u[0].value, &u[1].label,       &u[1].value, &u[2].label, &u[2].value};
}

// The design's numbers in file order.
std::array<int16_t*, 6> DesignNumbers(FactorsDesign& d) {
  return {&d.kind, &d.levelsA, &d.levelsB, &d.factorialFactors, &d.poolFromOrder, &d.level};
}

// Smallest and largest value of each design number.
constexpr int kDesignRanges[6][2] = {{1, 3}, {2, 10}, {2, 10}, {2, 5}, {0, 5}, {1, 5}};

// Takes one item and refuses control characters. The bytes are looked at as unsigned, so those
// from 128 up pass instead of counting as negative and below 32.
std::string CheckedText(TextReader& in) {
  std::string item = in.ReadItem();
  for (unsigned char c : item)
    if (c < 32 || c == 127) RaiseError(kErrInputPastEnd, kReadPlace);
  return item;
}

// Accepts an item only if strtol uses all of it: "12X" and an empty item raise the type mismatch,
// while a whole number outside low to high raises the illegal function call. A number too long for
// a long comes back as its limit and so fails the range check.
int ReadWhole(TextReader& in, int low, int high) {
  const std::string item = in.ReadItem();
  char* end = nullptr;
  const long value = std::strtol(item.c_str(), &end, 10);
  if (item.empty() || *end != '\0') RaiseError(kErrTypeMismatch, kReadPlace);
  if (value < low || value > high) RaiseError(kErrIllegalFunctionCall, kReadPlace);
  return static_cast<int>(value);
}

void WriteItems(TextOutput& out, const FactorsExperiment& experiment) {
  // The lists hand out pointers to non-const members, so the const experiment is copied first.
  FactorsExperiment e = experiment;
  out.WriteQuotedLine(kMagic);
  out.WriteLine(std::to_string(kVersion));
  for (std::string* text : InfoTexts(e.info)) out.WriteQuotedLine(*text);
  for (int16_t* n : DesignNumbers(e.design)) out.WriteLine(std::to_string(*n));
  for (const std::string& name : e.design.names) out.WriteQuotedLine(name);
  const int groups = GroupCount(e.design);
  out.WriteLine(std::to_string(groups));
  for (int g = 0; g < groups; ++g) {
    const Sample& s = e.groups[g];
    out.WriteLine(std::to_string(s.count));
    for (int i = 0; i < s.count; ++i) out.WriteQuotedLine(s.readings[i]);
  }
}

class StringOutput : public TextOutput {
 public:
  void Write(std::string_view text) override { text_ += text; }
  std::string text_;
};

}  // namespace

std::string ExperimentFileText(const FactorsExperiment& experiment) {
  StringOutput out;
  WriteItems(out, experiment);
  return out.text_;
}

std::string TextWithQuote(const FactorsExperiment& experiment) {
  FactorsExperiment e = experiment;
  for (std::string* text : InfoTexts(e.info))
    if (text->find('"') != std::string::npos) return *text;
  for (const std::string& name : e.design.names)
    if (name.find('"') != std::string::npos) return name;
  // Only readings that WriteItems would write are searched: those within the count of a group the
  // design uses.
  for (int g = 0; g < GroupCount(e.design); ++g)
    for (int i = 0; i < e.groups[g].count && i < kMaxReadings; ++i)
      if (e.groups[g].readings[i].find('"') != std::string::npos) return e.groups[g].readings[i];
  return {};
}

void WriteExperimentFile(const std::string& path, const FactorsExperiment& experiment) {
  // A quote would end its text early and the file could not be read back: refused before the
  // file is touched.
  if (!TextWithQuote(experiment).empty()) RaiseError(kErrIllegalFunctionCall, "write experiment");
  AtomicTextWriter out;
  out.Open(path);
  WriteItems(out, experiment);
  out.Commit();
}

FactorsExperiment ReadExperimentFile(const std::string& path) {
  TextReader in;
  in.Open(path);
  if (in.ReadItem() != kMagic) RaiseError(kErrTypeMismatch, kReadPlace);
  // A range of one value: any other version is refused.
  ReadWhole(in, kVersion, kVersion);
  FactorsExperiment e;
  ResetFactorsExperiment(e);
  for (std::string* text : InfoTexts(e.info)) *text = CheckedText(in);
  auto numbers = DesignNumbers(e.design);
  for (size_t i = 0; i < numbers.size(); ++i)
    *numbers[i] = static_cast<int16_t>(ReadWhole(in, kDesignRanges[i][0], kDesignRanges[i][1]));
  for (std::string& name : e.design.names) name = CheckedText(in);
  // The count is redundant and must agree with the design just read: a factorial of 2 factors
  // accepts only 4.
  const int groups = ReadWhole(in, GroupCount(e.design), GroupCount(e.design));
  for (int g = 0; g < groups; ++g) {
    Sample& s = e.groups[g];
    s.count = static_cast<int16_t>(ReadWhole(in, 0, kMaxReadings));
    for (int i = 0; i < s.count; ++i) s.readings[i] = CheckedText(in);
  }
  in.Close();
  return e;
}

}  // namespace suite::factors
