// Where the requests of a delay fault wait until they fall due. By default the
// emulator completes them from a thread of its own after the delay in real time; a
// caller that runs a virtual clock gives it ClockedCompletions instead.
#pragma once

#include <chrono>
#include <functional>

namespace emu {

class DelayedCompletions {
 public:
  virtual ~DelayedCompletions() = default;

  // Runs complete once delay has passed; complete writes only into its request.
  virtual void Schedule(std::chrono::milliseconds delay, std::function<void()> complete) = 0;
};

}  // namespace emu
