// What the program thread hands over to the GUI thread, in order: values only, so
// that the GUI thread draws without touching the program's objects.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "ui/message_box.h"
#include "ui/threaded/control_state.h"

namespace ui::threaded {

using TimerId = std::uint32_t;
using BoxId = std::uint32_t;

// A control the GUI thread has not been told of yet. It comes after its parent
// (none, 0, for a form) and after its earlier siblings, so that a later sibling's
// widget lies above an earlier one's, as in the design.
struct ControlIntroduced {
  ControlId id = 0;
  ControlId parent = 0;
  ControlState state;
};

// One property changed; state holds all values as they are now. users_own: the
// change is the user's own input coming back (a pick, an edit, a focus move, a
// minimise), which the window shows already.
struct ControlChanged {
  ControlId id = 0;
  Property property = Property::Bounds;
  ControlState state;
  bool users_own = false;
};

struct ControlGone {
  ControlId id = 0;
};

// Enabled with an interval: a new period starts now. Otherwise the timer stops.
// Its ticks carry the generation, so that the program thread can drop a tick from
// before the timer was last changed.
struct TimerSet {
  TimerId id = 0;
  std::string name;
  std::uint32_t interval_ms = 0;
  bool enabled = false;
  std::uint64_t generation = 0;
};

struct TimerGone {
  TimerId id = 0;
};

// A modal box; request.title is set (the application's title when the program
// gave none). The GUI thread reports the answer with ProgramSide::Answered.
struct MessageBoxShown {
  BoxId id = 0;
  MessageBoxRequest request;
};

// A later start of the program asks for this one: restore what is minimised and
// bring the most recently active box or form to the front.
struct FrontRequested {};

// The program thread has finished; nothing follows.
struct ProgramEnded {};

using WindowCommand = std::variant<ControlIntroduced, ControlChanged, ControlGone, TimerSet, TimerGone,
                                   MessageBoxShown, FrontRequested, ProgramEnded>;

}  // namespace ui::threaded
