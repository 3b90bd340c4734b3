// Delayed completions on a clock that the caller runs, such as the virtual clock of
// a headless run: nothing completes by itself and no time passes for real; RunDue
// completes what the clock has reached. For a caller that drives the emulator from
// one thread.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "emu/delayed_completions.h"

namespace emu {

class ClockedCompletions final : public DelayedCompletions {
 public:
  using Clock = std::function<std::chrono::milliseconds()>;

  explicit ClockedCompletions(Clock now) : now_(std::move(now)) {}

  void Schedule(std::chrono::milliseconds delay, std::function<void()> complete) override;

  // When the next completion falls due; none while nothing waits.
  std::optional<std::chrono::milliseconds> NextDue() const;
  // Completes, in the order they fall due (equal times in the order scheduled), the
  // requests due by now.
  void RunDue();

 private:
  Clock now_;
  std::multimap<std::chrono::milliseconds, std::function<void()>> due_;
};

}  // namespace emu
