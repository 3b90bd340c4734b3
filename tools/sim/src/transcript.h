// The transcript of a run as it is written: one event a line. Controls and
// windows are printed when their state differs from the last line printed for
// them, at the next moment anything else is written, so a line shows the state
// the program left them in.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/scenario_runner.h"
#include "ui/headless/records.h"

namespace ui {
class Control;
}

namespace sim {

class Transcript {
 public:
  using Clock = std::function<ui::headless::Milliseconds()>;

  explicit Transcript(Clock clock);

  ui::headless::Milliseconds Now() const { return clock_(); }

  // Writes {"t": now, "event": event, ...fields} after the pending control lines.
  void Add(const std::string& event, const Event& fields = Event::object());
  // The same with a time of its own.
  void AddAt(ui::headless::Milliseconds t, const std::string& event, const Event& fields);

  // A state of the program printed as a line of its own whenever key() has
  // changed, checked each time the transcript writes; a null key prints nothing.
  void Watch(std::string event, std::function<Event()> key, std::function<Event()> fields);
  // Before what the watches read goes away.
  void StopWatching() { watched_.clear(); }

  void ControlChanged(ui::Control& control);
  void ControlDestroyed(const ui::Control& control);
  // Writes the controls whose state differs from their last line, then the
  // watched states whose key has changed.
  void Flush();

  std::vector<Event> TakeEvents() { return std::move(events_); }

 private:
  struct Pending {
    ui::Control* control;
    ui::headless::Milliseconds changed_at;
  };

  struct Watched {
    std::string event;
    std::function<Event()> key;
    std::function<Event()> fields;
    Event last_key;
  };

  void FlushControls();
  void FlushWatched();

  Clock clock_;
  std::vector<Event> events_;
  std::vector<Pending> pending_;
  std::map<const ui::Control*, Event> last_printed_;
  std::vector<Watched> watched_;
};

}  // namespace sim
