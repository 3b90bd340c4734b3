/*
 * A mutex-guarded deque with a condition variable that wakes Take when Append adds an event. Ticks
 * are coalesced: waiting_ticks_ stores the absolute position of a timer's queued tick. Subtracting
 * taken_ turns that position into a current deque index.
 */
#include "ui/threaded/program_queue.h"

#include <utility>

namespace ui::threaded {

void ProgramQueue::Append(Event event) {
  events_.push_back(std::move(event));
  arrived_.notify_one();
}

void ProgramQueue::Push(Work work) {
  const std::lock_guard lock(mutex_);
  Append(std::move(work));
}

void ProgramQueue::PushTick(TimerId timer, std::uint64_t generation) {
  const std::lock_guard lock(mutex_);
  if (const auto waiting = waiting_ticks_.find(timer); waiting != waiting_ticks_.end()) {
    // For example, with taken_ at 10 a tick is queued at position 12. After two takes taken_ is
    // 12, and the tick sits at index 0.
    std::get<Tick>(events_[waiting->second - taken_]).generation = generation;
    return;
  }
  waiting_ticks_.emplace(timer, taken_ + events_.size());
  Append(Tick{timer, generation});
}

void ProgramQueue::PushAnswer(BoxId box, MessageAnswer answer) {
  const std::lock_guard lock(mutex_);
  Append(Answer{box, answer});
}

std::size_t ProgramQueue::Size() const {
  const std::lock_guard lock(mutex_);
  return events_.size();
}

ProgramQueue::Event ProgramQueue::TakeFront() {
  Event event = std::move(events_.front());
  events_.pop_front();
  ++taken_;
  // Only taking the tick frees its timer, so the next PushTick queues a new one.
  if (const auto* tick = std::get_if<Tick>(&event)) waiting_ticks_.erase(tick->timer);
  return event;
}

ProgramQueue::Event ProgramQueue::Take() {
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [this] { return !events_.empty(); });
  return TakeFront();
}

std::optional<ProgramQueue::Event> ProgramQueue::TryTake() {
  const std::lock_guard lock(mutex_);
  if (events_.empty()) return std::nullopt;
  return TakeFront();
}

}  // namespace ui::threaded
