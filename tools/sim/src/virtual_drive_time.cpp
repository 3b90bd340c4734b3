/*
 * Binds the transport's wait to the headless backend's clock. The transport reads the backend's
 * milliseconds as steady-clock time, never spins, and each pause advances virtual time and then
 * runs the drive completions that are due.
 */
#include "virtual_drive_time.h"

#include <algorithm>

#include "transport/transport.h"

namespace sim {

VirtualDriveTime::VirtualDriveTime(ui::headless::HeadlessBackend& backend,
                                   emu::ClockedCompletions& completions)
    : backend_(backend), completions_(completions) {}

void VirtualDriveTime::WaitOnVirtualClock(transport::Transport& transport) {
  transport.SetClock([this] {
    // A backend time of 2500 becomes 2500 ms after the steady clock's epoch.
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(backend_.Now()));
  });
  transport.SetSpinPeriod(std::chrono::steady_clock::duration::zero());
  transport.SetPause([this](std::chrono::steady_clock::duration pause) { Pause(pause); });
}

void VirtualDriveTime::Pause(std::chrono::steady_clock::duration pause) {
  // A pause of 50 µs rounds up to 1 ms, and one of 2.3 ms rounds up to 3 ms.
  const auto step = std::max(std::chrono::ceil<std::chrono::milliseconds>(pause),
                             std::chrono::milliseconds(1));
  ui::headless::Milliseconds until = backend_.Now() + step.count();
  // With now 100, a step of 3 and a completion due at 101, the clock stops at 101, so the
  // completion is seen at the next look.
  if (const auto due = completions_.NextDue()) until = std::min(until, due->count());
  backend_.AdvanceTo(until);
  completions_.RunDue();
}

}  // namespace sim
