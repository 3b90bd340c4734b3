/*
 * Collects the run's events, each an object with a time "t". Add and AddAt write at once, but
 * flush first. The flush describes each changed control and prints it only when that differs from
 * the last line printed for the control, then prints each watch whose key changed. ControlChanged
 * only queues the control, and ControlDestroyed drops both its queue entry and its last printed
 * line.
 */
#include "transcript.h"

#include "control_description.h"

namespace sim {

Transcript::Transcript(Clock clock) : clock_(std::move(clock)) {}

void Transcript::Add(const std::string& event, const Event& fields) {
  AddAt(clock_(), event, fields);
}

void Transcript::AddAt(ui::headless::Milliseconds t, const std::string& event,
                       const Event& fields) {
  Flush();
  // The flush above puts earlier control lines, stamped with their change times, before this line.
  Event line{{"t", t}, {"event", event}};
  line.update(fields);
  events_.push_back(std::move(line));
}

void Transcript::ControlChanged(ui::Control& control) {
  // Pending controls stay in the order of their last change, so lines keep their times in order.
  std::erase_if(pending_,
                [&control](const Pending& pending) { return pending.control == &control; });
  // The time kept is that of the change, not of the flush that prints it.
  pending_.push_back({&control, clock_()});
}

void Transcript::ControlDestroyed(const ui::Control& control) {
  std::erase_if(pending_,
                [&control](const Pending& pending) { return pending.control == &control; });
  // Forgetting the last line means a new control at the same address is printed again.
  last_printed_.erase(&control);
}

void Transcript::Watch(std::string event, std::function<Event()> key,
                       std::function<Event()> fields) {
  watched_.push_back({std::move(event), std::move(key), std::move(fields), nullptr});
}

void Transcript::Flush() {
  FlushControls();
  FlushWatched();
}

void Transcript::FlushControls() {
  std::vector<Pending> pending;
  // Swapping leaves pending_ empty while the taken entries are printed.
  pending.swap(pending_);
  for (const Pending& changed : pending) {
    std::optional<Event> state = DescribeControl(*changed.control);
    // A control with no description prints nothing, and its last printed line stays as it was.
    if (!state) continue;
    Event& last = last_printed_[changed.control];
    if (last == *state) continue;
    last = *state;
    Event line{{"t", changed.changed_at}};
    line.update(*state);
    events_.push_back(std::move(line));
  }
}

void Transcript::FlushWatched() {
  for (Watched& watched : watched_) {
    Event key = watched.key();
    // A null key leaves last_key unchanged, so a key that goes A, null, A prints only once.
    if (key.is_null() || key == watched.last_key) continue;
    watched.last_key = std::move(key);
    // Watched lines carry the time of the flush, not of the change.
    Event line{{"t", clock_()}, {"event", watched.event}};
    line.update(watched.fields());
    events_.push_back(std::move(line));
  }
}

}  // namespace sim
