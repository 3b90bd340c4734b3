// The main window's one-second tick timer Timer1: its handler's work and the
// pause that counts its ticks while window events are dispatched.
#pragma once

#include <cstdint>

#include "transport/transport.h"

namespace transport {

// Timer1's OnTimer work: counts the tick in Tag; at 70 ticks after a command it
// marks the request block complete and stops the timer.
void Timer1Timer(Transport& transport);

// Waits until Timer1 has ticked n times, dispatching window events meanwhile, and
// stops the timer. Returns at once for n <= 0, without a window to count with, or
// once the timer has been stopped (no tick would come any more).
void WaitTicks(Transport& transport, std::int32_t n);

}  // namespace transport
