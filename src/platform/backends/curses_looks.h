// How the screen's cells look in curses: the attributes and colour pairs of the PC colours on
// the terminal at hand, and the characters drawn where the locale is not UTF-8.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include <curses.h>

#include <array>
#include <cstdint>

namespace suite::ncurses {

struct Look {
  attr_t attr = A_NORMAL;
  short pair = 0;
  bool hidden = false;  // monochrome only: the text is drawn in its background colour
};

// Looks for every (foreground, background) pair, index fg * 16 + bg. Curses must be started.
std::array<Look, 256> SetUpColours();

// Without a UTF-8 locale: the nearest line-drawing or ASCII character of a code page 437 one.
chtype PlainGlyph(uint8_t ch);

// Takes the user's character type (only LC_CTYPE: number formatting stays in the C locale) and
// tells whether it is UTF-8, which the screen's glyphs need. With no locale chosen at all (C or
// POSIX) the terminal is taken to be UTF-8 when the system has C.UTF-8; a locale chosen with
// another character set is kept, and the screen is drawn with line-drawing and ASCII stand-ins.
bool UseUtf8Locale();

}  // namespace suite::ncurses
