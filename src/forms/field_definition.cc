// Definition lines: ten comma-separated items, texts in double quotes, empty numbers are 0.
#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/form_engine.h"

namespace suite {
namespace {

// The quotes are stripped from the text, so the flag is what still tells "5" from 5 when the
// item's type is checked.
struct Item {
  std::string text;
  bool quoted = false;
};

// The message carries the reason and the whole line, so a bad definition can be found among many.
[[noreturn]] void Malformed(std::string_view line, const std::string& why) {
  throw std::logic_error("malformed field definition (" + why + "): " + std::string(line));
}

// Splits at commas outside quotes and trims the blanks around unquoted items. A comma inside
// quotes belongs to the text, and a quote cannot be escaped. A trailing comma yields one more
// empty item, and an empty line yields a single empty item, which the count of ten then rejects.
std::vector<Item> SplitItems(std::string_view line) {
  std::vector<Item> items;
  size_t i = 0;
  while (true) {
    Item item;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) Malformed(line, "unclosed quote");
      item.text = std::string(line.substr(i + 1, close - i - 1));
      item.quoted = true;
      i = close + 1;
      while (i < line.size() && line[i] == ' ') ++i;
      if (i < line.size() && line[i] != ',') Malformed(line, "text after a quoted item");
    } else {
      size_t comma = line.find(',', i);
      if (comma == std::string_view::npos) comma = line.size();
      std::string_view raw = line.substr(i, comma - i);
      while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
      item.text = std::string(raw);
      i = comma;
    }
    items.push_back(std::move(item));
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return items;
}

// The whole item must be used up, so 6x is refused although it starts with a number. A value too
// large for T is refused as well, because from_chars reports it as an error.
template <class T>
T NumberItem(std::string_view line, const Item& item, const char* name) {
  if (item.quoted) Malformed(line, std::string(name) + " is quoted");
  if (item.text.empty()) return T{};
  T value{};
  const char* first = item.text.data();
  const char* last = first + item.text.size();
  // from_chars accepts a leading minus but not a plus.
  if (*first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) Malformed(line, std::string(name) + " is not a number");
  return value;
}

std::string TextItem(std::string_view line, const Item& item, const char* name) {
  if (!item.quoted) Malformed(line, std::string(name) + " is not quoted");
  return item.text;
}

}  // namespace

// Any other character in a picture is a literal, such as the slashes of 99/99/99 or a decimal
// point.
bool IsPlaceholder(char c) {
  return c == 'U' || c == 'L' || c == 'X' || c == '#' || c == '8' || c == '9';
}

// Reads the items in their fixed order first and checks ranges afterwards, so a wrong type is
// reported before a wrong value.
FieldDefinition ParseFieldDefinition(std::string_view line) {
  std::vector<Item> items = SplitItems(line);
  if (items.size() != 10) Malformed(line, std::to_string(items.size()) + " items, not 10");
  FieldDefinition f;
  f.column = NumberItem<int16_t>(line, items[0], "column");
  f.row = NumberItem<int16_t>(line, items[1], "row");
  f.length = NumberItem<int16_t>(line, items[2], "length");
  std::string kind = TextItem(line, items[3], "kind");
  f.picture = TextItem(line, items[4], "picture");
  f.minimum = NumberItem<float>(line, items[5], "minimum");
  f.maximum = NumberItem<float>(line, items[6], "maximum");
  f.foreground = NumberItem<int16_t>(line, items[7], "foreground");
  f.background = NumberItem<int16_t>(line, items[8], "background");
  f.literalCount = NumberItem<int16_t>(line, items[9], "literal count");

  if (kind.size() != 1 || std::string_view("CNDMY").find(kind[0]) == std::string_view::npos)
    Malformed(line, "kind must be C, N, D, M or Y");
  f.kind = kind[0];
  if (f.column < 1 || f.column > 80) Malformed(line, "column outside 1-80");
  if (f.row < 1 || f.row > 25) Malformed(line, "row outside 1-25");
  if (f.length < 1 || f.length > 78) Malformed(line, "length outside 1-78");
  // Editing looks up the picture by every position from 1 to the length, so the two must agree.
  if (static_cast<int>(f.picture.size()) != f.length) Malformed(line, "picture length differs");
  // The last column counts as part of the field: column 71 with length 10 ends exactly at 80.
  if (f.column + f.length - 1 > 80) Malformed(line, "field runs past column 80");
  if (f.foreground < 0 || f.foreground > 15) Malformed(line, "foreground outside 0-15");
  if (f.background < 0 || f.background > 15) Malformed(line, "background outside 0-15");
  int literals = 0;
  bool anyPlaceholder = false;
  for (char c : f.picture) {
    if (IsPlaceholder(c))
      anyPlaceholder = true;
    else
      ++literals;
  }
  // The cursor rests on placeholders, so a picture of literals alone would give it no place.
  if (!anyPlaceholder) Malformed(line, "picture has no placeholder");
  // The count may be lower than the literals present: "###.##" with 0 is accepted.
  if (f.literalCount < 0 || f.literalCount > literals)
    Malformed(line, "literal count exceeds the picture's literals");
  return f;
}

}  // namespace suite
