// The terminal backend's state that its signal handlers see: plain data, set up before the
// handlers are installed, and the handlers that give the terminal back on a fatal signal and
// note a change of the window's size (waking a poll through a pipe).
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>

namespace suite::ncurses {

// True while the terminal is in the program's mode (between start or Resume and Suspend).
extern volatile sig_atomic_t gActive;
// Set by SIGWINCH; cleared once the new size is taken.
extern volatile sig_atomic_t gResized;
// The pipe a resize writes to, so that a poll on the keys wakes up ({-1, -1} without one).
extern int gWakePipe[2];
extern int gInFd;
extern int gOutFd;
// The terminal's modes before the program took it.
extern struct termios gShellModes;
extern bool gHaveShellModes;

// Installed once per process, before curses starts (so that curses keeps its hands off these
// signals). Signals the parent set to be ignored stay ignored.
void InstallSignalHandlers();

// Empties the wake pipe after a resize was seen.
void DrainWakePipe();

// Makes the bytes that end the program's use of the screen (plain attributes, the cursor at the
// bottom left and visible, the normal screen back), for the signal handlers to write; curses must
// be started, and they are made again when the size changes.
void PrepareRestoreBytes();

}  // namespace suite::ncurses
