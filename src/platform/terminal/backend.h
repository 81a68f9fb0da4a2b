// The display backend: where the text screen is shown and where keys come from. One small
// interface with no-op defaults; the terminal (ncurses) and the headless backend live in
// platform/backends, where MakeBackend picks one.
#pragma once

#include <memory>
#include <string>

#include "platform/terminal/keys.h"
#include "platform/terminal/screen.h"

namespace suite {

class GraphicsScreen;
class ProgramStarter;

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen as it is now.
  virtual void Present(const TextScreen&) {}
  // A key if one is waiting, otherwise "". Never blocks.
  virtual Key PollKey(const TextScreen&) { return {}; }
  // Blocks (without spinning) until a key arrives; the screen is presented first.
  virtual Key WaitKey(const TextScreen& screen) = 0;
  // Waits (without spinning) at most ms milliseconds for a key; "" when none came. Backends
  // without a clock of their own (headless) wait for the next key as WaitKey does.
  virtual Key WaitKeyFor(const TextScreen& screen, int /*ms*/) { return WaitKey(screen); }
  // A key if one has been typed, otherwise ""; never blocks, also where PollKey has nothing to
  // give (the headless backend takes the next key of its script when one is there to read).
  virtual Key KeyIfTyped(const TextScreen& screen) { return PollKey(screen); }
  // Drops keys typed ahead.
  virtual void DiscardKeys() {}
  virtual void Tone(int /*hz*/, int /*ms*/) {}
  // Gives the terminal back to plain text mode before the process ends, execs another program or
  // runs a child; Resume takes it again (after a failed exec or when the child returns).
  virtual void Suspend() {}
  virtual void Resume() {}
  // Before this process execs the next program of the suite: the screen may stay as it is for
  // that program to take over (no flash of the shell's screen between programs). Resume takes
  // the terminal back when the start fails.
  virtual void HandOff() { Suspend(); }
  // Writes the screen where the backend keeps its record of screens (headless only).
  virtual void Snapshot(const TextScreen&) {}
  // Headless backends write the screen when the program ends through an error.
  virtual bool IsHeadless() const { return false; }

  // The graphics screen shown instead of the text screen, or nullptr in text mode (set by
  // Terminal::SetGraphicsMode; the screen belongs to the Terminal).
  void ShowGraphics(const GraphicsScreen* screen) { graphics_ = screen; }
  const GraphicsScreen* graphics() const { return graphics_; }

  // How the program this backend serves starts the next one (platform/terminal/program_starter.h;
  // nullptr: the launcher's real starter). A test puts a fake here to record the starts.
  // (Defined out of line, so that one object holds them: gcov's counts of a coverage build merge
  // across the programs only when every program links the same copy.)
  void SetProgramStarter(ProgramStarter* starter);
  ProgramStarter* programStarter() const;

 private:
  const GraphicsScreen* graphics_ = nullptr;
  ProgramStarter* starter_ = nullptr;
};

}  // namespace suite
