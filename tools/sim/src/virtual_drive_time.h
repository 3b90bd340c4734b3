// The emulated drives' delays and the transport's wait for a request, both on the
// run's virtual clock: a delayed completion takes no real time and no CPU, the
// request bound counts virtual time, and the transcript's times show both.
#pragma once

#include <chrono>

#include "emu/clocked_completions.h"
#include "ui/headless/headless_backend.h"

namespace transport {
class Transport;
}

namespace sim {

class VirtualDriveTime {
 public:
  // completions: where the drives' delayed completions wait, on the backend's clock.
  VirtualDriveTime(ui::headless::HeadlessBackend& backend, emu::ClockedCompletions& completions);

  // The transport's wait reads the virtual clock and, instead of sleeping, moves it
  // on. Spinning gains nothing on a clock that stands still meanwhile.
  void WaitOnVirtualClock(transport::Transport& transport);

 private:
  // Moves the clock on by the pause, at least a millisecond, but only up to the next
  // delayed completion, and completes what is then due.
  void Pause(std::chrono::steady_clock::duration pause);

  ui::headless::HeadlessBackend& backend_;
  emu::ClockedCompletions& completions_;
};

}  // namespace sim
