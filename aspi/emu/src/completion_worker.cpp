/*
 * Runs completions on one thread that starts with the first Schedule. Schedule files each callback
 * under its due time in a time-ordered multimap and wakes Run. Run sleeps until the earliest entry
 * is due, then calls it with the mutex released.
 */
#include "completion_worker.h"

#include <utility>

namespace emu {

void CompletionWorker::Schedule(std::chrono::milliseconds delay, std::function<void()> complete) {
  const std::lock_guard lock(mutex_);
  if (!thread_.joinable()) {
    thread_ = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
  }
  due_.emplace(Clock::now() + delay, std::move(complete));
  wake_.notify_one();
}

void CompletionWorker::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (due_.empty()) {
      wake_.wait(lock, stop, [this] { return !due_.empty(); });
      continue;
    }
    const Clock::time_point next = due_.begin()->first;
    if (next > Clock::now()) {
      // Wake early when a sooner completion arrives.
      wake_.wait_until(lock, stop, next, [this, next] { return due_.begin()->first != next; });
      continue;
    }
    auto complete = std::move(due_.begin()->second);
    due_.erase(due_.begin());
    // Unlocked so that a callback can call Schedule without deadlocking on the mutex.
    lock.unlock();
    complete();
    lock.lock();
  }
}

}  // namespace emu
