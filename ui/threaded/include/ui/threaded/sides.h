// The two halves of a window backend with a GUI thread of its own, as each sees
// the other. The program thread's half is ThreadedBackend; a window system
// supplies the GUI thread's half (ui/qt, ui/win32).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/message_box.h"
#include "ui/threaded/window_commands.h"

namespace ui::threaded {

// The GUI thread's half, as the program thread sees it.
class WindowThread {
 public:
  virtual ~WindowThread() = default;
  // Commands wait to be taken (ProgramSide::TakeCommands). Called from the
  // program thread, or any thread for a front request; returns at once, and the
  // GUI thread takes them soon (for instance by a message posted to itself).
  virtual void Wake() = 0;
};

// The program thread's half, as the GUI thread sees it. Every call is
// thread-safe and returns at once: the user's input becomes an event that the
// program thread handles where it dispatches (its loop, a wait, a modal box).
class ProgramSide {
 public:
  virtual ~ProgramSide() = default;

  // Everything handed over since the last call, in order.
  virtual std::vector<WindowCommand> TakeCommands() = 0;

  virtual void Clicked(ControlId control) = 0;
  virtual void Selected(ControlId combo, int index) = 0;
  virtual void LinesEdited(ControlId memo, std::vector<std::string> lines) = 0;
  // The window system's close request (the close box); the program ignores it
  // while the form has no system menu.
  virtual void CloseRequested(ControlId form) = 0;
  virtual void FocusMoved(ControlId control) = 0;
  virtual void MinimizedChanged(ControlId form, bool minimized) = 0;
  virtual void Ticked(TimerId timer, std::uint64_t generation) = 0;
  virtual void Answered(BoxId box, MessageAnswer answer) = 0;
};

}  // namespace ui::threaded
