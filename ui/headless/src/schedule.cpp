#include "schedule.h"

#include <algorithm>
#include <vector>

#include "ui/timer.h"

namespace ui::headless {

struct Schedule::DueItem {
  std::function<void()> user_event;  // empty for a tick
  Timer* timer = nullptr;
  TimerTicks tick;
};

void Schedule::AdvanceTo(Milliseconds when) { now_ = std::max(now_, when); }

void Schedule::At(Milliseconds when, std::function<void()> event) {
  user_events_.emplace(when, std::move(event));
}

void Schedule::TimerChanged(Timer& timer) {
  if (timer.Enabled() && timer.Interval() > 0) {
    timers_[&timer] = {now_ + timer.Interval(), next_run_++};
  } else {
    timers_.erase(&timer);
  }
}

void Schedule::TimerDestroyed(Timer& timer) { timers_.erase(&timer); }

std::optional<Milliseconds> Schedule::NextTick() const {
  std::optional<Milliseconds> next;
  for (const auto& [timer, ticks] : timers_) {
    if (!next || ticks.due < *next) next = ticks.due;
  }
  return next;
}

std::optional<Milliseconds> Schedule::Next(bool take_user_events) const {
  std::optional<Milliseconds> next = NextTick();
  if (take_user_events && !user_events_.empty()) {
    const Milliseconds first = user_events_.begin()->first;
    if (!next || first < *next) next = first;
  }
  return next;
}

void Schedule::TakeDueUserEvents(std::multimap<Milliseconds, DueItem>& due) {
  const auto end = user_events_.upper_bound(now_);
  for (auto it = user_events_.begin(); it != end; ++it) {
    due.emplace(it->first, DueItem{std::move(it->second), nullptr, {}});
  }
  user_events_.erase(user_events_.begin(), end);
}

void Schedule::CollectDueTicks(std::multimap<Milliseconds, DueItem>& due) const {
  // Ticks due at the same moment go in the order their timers were enabled.
  std::vector<std::pair<Timer*, TimerTicks>> ticks;
  for (const auto& [timer, timer_ticks] : timers_) {
    if (timer_ticks.due <= now_) ticks.emplace_back(timer, timer_ticks);
  }
  std::ranges::sort(ticks, {}, [](const auto& entry) { return entry.second.run; });
  for (const auto& [timer, timer_ticks] : ticks) {
    due.emplace(timer_ticks.due, DueItem{{}, timer, timer_ticks});
  }
}

bool Schedule::RunDue(bool take_user_events, const Dispatcher& dispatch) {
  // At equal times user events go before ticks: they were taken first.
  std::multimap<Milliseconds, DueItem> due;
  if (take_user_events) TakeDueUserEvents(due);
  CollectDueTicks(due);
  for (auto& [when, item] : due) RunItem(item, dispatch);
  return !due.empty();
}

void Schedule::RunItem(DueItem& item, const Dispatcher& dispatch) {
  if (item.user_event) {
    dispatch(item.user_event);
    return;
  }
  // An earlier handler may have stopped, restarted or destroyed the timer.
  const auto it = timers_.find(item.timer);
  if (it == timers_.end() || it->second.run != item.tick.run || it->second.due != item.tick.due) {
    return;
  }
  // Ticks that fell due while nothing was dispatched come as one, as with the
  // window system's timers; the period keeps its phase.
  do {
    it->second.due += item.timer->Interval();
  } while (it->second.due <= now_);
  Timer* timer = item.timer;
  dispatch([timer] { timer->Fire(); });
}

}  // namespace ui::headless
