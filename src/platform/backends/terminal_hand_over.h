// What the terminal backend hands to the program a hand-off starts, through its environment.
#pragma once

#include <termios.h>

#include <string>

namespace suite::ncurses {

// Set in the environment of a program that a hand-off starts: the terminal is already on the
// program screen, and the value holds the terminal's modes from before the suite took it (the
// bytes of a struct termios in hex), which are the ones to give back at the end.
inline constexpr char kKeptVariable[] = "SUITE_TERMINAL_KEPT";
// Beside it, what a program learned by asking the terminal how to show graphics
// (GraphicsPresenter::Learned), so that the suite asks once.
inline constexpr char kGraphicsVariable[] = "SUITE_TERMINAL_GRAPHICS";

// The terminal's modes as text for kKeptVariable (the bytes of a struct termios in hex), and
// back; false when the text is not such a value.
std::string ModesText(const struct termios& modes);
bool ModesFromText(const char* text, struct termios& modes);

}  // namespace suite::ncurses
