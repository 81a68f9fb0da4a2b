#include "charts/chart_field_input.h"

#include "platform/terminal/keys.h"

namespace suite {
namespace {

constexpr char kPlaceholder = static_cast<char>(254);
constexpr char kFullBlock = static_cast<char>(219);

// Upper case, for the code-page-437 letters with a mark too where the code page has the capital
// (ä Ä, ö Ö, ü Ü, é É, ç Ç, ñ Ñ, å Å, æ Æ); the others stay as they are.
char Upper(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  static constexpr unsigned char kPairs[][2] = {{132, 142}, {148, 153}, {129, 154}, {130, 144},
                                                {135, 128}, {164, 165}, {134, 143}, {145, 146}};
  for (const auto& pair : kPairs)
    if (static_cast<unsigned char>(c) == pair[0]) return static_cast<char>(pair[1]);
  return c;
}

// "C" takes what the other fields of the suite take: every character but the control characters,
// so the code page's letters and signs (ü µ ± °) too.
bool Allowed(char c, std::string_view mode) {
  if (mode == "N") return std::string_view("0123456789-+.").find(c) != std::string_view::npos;
  const auto code = static_cast<unsigned char>(c);
  if (mode == "C") return code >= 32 && code != 127;
  return false;
}

void WriteField(Terminal& t, int row, int col, const std::string& text, int length) {
  std::string shown = text;
  if (static_cast<int>(shown.size()) < length) shown.append(length - shown.size(), kPlaceholder);
  t.PrintAt(row, col, shown);
}

// The next key. With the blinking cursor the wait is cut into halves: a full block at the cursor
// place, then the character that stands there (a blank past the end of the text), each for
// kFieldBlinkMs, until a key comes. The waits sleep in the backend: an idle field costs nothing.
Key ReadKey(Terminal& t, bool blink, int row, int col, const std::string& text, int p) {
  if (!blink) return t.WaitKey();
  char under = p < static_cast<int>(text.size()) ? text[p] : ' ';
  for (;;) {
    Key k = t.InKey();
    if (!k.empty()) return k;
    t.PrintAt(row, col + p, std::string(1, kFullBlock));
    t.Locate(row, col + p);
    k = t.WaitKeyFor(kFieldBlinkMs);
    t.PrintAt(row, col + p, std::string(1, under));
    t.Locate(row, col + p);
    if (!k.empty()) return k;
    k = t.WaitKeyFor(kFieldBlinkMs);
    if (!k.empty()) return k;
  }
}

}  // namespace

void ChartFieldInput(Terminal& term, const ChartFieldOptions& options, std::string& FieldText,
                     std::string& EndKey) {
  if (options.abortRequest != nullptr && *options.abortRequest == 1) {
    *options.abortRequest = 0;
    EndKey.clear();
    return;
  }
  std::string& text = FieldText;
  WriteField(term, options.row, options.column, text, options.length);
  int p = 0;
  const bool blink = options.display == DisplayAdapter::kMonochromeGraphics;
  const bool endKeysFirst = options.endKeysFirst;
  auto n = [&] { return static_cast<int>(text.size()); };
  for (;;) {
    term.Locate(options.row, options.column + p);
    Key k = ReadKey(term, blink, options.row, options.column, text, p);
    term.CursorShape(0, 13);
    term.ShowCursor(true);
    char edit = 0;
    if (IsExtended(k)) {
      char e = k[1];
      bool ends = options.endKeys.find(e) != std::string_view::npos;
      if (endKeysFirst && ends) {
        EndKey = k;
        break;
      }
      if (std::string_view("KMRSGO").find(e) != std::string_view::npos) {
        edit = e;
      } else if (ends) {
        EndKey = k;
        break;
      } else {
        continue;
      }
    } else if (k.size() == 1 && k[0] == kBackspace) {
      edit = 'B';
    } else if (k.size() == 1 && Allowed(k[0], options.mode)) {
      char c = Upper(k[0]);
      if (p == n() && n() < options.length) {
        text += c;
      } else if (p < n()) {
        text[p] = c;
      } else {
        continue;
      }
      term.PrintAt(options.row, options.column + p, std::string(1, c));
      ++p;
      continue;
    } else if (k.size() == 1 && (k[0] == kEnter || k[0] == kEsc)) {
      EndKey = k;
      break;
    } else {
      continue;
    }
    switch (edit) {
      case 'K':
        if (p > 0) --p;
        break;
      case 'M':
        if (p < n()) ++p;
        break;
      case 'G':
        p = 0;
        break;
      case 'O':
        p = n();
        break;
      case 'S':
        if (n() > 0 && p < n()) text.erase(static_cast<size_t>(p), 1);
        break;
      case 'R':
        if (n() < options.length) text.insert(static_cast<size_t>(p), 1, ' ');
        break;
      case 'B':
        if (p > 0 && n() > 0) {
          text.erase(static_cast<size_t>(p - 1), 1);
          --p;
        }
        break;
    }
    if (edit == 'S' || edit == 'R' || edit == 'B')
      WriteField(term, options.row, options.column, text, options.length);
  }
  for (char& c : text) c = Upper(c);
}

}  // namespace suite
