// The program thread's event queue: the user's input and posted work, timer ticks
// and the answers of message boxes, filled from any thread and taken one by one by
// the program thread where it dispatches.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>

#include "ui/message_box.h"
#include "ui/threaded/window_commands.h"

namespace ui::threaded {

class ProgramQueue {
 public:
  using Work = std::function<void()>;
  struct Tick {
    TimerId timer = 0;
    std::uint64_t generation = 0;
  };
  struct Answer {
    BoxId box = 0;
    MessageAnswer answer = MessageAnswer::Ok;
  };
  using Event = std::variant<Work, Tick, Answer>;

  void Push(Work work);
  // At most one tick per timer waits, as a window system's timer message: ticks
  // that pile up while the program thread is busy are taken as one. A waiting
  // tick keeps its place and takes the newer generation.
  void PushTick(TimerId timer, std::uint64_t generation);
  void PushAnswer(BoxId box, MessageAnswer answer);

  std::size_t Size() const;
  // The oldest event; waits for one when none is queued.
  Event Take();
  // The oldest event; none when none is queued.
  std::optional<Event> TryTake();

 private:
  void Append(Event event);
  Event TakeFront();  // with the lock held and an event queued

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Event> events_;
  std::uint64_t taken_ = 0;  // events taken so far: positions in events_ are counted from here
  std::unordered_map<TimerId, std::uint64_t> waiting_ticks_;  // timer -> its tick's position
};

}  // namespace ui::threaded
