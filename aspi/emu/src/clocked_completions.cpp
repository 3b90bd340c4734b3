/*
 * Keeps delayed completions in a multimap keyed by absolute due time, the clock's now plus the
 * delay; RunDue runs those due in key order.
 */
#include "emu/clocked_completions.h"

#include <utility>

namespace emu {

void ClockedCompletions::Schedule(std::chrono::milliseconds delay, std::function<void()> complete) {
  due_.emplace(now_() + delay, std::move(complete));
}

std::optional<std::chrono::milliseconds> ClockedCompletions::NextDue() const {
  if (due_.empty()) return std::nullopt;
  return due_.begin()->first;
}

void ClockedCompletions::RunDue() {
  const std::chrono::milliseconds now = now_();
  while (!due_.empty() && due_.begin()->first <= now) {
    // Moved out and erased before running, so a completion that schedules another cannot disturb
    // the loop; a new one already due runs in this same call.
    const auto complete = std::move(due_.begin()->second);
    due_.erase(due_.begin());
    complete();
  }
}

}  // namespace emu
