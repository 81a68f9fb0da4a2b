#include "platform/backends/curses_looks.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace suite::ncurses {
namespace {

// Curses colour numbers of the eight dark PC colours (black, blue, green, cyan, red, magenta,
// brown, light grey); the bright ones are 8 higher where the terminal has 16 colours.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

std::array<Look, 256> SetUpColours() {
  std::array<Look, 256> looks{};
  int shades = 0;  // colours per layer the pairs use: 16, 8 or none
  bool pairZero = false;
  if (has_colors() && start_color() != ERR) {
    for (int n : {16, 8}) {
      if (COLORS < n) continue;
      if (COLOR_PAIRS > n * n) {
        shades = n;
        break;
      }
      if (COLOR_PAIRS == n * n) {  // one pair short: pair 0 is light grey on black
        shades = n;
        pairZero = true;
        break;
      }
    }
  }
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      Look& look = looks[fg * 16 + bg];
      if (shades == 0) {
        // Light boxes (dark text on a light background) and the dark coloured backgrounds (blue
        // to brown: the input fields) show in reverse video, so that they stand apart from the
        // light blue screen and the black bars, which both show as plain text.
        auto light = [](int c) { return c == 7 || c >= 9; };
        if ((light(bg) && !light(fg)) || (bg >= 1 && bg <= 6)) {
          look.attr = A_REVERSE;
        } else if (fg >= 8) {
          look.attr = A_BOLD;
        }
        look.hidden = fg == bg;
        continue;
      }
      int f = fg, b = bg;
      if (shades == 8) {
        if (f >= 8) look.attr = A_BOLD;
        f &= 7;
        // No bright backgrounds: the dark counterpart stands in, and the dark colours themselves
        // (blue to brown) are shown in reverse video, so that an input field on blue stays apart
        // from the light blue screen around it.
        if (b >= 1 && b <= 6) look.attr |= A_REVERSE;
        b &= 7;
      }
      int index = pairZero ? (f ^ 7) + b * shades : f + b * shades + 1;
      look.pair = static_cast<short>(index);
      auto curses = [](int c) { return static_cast<short>(kCursesColour[c & 7] + (c & 8)); };
      if (index != 0) init_pair(look.pair, curses(f), curses(b));
    }
  }
  if (pairZero) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  return looks;
}

chtype PlainGlyph(uint8_t ch) {
  if (ch >= 32 && ch < 127) return ch;
  switch (ch) {
    case 0:
    case 255:
      return ' ';
    case 176:
    case 177:
    case 178:
      return ACS_CKBOARD;
    case 179:
    case 186:
      return ACS_VLINE;
    case 196:
    case 205:
      return ACS_HLINE;
    case 218:
    case 201:
    case 213:
    case 214:
      return ACS_ULCORNER;
    case 191:
    case 187:
    case 183:
    case 184:
      return ACS_URCORNER;
    case 192:
    case 200:
    case 211:
    case 212:
      return ACS_LLCORNER;
    case 217:
    case 188:
    case 189:
    case 190:
      return ACS_LRCORNER;
    case 195:
    case 204:
    case 198:
    case 199:
      return ACS_LTEE;
    case 180:
    case 185:
    case 181:
    case 182:
      return ACS_RTEE;
    case 194:
    case 203:
    case 209:
    case 210:
      return ACS_TTEE;
    case 193:
    case 202:
    case 207:
    case 208:
      return ACS_BTEE;
    case 197:
    case 206:
    case 215:
      return ACS_PLUS;
    case 216:
      return ACS_NEQUAL;
    case 219:
    case 220:
    case 221:
    case 222:
    case 223:
      return ACS_BLOCK;
    case 7:
    case 249:
    case 250:
    case 254:
      return ACS_BULLET;
    case 248:
      return ACS_DEGREE;
    case 241:
      return ACS_PLMINUS;
    case 24:
      return ACS_UARROW;
    case 25:
      return ACS_DARROW;
    case 26:
      return ACS_RARROW;
    case 27:
      return ACS_LARROW;
    default:
      return '?';
  }
}

bool UseUtf8Locale() {
  auto utf8 = [] {
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
  };
  const char* chosen = std::setlocale(LC_CTYPE, "");
  if (utf8()) return true;
  if (chosen && std::strcmp(chosen, "C") != 0 && std::strcmp(chosen, "POSIX") != 0) return false;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && utf8()) return true;
  std::setlocale(LC_CTYPE, "");
  return false;
}

}  // namespace suite::ncurses
