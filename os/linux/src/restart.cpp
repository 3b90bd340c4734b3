#include "os/linux_system.h"

namespace os {

// No restart mechanism on Linux yet: both steps report that they did nothing.
bool LinuxSystem::EnableShutdownPrivilege() { return false; }

bool LinuxSystem::RequestRestart() { return false; }

}  // namespace os
