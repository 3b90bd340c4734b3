// Completes requests from a thread of its own after a delay in real time, the way a
// manager finishes a command while the requester polls the status.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

#include "emu/delayed_completions.h"

namespace emu {

class CompletionWorker final : public DelayedCompletions {
 public:
  CompletionWorker() = default;
  // Stops and joins the thread; completions not yet due are dropped, because their
  // requests may no longer exist.
  ~CompletionWorker() override = default;
  CompletionWorker(const CompletionWorker&) = delete;
  CompletionWorker& operator=(const CompletionWorker&) = delete;

  void Schedule(std::chrono::milliseconds delay, std::function<void()> complete) override;

 private:
  using Clock = std::chrono::steady_clock;

  void Run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::multimap<Clock::time_point, std::function<void()>> due_;
  std::jthread thread_;  // last: stopped and joined before the members it uses go
};

}  // namespace emu
