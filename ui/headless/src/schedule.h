// The virtual clock with what is due on it: the ticks of enabled timers and the
// scripted user's events.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "ui/headless/records.h"

namespace ui {
class Timer;
}

namespace ui::headless {

class Schedule {
 public:
  using Dispatcher = std::function<void(const std::function<void()>&)>;

  Milliseconds Now() const { return now_; }
  // The clock never goes back.
  void AdvanceTo(Milliseconds when);

  void At(Milliseconds when, std::function<void()> event);
  // An enabled timer with an interval ticks at now + k × interval from here on;
  // any other timer does not tick. Ticks missed while the clock was moved on
  // without running anything come as one.
  void TimerChanged(Timer& timer);
  void TimerDestroyed(Timer& timer);

  // The earliest moment anything is due; user events count only when taken.
  std::optional<Milliseconds> Next(bool take_user_events) const;
  // Runs, in time order, what is due now and was due before this call; what the
  // handlers schedule waits for the next call. Returns whether anything ran.
  bool RunDue(bool take_user_events, const Dispatcher& dispatch);

 private:
  struct TimerTicks {
    Milliseconds due = 0;
    std::uint64_t run = 0;  // which enabling this is, to spot a restarted timer
  };
  struct DueItem;

  std::optional<Milliseconds> NextTick() const;
  void TakeDueUserEvents(std::multimap<Milliseconds, DueItem>& due);
  void CollectDueTicks(std::multimap<Milliseconds, DueItem>& due) const;
  void RunItem(DueItem& item, const Dispatcher& dispatch);

  Milliseconds now_ = 0;
  std::multimap<Milliseconds, std::function<void()>> user_events_;
  std::map<Timer*, TimerTicks> timers_;
  std::uint64_t next_run_ = 0;
};

}  // namespace ui::headless
