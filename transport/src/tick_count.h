// Restarting Timer1's count, as both a submitted request and WaitTicks do.
#pragma once

#include "transport/transport.h"

namespace transport {

// Enables Timer1 (a running period goes on) and sets its tick count to 0.
void RestartTickCount(Transport& transport);

}  // namespace transport
